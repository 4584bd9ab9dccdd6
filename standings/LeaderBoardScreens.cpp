/*
 * Builds the leaderboard screen as one hidden tree: a track of two sections, a winners' page with
 * three periods, and a referral page with a panel for each month. Every list comes from BuildList,
 * every row from BuildRow and every set of pill buttons from BuildChoice. The builders store the
 * nodes in LeaderBoard and in the panels, which do the switching and filling later; button
 * listeners call back into those same components. The sections must be built before the registry
 * is filled, since the banner places are read from the finished month panels.
 */
#include "standings/LeaderBoardScreens.h"

#include <functional>
#include <memory>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/MyExtension.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/VisibleRows.h"
#include "shell/Widgets.h"
#include "standings/LeaderBoard.h"
#include "standings/WinnerData.h"
#include "standings/WinnerPanel.h"
#include "standings/currentMonthPanel.h"
#include "standings/lastMonthPanel.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtLeft;
using build::AtTop;
using build::Centred;
using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::TextAnchor;

constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;  // 672
constexpr float kTabsTop = 168, kTabsHeight = 80;
constexpr float kChoiceTop = 272, kChoiceHeight = 72;
constexpr float kBelowChoice = kChoiceTop + kChoiceHeight + 24;  // 368
constexpr float kBannerHeight = 240;
constexpr float kRowHeight = theme::kListRow, kRowSpacing = 12;

// A row card at the row's own size, opaque: drawn one texel to a pixel it is copied, not blended,
// which keeps a long list cheap to draw. An accent strip at the left tells the rows apart.
eng::SpriteRef RankCard(Color base, Color accent) {
    constexpr int kW = int(kContentWidth), kH = int(kRowHeight);
    auto texture = std::make_shared<eng::Texture>(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The strip is tested first, so its six columns keep the accent colour from top to
            // bottom; the lit and dark edges begin at x = 6.
            Color c = base;
            if (x < 6)
                c = accent;
            else if (y == 0)
                c = eng::LerpColor(base, Color::White(), 0.12f);  // a lit top edge
            else if (y == kH - 1)
                c = eng::LerpColor(base, Color::Black(), 0.25f);
            // Set last, so that the card is opaque whatever alpha the base, the accent or a blend
            // carried.
            c.a = 255;
            texture->SetPixel(x, y, c);
        }
    return eng::MakeSprite(std::move(texture), "rankRow");
}

const std::vector<eng::SpriteRef>& RankBackgrounds() {
    // Painted on the first call and kept, so a thousand rows share three textures instead of
    // painting their own.
    static const std::vector<eng::SpriteRef> ranks = {RankCard(Color::Hex(0x33295A), theme::kGoldLight),
                                                      RankCard(Color::Hex(0x2A2D57), Color::Hex(0x94A3B8)),
                                                      RankCard(Color::Hex(0x30264F), Color::Hex(0xC2773A))};
    return ranks;
}

// ---- a row ----

