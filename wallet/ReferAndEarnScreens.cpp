/*
 * Builds the referral list screen in code: a title bar, two month buttons, a row of column titles
 * and a scrolling list with its loader and empty line. BuildReferAndEarnScreens creates the node
 * hidden and puts the ReferAndEarn component on it. The helpers then hang their nodes below it and
 * hand that component the parts it works with. Rows are not made here; BuildRow is stored as a
 * template that makes one whenever it is called. The finished component ends up in the registry's
 * slot.
 */
#include "wallet/ReferAndEarnScreens.h"

#include <string>

#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/VisibleRows.h"
#include "shell/Widgets.h"
#include "wallet/ReferAndEarn.h"
#include "wallet/ReferEarnData.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtLeft;
using build::AtTop;
using eng::Color;
using eng::Node;
using eng::TextAnchor;

constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;  // 672
constexpr float kMonthsTop = 168, kMonthsHeight = 88;
constexpr float kHeaderTop = kMonthsTop + kMonthsHeight + 24;  // 280
constexpr float kHeaderHeight = 48;
// Comes to 336: header top 280, header height 48 and a gap of 8. BuildRows insets the list by this
// much, so a change to the month buttons or the header moves the list with them.
constexpr float kListTop = kHeaderTop + kHeaderHeight + 8;
constexpr float kRowHeight = theme::kListRow, kRowSpacing = 12;
// BuildRow and BuildHeader share these columns, which keeps each title over its values. Games runs
// from 380 to 490, 10 short of Earned, and Earned ends at 650, inside the content width of 672.
constexpr float kGamesX = 380, kGamesWidth = 110;
constexpr float kEarnedX = 500, kEarnedWidth = 150;

