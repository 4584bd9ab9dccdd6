/*
 * Builds the game history screen once, as a hidden node tree under a GameHistoryScreen component,
 * and hands that component what it works with: the list content, the empty text, the title label,
 * the tab marker and a function that makes rows. The header and the rows read the same two column
 * tables, so the captions stand over their values. Later control comes in through the registry's
 * openGameHistory call, which reaches the screen by a weak handle, and through the tab and the
 * title bar, which call the component directly.
 */
#include "standings/GameHistoryScreens.h"

#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/VisibleRows.h"
#include "shell/Widgets.h"
#include "standings/GameHistoryData.h"
#include "standings/GameHistoryScreen.h"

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
constexpr float kTabsTop = 168, kTabsHeight = 72;
// Each block hangs from the one above: the header starts at 168 + 72 + 24 = 264 and the list at
// 264 + 56 + 8 = 328.
constexpr float kHeaderTop = kTabsTop + kTabsHeight + 24, kHeaderHeight = 56;
constexpr float kListTop = kHeaderTop + kHeaderHeight + 8;
constexpr float kRowHeight = 104;

// columns: date, amount, result, coins (left edges inside a row and the header)
constexpr float kColumnX[4] = {24, 300, 420, 548};
// Each column ends 8 before the next begins, as in 24 + 268 + 8 = 300, and the last ends at 548 +
// 100 = 648, leaving the same 24 at the right as at the left.
constexpr float kColumnWidth[4] = {268, 112, 120, 100};

// Rows are made by the thousand: a card, four labels, nothing else.
GameHistoryData* BuildRow(Node& content) {
    Node* row = content.AddChild("Game");
    row->SetSize({0, kRowHeight});
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kRowHeight;
    AddImage(*row, art::RoundedRect(theme::kPanelRadius), theme::kPanel, true);
    auto* item = row->AddComponent<GameHistoryData>();
    // Addresses of the component's own fields, so that the loop can store each label it makes.
    // Their order must match the names and the column tables.
    eng::Text** cells[4] = {&item->date, &item->Game, &item->win, &item->coins};
    const char* names[4] = {"Date", "Amount", "Result", "Coins"};
    for (int i = 0; i < 4; ++i) {
        Node* cell = AtLeft(*row, names[i], kColumnX[i], 0, {kColumnWidth[i], 44});
        const bool money = i == 1 || i == 3;
        *cells[i] = AddLabel(*cell, "", i == 0 ? theme::kCaption : theme::kBody,
                             money ? theme::kGoldLight : theme::kTextOnDark, i != 0,
                             i == 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
    }
    return item;
}

void BuildHeader(Node& screen) {
    Node* header = AtTop(screen, "Columns", 0, kHeaderTop, {kContentWidth, kHeaderHeight});
    AddImage(*header, art::RoundedRect(kHeaderHeight / 2), Color(0, 0, 0, 70), true);
    const char* captions[4] = {"Date", "Amount", "Result", "Coins"};
    for (int i = 0; i < 4; ++i) {
        Node* cell = AtLeft(*header, captions[i], kColumnX[i], 0, {kColumnWidth[i], 36});
        AddLabel(*cell, captions[i], theme::kCaption, theme::kTextOnDarkSecondary, true,
                 i == 0 ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
    }
}

// The one tab: the list of this kind asked for again.
void BuildTabs(Node& screen, GameHistoryScreen& history) {
    Node* track = AtTop(screen, "Tabs", 0, kTabsTop, {kContentWidth, kTabsHeight});
    AddImage(*track, art::RoundedRect(kTabsHeight / 2), Color(0, 0, 0, 70), true);
    history.butonParent = track;
    Node* cell = track->AddChild("Latest");
    cell->Stretch(0);
    Node* on = cell->AddChild("On");
    on->Stretch(6);
    // The corner radius shrinks by the inset of 6, which keeps the marker's curve parallel to the
    // track's.
    AddImage(*on, art::RoundedRect(kTabsHeight / 2 - 6), theme::kGoldLight, true);
    Node* label = on->AddChild("Label");
    label->Stretch(0);
    AddLabel(*label, "Show latest games", theme::kBody, theme::kTextOnLight, true);
    // The first marker pushed has index 0, the number the listener below passes.
    history.SelectedGame.push_back(on);
    AddImage(*cell, nullptr, Color::Clear(), false, true);
    auto* button = cell->AddComponent<widgets::ThemedButton>();
    button->AddListener([&history] { history.ResetSelectedgameButtons(0); });
}

GameHistoryScreen* BuildScreen(Node& screenRoot) {
    Node* node = screenRoot.AddChild("GameHistory");
    node->Stretch(0);
    // Switched off before the component is added, so its fields are filled while the screen is
    // hidden.
    node->SetActive(false);
    auto* history = node->AddComponent<GameHistoryScreen>();
    history->gameNames = {"Tournament Games", "All Games", "2 Player Games", "3 Player Games",
                          "4 Player Games"};

    widgets::MakeBackground(*node);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *node, "", [history] { history->CloseWindow(); }, false);
    history->titleText = bar.title;
    BuildTabs(*node, *history);
    BuildHeader(*node);

    Node* area = node->AddChild("Games");
    area->SetAnchors({0, 0}, {1, 1});
    area->SetSize({-2 * theme::kMargin, -(kListTop + theme::kSafeBottom)});
    // The size is relative to the stretched parent, so the height loses kListTop and kSafeBottom
    // together. Moving the centre by half their difference puts each loss on its own side.
    area->SetPosition({0, (theme::kSafeBottom - kListTop) / 2});
    widgets::ScrollParts scroll = widgets::MakeScrollList(*area, "No games played yet");
    VisibleRows::Attach(scroll);  // long histories draw like a screenful
    if (auto* column = scroll.content->GetComponent<eng::VerticalLayoutGroup>()) column->spacing = 12;
    history->RootParent = scroll.content;
    history->emptyText = scroll.emptyText;
    history->rowTemplate = [](Node& parent) { return BuildRow(parent); };
    return history;
}

}  // namespace

void BuildGameHistoryScreens(UIManager& registry, Node& screenRoot) {
    GameHistoryScreen* history = BuildScreen(screenRoot);
    registry.GameHistoryPanel = history;
    std::weak_ptr<GameHistoryScreen*> handle = history->Handle();
    registry.calls.openGameHistory = [handle](int type, bool tournamentGame, const std::string& listJson) {
        // Both tests are needed: the handle may be gone, or still be held with its pointer set to
        // null. In either case the call does nothing.
        if (auto alive = handle.lock(); alive && *alive)
            (*alive)->OpenGameHistory(type, tournamentGame, listJson);
    };
}

}  // namespace qirova