WinnerData* BuildRow(Node& content) {
    Node* row = content.AddChild("Winner");
    row->SetSize({0, kRowHeight});
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kRowHeight;
    row->AddComponent<eng::CanvasGroup>();
    auto* item = row->AddComponent<WinnerData>();
    item->ranks = RankBackgrounds();
    // The ranks must be filled before this line, as the card starts with the first of them.
    item->Bg = AddImage(*row, item->ranks.front(), Color::White());

    Node* badge = AtLeft(*row, "Rank", 20, 0, {72, 72});
    AddImage(*badge, art::Circle(), Color(0, 0, 0, 90));
    item->PlayerRank = AddLabel(*badge, "", 28, theme::kGoldLight, true);

    // The text starts at 112, which is the badge's 20 + 72 and a gap of 20. It ends at 112 + 340 =
    // 452, short of the amount pill, whose left edge is at 672 - 20 - 176 = 476.
    Node* name = AtLeft(*row, "Name", 112, 18, {340, 38});
    item->PlayerName = AddLabel(*name, "", 28, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    Node* mobile = AtLeft(*row, "Mobile", 112, -20, {340, 30});
    item->PlayerMobile =
        AddLabel(*mobile, "", theme::kCaption, theme::kTextOnDarkSecondary, false, TextAnchor::MiddleLeft);

    Node* amount = row->AddChild("Amount");
    amount->SetAnchors({1, 0.5f}, {1, 0.5f});
    // Anchored to the right edge by its centre: half the width of 176 is 88, so the pill ends 20
    // inside the row.
    amount->SetSize({176, 52}).SetPosition({-20 - 88, 0});
    AddImage(*amount, art::RoundedRect(26), Color(0, 0, 0, 70), true);
    Image* coin = widgets::MakeIcon(*amount, art::Icon::Rupee, 26, theme::kGoldLight);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin->GetNode().SetPosition({26, 0});
    // The icon is 26 wide around x = 26 and so ends at 39; the number starts at 44 and ends at
    // 164, inside the pill's 176.
    Node* chips = AtLeft(*amount, "Chips", 44, 0, {120, 44});
    item->PlayerChips = AddLabel(*chips, "", 28, theme::kGoldLight, true, TextAnchor::MiddleLeft);
    // Handed over switched off, so an unfilled row never shows; it stays hidden until something
    // activates it.
    row->SetActive(false);
    return item;
}

// A list under `top` to the bottom of `parent`, drawing only the rows in view.
WinnerRows BuildList(Node& parent, float top, const std::string& emptyLine, Node*& content) {
    Node* area = parent.AddChild("List");
    area->SetAnchors({0, 0}, {1, 1});
    // The size is taken off the stretched parent. With a top of 368, as for the winners, the list
    // starts 368 below the parent's upper edge and ends kSafeBottom above its lower one; the shift
    // below divides the loss that way.
    area->SetSize({-2 * theme::kMargin, -(top + theme::kSafeBottom)});
    area->SetPosition({0, (theme::kSafeBottom - top) / 2});
    widgets::ScrollParts scroll = widgets::MakeScrollList(*area, emptyLine);
    if (auto* column = scroll.content->GetComponent<eng::VerticalLayoutGroup>()) {
        column->spacing = kRowSpacing;
        // The last row gets the same gap under it as there is between rows.
        column->padding.bottom = kRowSpacing;
    }
    VisibleRows::Attach(scroll);

    // Hangs on the area and not on the scroll content, so it stays in place while rows scroll.
    Node* loader = AtTop(*area, "ListLoader", 0, 80, {kContentWidth, 180});
    Node* spinner = AtTop(*loader, "Spinner", 0, 0, {88, 88});
    AddImage(*spinner, art::SpinnerDots(), Color::White());
    spinner->AddComponent<widgets::Spin>();
    Node* text = AtTop(*loader, "Message", 0, 112, {kContentWidth, 40});
    AddLabel(*text, "Loading the leaderboard...", theme::kBody, theme::kTextOnDarkSecondary);
    loader->SetActive(false);

    // This writes straight into the caller's field, so a panel has its list parent as soon as the
    // call returns.
    content = scroll.content;
    WinnerRows rows;
    rows.emptyText = &scroll.emptyText->GetNode();
    rows.loader = loader;
    return rows;
}

// A row of equal pill buttons; returns their images (label on the first child).
std::vector<Image*> BuildChoice(Node& parent, const char* name, const std::vector<std::string>& labels,
                                const std::vector<std::function<void()>>& actions) {
    Node* track = AtTop(parent, name, 0, kChoiceTop, {kContentWidth, kChoiceHeight});
    const float gap = 12;
    // Three labels give (672 - 24) / 3 = 216 each, with centres at 108, 336 and 564; two give (672
    // - 12) / 2 = 330. There must be at least one label, as the count is the divisor.
    const float width = (kContentWidth - gap * float(labels.size() - 1)) / float(labels.size());
    std::vector<Image*> out;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        std::string nodeName = labels[i];
        // Node names carry no spaces: "This Month" becomes "ThisMonth".
        std::erase(nodeName, ' ');
        Node* cell = track->AddChild(nodeName);
        cell->SetAnchors({0, 0.5f}, {0, 0.5f});
        cell->SetSize({width, kChoiceHeight}).SetPosition({(width + gap) * float(i) + width / 2, 0});
        Image* look =
            AddImage(*cell, art::RoundedRect(kChoiceHeight / 2), Color(255, 255, 255, 30), true, true);
        // Must stay the first child, because LeaderBoard::SetLook recolours the label it finds at
        // child 0.
        Node* label = cell->AddChild("Label");
        label->Stretch(0);
        AddLabel(*label, labels[i], theme::kBody, theme::kTextOnDark, true);
        auto* button = cell->AddComponent<widgets::ThemedButton>();
        // Actions are matched to labels by position, so there must be at least as many of them.
        button->AddListener(actions[i]);
        out.push_back(look);
    }
    return out;
}