// Makes one row with empty labels and stores the label pointers in the ReferEarnData it returns,
// so SetData can fill them later without searching the nodes.
ReferEarnData* BuildRow(Node& content) {
    Node* row = content.AddChild("Referral");
    row->SetSize({0, kRowHeight});
    // The list's layout group stacks rows by this preferred height, so it has to match the size
    // set above.
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kRowHeight;
    AddImage(*row, art::RoundedRect(20), theme::kPanel, true);
    auto* item = row->AddComponent<ReferEarnData>();

    Node* name = AtLeft(*row, "PlayerName", 24, 18, {340, 38});
    item->PlayerName = AddLabel(*name, "", 28, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    Node* date = AtLeft(*row, "Date", 24, -20, {340, 30});
    item->date =
        AddLabel(*date, "", theme::kCaption, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);
    Node* games = AtLeft(*row, "TotalGames", kGamesX, 0, {kGamesWidth, 44});
    item->totalGames = AddLabel(*games, "", 30, theme::kTextOnDark, true);
    Node* earned = AtLeft(*row, "TotalCommission", kEarnedX, 0, {kEarnedWidth, 52});
    AddImage(*earned, art::RoundedRect(26), Color(0, 0, 0, 70), true);
    eng::Image* coin = widgets::MakeIcon(*earned, art::Icon::Rupee, 24, theme::kGoldLight);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin->GetNode().SetPosition({24, 0});
    // The amount starts at 42 to clear the coin and is 98 wide, so it ends at 140 and leaves 10
    // free inside the 150 wide pill.
    Node* amount = AtLeft(*earned, "Amount", 42, 0, {kEarnedWidth - 52, 44});
    item->totalCommission = AddLabel(*amount, "", 28, theme::kGoldLight, true, TextAnchor::MiddleLeft);
    // The row is handed back hidden. SetData writes texts only, so the code that asked for the row
    // also has to activate it.
    row->SetActive(false);
    return item;
}

void BuildMonthButtons(Node& screen, ReferAndEarn& list) {
    Node* months = AtTop(screen, "Months", 0, kMonthsTop, {kContentWidth, kMonthsHeight});
    // Two buttons with a gap of 16 fill the row: (672 - 16) / 2 = 328 each. Anchored to opposite
    // edges, their centres sit 164 in from the left and from the right.
    const float width = (kContentWidth - 16) / 2;
    widgets::ButtonParts current = widgets::MakePrimaryButton(*months, "This Month's Board", width);
    current.node->SetName("CurrentMonth");
    current.node->SetAnchors({0, 0.5f}, {0, 0.5f});
    current.node->SetPosition({width / 2, 0});
    // The listener keeps a reference to the list component, which sits on the screen node above
    // these buttons and must exist for as long as they can be tapped. False asks for the current
    // month, true for the last one.
    current.button->AddListener([&list] { list.OpenMonth(false); });
    widgets::ButtonParts last = widgets::MakeSecondaryButton(*months, "Last Month's Board", width);
    last.node->SetName("LastMonth");
    last.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    last.node->SetPosition({-width / 2, 0});
    last.button->AddListener([&list] { list.OpenMonth(true); });
}

void BuildHeader(Node& screen) {
    Node* header = AtTop(screen, "Header", 0, kHeaderTop, {kContentWidth, kHeaderHeight});
    struct Column {
        const char* text;
        float x, width;
        TextAnchor anchor;
    } columns[] = {{"Player", 24, 300, TextAnchor::MiddleLeft},
                   {"Games", kGamesX, kGamesWidth, TextAnchor::MiddleCenter},
                   {"Earned", kEarnedX, kEarnedWidth, TextAnchor::MiddleCenter}};
    for (const Column& c : columns) {
        Node* cell = AtLeft(*header, c.text, c.x, 0, {c.width, kHeaderHeight});
        AddLabel(*cell, c.text, theme::kCaption, theme::kTextOnDarkSecondary, true, c.anchor);
    }
}

// Builds the scrolling area with its loader and passes content, empty line, loader and row
// template to the list component.
void BuildRows(Node& screen, ReferAndEarn& list) {
    Node* area = screen.AddChild("List");
    area->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is what gets taken off the parent: the margins at the sides,
    // kListTop and the safe area in height. The position below then shifts the centre, so that 336
    // stays free at the top and only kSafeBottom at the bottom.
    area->SetSize({-2 * theme::kMargin, -(kListTop + theme::kSafeBottom)});
    area->SetPosition({0, (theme::kSafeBottom - kListTop) / 2});
    widgets::ScrollParts scroll = widgets::MakeScrollList(*area, "Nobody has joined with your code yet");
    VisibleRows::Attach(scroll);  // long histories draw like a screenful
    if (auto* column = scroll.content->GetComponent<eng::VerticalLayoutGroup>()) {
        column->spacing = kRowSpacing;
        column->padding.bottom = kRowSpacing;
    }
    Node* loader = AtTop(*area, "ListLoader", 0, 80, {kContentWidth, 180});
    Node* spinner = AtTop(*loader, "Spinner", 0, 0, {88, 88});
    AddImage(*spinner, art::SpinnerDots(), Color::White());
    spinner->AddComponent<widgets::Spin>();
    Node* text = AtTop(*loader, "Message", 0, 112, {kContentWidth, 40});
    AddLabel(*text, "Finding your referrals...", theme::kBody, theme::kTextOnDarkSecondary);
    // Starts hidden; the list component gets the pointer below and can show it while it waits for
    // an answer.
    loader->SetActive(false);

    list.RootParent = scroll.content;
    list.emptyText = &scroll.emptyText->GetNode();
    list.loader = loader;
    list.rowTemplate = [](Node& parent) { return BuildRow(parent); };
}

}  // namespace

void BuildReferAndEarnScreens(UIManager& registry, Node& screenRoot) {
    Node* node = screenRoot.AddChild("ReferAndEarn");
    node->Stretch(0);
    node->SetActive(false);  // built hidden: nothing is asked for before it opens
    auto* list = node->AddComponent<ReferAndEarn>();
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "My Referrals", [list] { list->CloseWindow(); }, false);
    BuildMonthButtons(*node, *list);
    BuildHeader(*node);
    BuildRows(*node, *list);
    // The slot is filled last, when the list component already has its parent, loader and row
    // template.
    registry.referAndEarn = list;
}

}  // namespace qirova