// ---- the winners' section ----

void BuildWinners(Node& page, LeaderBoard& board) {
    Node* node = page.AddChild("WinnerPanel");
    node->Stretch(0);
    auto* panel = node->AddComponent<WinnerPanel>();
    board.winnerPanel = panel;
    // Each action does two things: the board restyles its buttons, then the panel switches to the
    // period. Neither does the other's part, and the index passed to the panel is the button's
    // position.
    std::vector<Image*> buttons = BuildChoice(*node, "Periods", {"Today", "This Month", "All Time"},
                                              {[&board, panel] {
                                                   board.LoadDailyWinner();
                                                   panel->ResetSelectedgameButtons(0);
                                               },
                                               [&board, panel] {
                                                   board.LoadMonthlyWinner();
                                                   panel->ResetSelectedgameButtons(1);
                                               },
                                               [&board, panel] {
                                                   board.LoadAllWinner();
                                                   panel->ResetSelectedgameButtons(2);
                                               }});
    board.btnDaily = buttons[0];
    board.btnMonthly = buttons[1];
    board.btnAllTime = buttons[2];
    for (int i = 0; i < WinnerPanel::kTabs; ++i) {
        Node& cell = buttons[std::size_t(i)]->GetNode();
        // Added after the label, which keeps child 0 for the text. The marker hangs from the
        // button's lower edge, and its place in SelectedGame is the period index.
        Node* marker = cell.AddChild("Selected");
        marker->SetAnchors({0.5f, 0}, {0.5f, 0});
        marker->SetSize({40, 6}).SetPosition({0, -8});
        AddImage(*marker, art::RoundedRect(3), theme::kGoldLight, true);
        marker->SetActive(false);
        panel->SelectedGame[std::size_t(i)] = marker;
    }
    panel->rows = BuildList(*node, kBelowChoice, "No winners yet", panel->SelectedGameTableList);
    // The panel gets a function and not a finished row, so it can make as many rows as an answer
    // needs.
    panel->wDataObj = [](Node& parent) { return BuildRow(parent); };
}

// ---- the referral months ----

void BuildBanner(Node& panelNode, MonthPanel& panel, const std::string& bannerLine) {
    Node* card = AtTop(panelNode, "Banner", 0, kBelowChoice, {kContentWidth, kBannerHeight});
    AddImage(*card, art::RoundedRect(theme::kPanelRadius), theme::kPanel, true);
    // The card holds three things in one place: the text, the picture and the spinner. The first
    // two start hidden and the spinner visible, which is the look while no banner has been
    // settled; MonthPanel then switches between them.
    Node* text = card->AddChild("BannerText");
    text->Stretch(24);
    Text* line = AddLabel(*text, bannerLine, theme::kSection, theme::kGoldLight, true);
    line->wrap = true;
    text->SetActive(false);
    panel.txtBanner = text;
    Node* picture = card->AddChild("BannerImg");
    picture->Stretch(0);
    // Has no sprite until a banner is found. MonthPanel reads the sprite's name to tell whether
    // the right picture is already up.
    panel.BannerImg = AddImage(*picture, nullptr, Color::White());
    panel.BannerImg->preserveAspect = true;
    picture->SetActive(false);
    Node* spinner = Centred(*card, "LoaderImg", {0, 0}, {72, 72});
    AddImage(*spinner, art::SpinnerDots(), theme::kGoldLight);
    spinner->AddComponent<widgets::Spin>();
    panel.LoaderImg = spinner;
}

currentMonthPanel* BuildCurrentMonth(Node& page) {
    Node* node = page.AddChild("CurrentMonth");
    node->Stretch(0);
    auto* panel = node->AddComponent<currentMonthPanel>();
    BuildBanner(*node, *panel, "Refer friends this month and climb the board!");
    // The list begins at 368 + 240 + 24 = 632, under the banner.
    panel->rows =
        BuildList(*node, kBelowChoice + kBannerHeight + 24, "No referrals this month yet", panel->dataParent);
    panel->wDataObj = [](Node& parent) { return BuildRow(parent); };
    return panel;
}

lastMonthPanel* BuildLastMonth(Node& page) {
    Node* node = page.AddChild("LastMonth");
    node->Stretch(0);
    auto* panel = node->AddComponent<lastMonthPanel>();
    BuildBanner(*node, *panel, "Last month's referral champions");
    Node* winner = AtTop(*node, "WinnerOfMonth", 0, kBelowChoice + kBannerHeight + 16, {kContentWidth, 48});
    AddImage(*winner, art::RoundedRect(24), Color(255, 200, 61, 40), true);
    panel->winnerOfMonth = AddLabel(*winner, "", theme::kBody, theme::kGoldLight, true);
    // The winner's line takes 48 from 368 + 240 + 16 = 624, so this list begins at 624 + 48 + 16 =
    // 688, lower than the current month's.
    panel->rows = BuildList(*node, kBelowChoice + kBannerHeight + 16 + 48 + 16, "No referrals last month",
                            panel->dataParent);
    panel->rDataObj = [](Node& parent) { return BuildRow(parent); };
    return panel;
}

void BuildReferrals(Node& page, LeaderBoard& board) {
    board.currentMonth = BuildCurrentMonth(page);
    board.lastMonth = BuildLastMonth(page);
    // Only one month may be active when the page opens; this start matches what
    // OpenCurrentMonthLIst sets.
    board.lastMonth->GetNode().SetActive(false);
    // The buttons belong to the page and not to a month panel, so they stay visible when the
    // months are switched.
    std::vector<Image*> buttons =
        BuildChoice(page, "Months", {"This Month", "Last Month"},
                    {[&board] { board.OpenCurrentMonthLIst(); }, [&board] { board.OpenLastMonthWinner(); }});
    board.btnCurrentMonth = buttons[0];
    board.btnLastMonth = buttons[1];
}

// ---- the sections ----

void BuildSections(Node& screen, LeaderBoard& board) {
    Node* track = widgets::MakeSegmentTrack(screen, "Sections", kTabsTop, {kContentWidth, kTabsHeight});
    const char* const labels[LeaderBoard::kTabs] = {"Winners", "Referrals"};
    const float segment = kContentWidth / LeaderBoard::kTabs;
    for (int i = 0; i < LeaderBoard::kTabs; ++i) {
        auto [cell, on] = widgets::MakeSegment(*track, labels[i], labels[i], {segment, kTabsHeight}, i);
        board.SelectedGame[std::size_t(i)] = on;
        AddImage(*cell, nullptr, Color::Clear(), false, true);
        cell->AddComponent<widgets::ThemedButton>()->AddListener(
            [&board, i] { board.ResetSelectedgameButtons(i); });
    }
    // Both pages exist and are off before any panel is added to them, so no panel can wake and
    // send its request during building. ResetSelectedgameButtons later turns on the chosen one.
    for (int i = 0; i < LeaderBoard::kTabs; ++i) {
        Node* page = screen.AddChild(i == 0 ? "Winners" : "Referrals");
        page->Stretch(0);
        page->SetActive(false);
        board.pages[std::size_t(i)] = page;
    }
    BuildWinners(*board.pages[0], board);
    BuildReferrals(*board.pages[1], board);
}

}  // namespace

void BuildLeaderBoardScreens(UIManager& registry, Node& screenRoot) {
    Node* node = screenRoot.AddChild("LeaderBoard");
    node->Stretch(0);
    node->SetActive(false);  // built hidden: nothing is asked for before it opens
    auto* board = node->AddComponent<LeaderBoard>();
    // The two looks must be different sprites: IsActiveLook tells an active button only by
    // comparing its sprite with activeImage.
    board->activeImage = art::RoundedRect(kChoiceHeight / 2);
    board->inActiveImage = art::RoundedOutline(kChoiceHeight / 2, 2);
    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "Leaderboard", [board] { board->CloseButtonTap(); }, false);
    // Has to run before the registry lines below, which read currentMonth and lastMonth; both are
    // null until then.
    BuildSections(*node, *board);

    registry.leaderBoard = board;
    registry.places.currentMonthBanner = board->currentMonth->BannerImg;
    registry.places.lastMonthBanner = board->lastMonth->BannerImg;
    // The call keeps a plain pointer, so it may be used only as long as the board exists.
    registry.calls.openReferralMonths = [board](bool lastMonth) { board->OpenReferralMonths(lastMonth); };
}

}  // namespace qirova
