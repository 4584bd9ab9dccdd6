/*
 * Builds the node tree of the tournament screen and wires it to its components.
 * BuildTournamentList adds a hidden root node carrying the TournamentList component, then hangs
 * the player card, tabs, row list, notice and prize popup under it, storing in the components the
 * labels, images and nodes they work on. No row is built up front: BuildRows leaves a factory in
 * rowTemplate that makes one row per call. Taps inside the tree reach their component through a
 * captured pointer or reference, while the calls stored outside the tree, in the registry and the
 * Lobby, go through a weak handle.
 */
#include "lobby/TournamentScreens.h"

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyBuilders.h"
#include "lobby/PrizeDistribution.h"
#include "lobby/TmntListItem.h"
#include "lobby/TopPlayerInfo.h"
#include "lobby/TournamentList.h"
#include "lobby/TournamentType.h"
#include "platform/log/DebugLog.h"
#include "session/Lobby.h"
#include "shell/Art.h"
#include "shell/MyExtension.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using build::AddImage;
using build::AddLabel;
using build::AtLeft;
using build::AtTop;
using build::Centred;
using lobby_build::AddGlyph;
using lobby_build::MakeTappable;

using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;
using lobby_art::Glyph;

constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;  // 672
// Distances are measured down from the top of the screen. The card spans 136 to 272, the tabs 296
// to 376 and the list starts at 400, so each gap is 24; a change to one height has to be carried
// into the tops below it.
constexpr float kCardTop = 136, kCardHeight = 136;
constexpr float kTabsTop = 296, kTabsHeight = 80;
constexpr float kListTop = kTabsTop + kTabsHeight + 24;
constexpr float kRowHeight = 200, kRowSpacing = 16;

// ---- a row ----

TmntListItem* BuildRow(Node& content) {
    Node* row = content.AddChild("Tournament");
    row->SetSize({0, kRowHeight});
    // The layout element repeats the node's height, so a layout group that places rows by
    // preferred height reserves the same 200 units.
    row->AddComponent<eng::LayoutElement>()->preferredHeight = kRowHeight;
    AddImage(*row, art::RoundedRect(theme::kPanelRadius), theme::kPanel, true);
    Node* edge = row->AddChild("Edge");
    edge->Stretch(0);
    AddImage(*edge, art::RoundedOutline(theme::kPanelRadius, 2), Color(255, 255, 255, 36), true);
    // The component is added before the row's contents because the code below stores labels and
    // buttons in its fields and the tap handlers capture it.
    auto* item = row->AddComponent<TmntListItem>();

    // the trophy badge at the left
    Node* badge = AtLeft(*row, "Badge", theme::kMargin, 28, {88, 88});
    AddImage(*badge, lobby_art::TileGradient(), Color::Hex(0xEF4444), true);
    AddGlyph(*badge, Glyph::Trophy, {0, 0}, 52, Color::White());

    // name and kind
    Node* name = AtLeft(*row, "Name", 132, 52, {300, 44});
    item->type = AddLabel(*name, "", 32, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    Node* kind = AtLeft(*row, "Kind", 132, 14, {300, 30});
    item->kind = AddLabel(*kind, "", theme::kCaption, theme::kGoldLight, true, TextAnchor::MiddleLeft);

    // countdown at the top right
    Node* clock = row->AddChild("Countdown");
    clock->SetAnchors({1, 0.5f}, {1, 0.5f});
    // The offset is the margin plus half the width of 184, which puts the right edge one margin
    // inside the row. The Join and Joined buttons use the same width and offset, so all three line
    // up.
    clock->SetSize({184, 56}).SetPosition({-theme::kMargin - 92, 48});
    AddImage(*clock, art::RoundedRect(28), Color(0, 0, 0, 80), true);
    AddGlyph(*clock, Glyph::Clock, {-62, 0}, 30, theme::kGoldLight);
    Node* time = clock->AddChild("Time");
    time->Stretch(0);
    // On a stretched node the size is a difference from the parent: 184 - 64 leaves 120 for the
    // digits. Shifted right by 22 they span -38 to 82 around the centre, clear of the clock glyph,
    // which ends at -47.
    time->SetSize({-64, 0}).SetPosition({22, 0});
    item->tableCloseTimer = AddLabel(*time, "00:00", 32, theme::kTextOnDark, true, TextAnchor::MiddleCenter);

    // prize pool and players at the bottom left, tapping the prize opens the split
    Node* prize = AtLeft(*row, "Prize", theme::kMargin, -52, {250, 72});
    AddImage(*prize, art::RoundedRect(20), Color(0, 0, 0, 60), true, true);
    Node* caption = AtLeft(*prize, "Caption", 16, 17, {150, 26});
    AddLabel(*caption, "Prize Pool", theme::kCaption - 2, theme::kTextOnDarkSecondary, false,
             TextAnchor::MiddleLeft);
    Image* coin = widgets::MakeIcon(*prize, art::Icon::Rupee, 28);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    // A coin 28 wide centred at 30 spans 16 to 44, so it starts level with the caption above and
    // ends 6 before the amount at 50.
    coin->GetNode().SetPosition({30, -13});
    Node* amount = AtLeft(*prize, "Amount", 50, -13, {130, 38});
    item->pricePool = AddLabel(*amount, "0", 30, theme::kGoldLight, true, TextAnchor::MiddleLeft);
    Node* info = AtLeft(*prize, "Info", 186, 0, {52, 52});
    AddImage(*info, art::Circle(), Color(255, 255, 255, 40));
    AddLabel(*info, "i", 28, theme::kTextOnDark, true);
    auto* prizeButton = prize->AddComponent<widgets::ThemedButton>();
    // The whole prize box is the button, not just the "i" circle, which has no handler of its own.
    prizeButton->AddListener([item] { item->OpenPrizeDistribution(); });
    // The node was created as "Prize" and ends up as "Prizes"; a lookup by name after this point
    // needs the second form.
    prize->SetName("Prizes");

    Node* joined = AtLeft(*row, "Players", 290, -52, {150, 40});
    Node* dot = AtLeft(*joined, "Live", 0, 0, {12, 12});
    AddImage(*dot, art::Circle(), theme::kSuccess);
    Node* count = AtLeft(*joined, "Count", 20, 0, {130, 40});
    item->playersJoined = AddLabel(*count, "0 Joined", theme::kCaption, theme::kTextOnDarkSecondary, false,
                                   TextAnchor::MiddleLeft);

    // join, or joined
    widgets::ButtonParts join = widgets::MakePrimaryButton(*row, "\u20B90", 184);
    join.node->SetName("Join");
    join.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    join.node->SetPosition({-theme::kMargin - 92, -44});
    // The handler keeps a raw pointer to the item, which is valid as long as the button and the
    // item live in the same row.
    join.button->AddListener([item] { item->JoinTournament(); });
    item->btnJoin = join.button;

    widgets::ButtonParts open = widgets::MakeSecondaryButton(*row, "Joined", 184);
    open.node->SetName("Joined");
    open.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    // Same place as the Join button: the two are alternatives, and one of them has to be inactive
    // or they overlap.
    open.node->SetPosition({-theme::kMargin - 92, -44});
    open.image->color = theme::kSuccess;
    open.label->color = theme::kSuccess;
    open.button->AddListener([item] { item->OpenTournament(); });
    item->btnOpenTournament = open.button;
    // A new row starts in the not-joined state, with Join showing.
    open.node->SetActive(false);

    // when the countdown has run out: the row rests under a veil until the server starts it
    Node* fade = row->AddChild("Fade");
    // The veil covers the full row and is added after the prize box and both buttons, so it lies
    // over them when active.
    fade->Stretch(0);
    AddImage(*fade, art::RoundedRect(theme::kPanelRadius), Color(10, 8, 30, 205), true, true);
    Node* wait = Centred(*fade, "PleaseWait", {0, 0}, {400, 56});
    AddImage(*wait, art::RoundedRect(28), Color(0, 0, 0, 110), true);
    Node* spinner = AtLeft(*wait, "Spinner", 24, 0, {36, 36});
    AddImage(*spinner, art::SpinnerDots(), theme::kGoldLight);
    spinner->AddComponent<widgets::Spin>();
    Node* waitText = wait->AddChild("Text");
    waitText->Stretch(0);
    // The text area is 400 - 72 = 328 wide and moved right by 28, so it begins at -136, just past
    // the spinner, which ends at -140.
    waitText->SetSize({-72, 0}).SetPosition({28, 0});
    AddLabel(*waitText, TmntListItem::kPleaseWait, theme::kBody, theme::kTextOnDark, true);
    fade->SetActive(false);
    item->Fade = fade;
    return item;
}

// ---- the player card ----

TopPlayerInfo* BuildPlayerCard(Node& screen, TournamentList& list) {
    Node* card = widgets::MakeCard(screen, {kContentWidth, kCardHeight});
    card->SetName("PlayerCard");
    card->SetAnchors({0.5f, 1}, {0.5f, 1});
    // With the pivot on the top edge, the position below gives the card's top directly, without
    // adding half its height.
    card->SetPivot({0.5f, 1});
    card->SetPosition({0, -kCardTop});
    auto* info = card->AddComponent<TopPlayerInfo>();

    constexpr float kAvatar = 96;
    Node* avatar = card->AddChild("Picture");
    avatar->SetAnchors({0, 0.5f}, {0, 0.5f});
    avatar->SetSize({kAvatar, kAvatar}).SetPosition({theme::kMargin + kAvatar / 2, 0});
    // The picture starts without a sprite; the image is also handed to the registry at the end of
    // BuildTournamentScreens, so it can be filled from there.
    info->profileImage = AddImage(*avatar, nullptr, Color::White(), false, true);
    info->profileImage->preserveAspect = true;
    Node* ring = avatar->AddChild("Ring");
    // A negative inset makes the ring larger than the picture: 96 + 2 * 5 = 106. The outline
    // radius below is 48 + 5 = 53, half of that, which keeps the ring a circle.
    ring->Stretch(-5);
    AddImage(*ring, art::RoundedOutline(kAvatar / 2 + 5, 4), theme::kGoldLight, true);
    auto* profile = avatar->AddComponent<widgets::ThemedButton>();
    profile->AddListener([&list] { list.OpenProfilePanel(); });

    constexpr float kTextLeft = theme::kMargin + kAvatar + 24;
    Node* name = AtLeft(*card, "Name", kTextLeft, 24, {250, 40});
    info->playerName = AddLabel(*name, "", 30, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    Node* balance = AtLeft(*card, "Balance", kTextLeft, -22, {250, 48});
    Image* coin = widgets::MakeIcon(*balance, art::Icon::Rupee, 34);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin->GetNode().SetPosition({17, 0});
    Node* amount = AtLeft(*balance, "Amount", 44, 0, {206, 48});
    info->txtCoins = AddLabel(*amount, "0", 34, theme::kGoldLight, true, TextAnchor::MiddleLeft);

    widgets::ButtonParts add = widgets::MakePrimaryButton(*card, "Add Cash", 196);
    add.node->SetName("AddCash");
    add.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    add.node->SetPosition({-theme::kMargin - 98, 0});
    add.button->AddListener([&list] { list.OpenStoreScreen(); });
    // The list and the card share one balance label, so a text set through either pointer replaces
    // the other's.
    list.txtChips = info->txtCoins;
    return info;
}

// ---- the tabs ----

void BuildTabs(Node& screen, TournamentList& list) {
    Node* track = widgets::MakeSegmentTrack(screen, "Tabs", kTabsTop, {kContentWidth, kTabsHeight});
    // The order has to follow TournamentList::TabName: all, 1v1, 2winner. "All" is written out
    // because it is not a prize-split kind and the lookup would give "ERROR" for it.
    const std::string labels[TournamentList::kTabs] = {
        "All", TournamentType::GetTournamentTypeFromName("1v1").displayName,
        TournamentType::GetTournamentTypeFromName("2winner").displayName};
    // Node names are kept apart from the visible labels, so a label can change without touching
    // lookups by name.
    const char* const names[TournamentList::kTabs] = {"All", "OneVsOne", "TwoWinners"};
    const float segment = kContentWidth / TournamentList::kTabs;
    for (int i = 0; i < TournamentList::kTabs; ++i) {
        auto [cell, on] = widgets::MakeSegment(*track, names[i], labels[i], {segment, kTabsHeight}, i);
        list.SelectedGame[std::size_t(i)] = on;
        // The index is captured by value, since the loop variable is gone by the time of a tap;
        // the list is captured by reference and sits on the node above the tabs.
        MakeTappable(*cell, [&list, i] { list.ResetSelectedgameButtons(i); });
    }
}

// ---- the rows with their loader ----

void BuildRows(Node& screen, TournamentList& list) {
    lobby_build::RowListParts rows = lobby_build::BuildRowList(
        screen, "Tournaments", kListTop, kRowSpacing, "No tournaments right now", "Finding tournaments...");
    list.SelectedGameParent = rows.content;
    list.emptyText = rows.emptyText;
    // Each call adds a complete row under the given parent and returns its item with the fields
    // set and the handlers attached; the caller still has to fill in the tournament's data.
    list.rowTemplate = [](Node& parent) { return BuildRow(parent); };
    list.loader = rows.loader;
}

// ---- the notice of a tournament about to start ----

Node* BuildTournamentMessage(Node& screen, TournamentList& list) {
    Node* notice = screen.AddChild("TournamentMessage");
    notice->SetAnchors({0.5f, 0}, {0.5f, 0});
    notice->SetPivot({0.5f, 0});
    // Anchor and pivot are both at the bottom edge, so the notice sits 16 above the safe area
    // whatever the screen height.
    notice->SetSize({kContentWidth, 136}).SetPosition({0, theme::kSafeBottom + 16});
    Node* shadow = notice->AddChild("Shadow");
    shadow->Stretch(-16);
    shadow->SetPosition({0, -8});
    AddImage(*shadow, art::SoftShadow(theme::kPanelRadius), Color(255, 255, 255, 170), true);
    Node* face = notice->AddChild("Face");
    face->Stretch(0);
    AddImage(*face, lobby_art::TileGradient(), theme::kGoldDark, true, true);
    AddGlyph(*face, Glyph::Bell, {-kContentWidth / 2 + 60, 0}, 52, theme::kTextOnLight);
    // The text starts at 112 and is 672 - 136 = 536 wide, ending at 648, which leaves 24 free on
    // the right.
    Node* title = AtLeft(*face, "Title", 112, 24, {kContentWidth - 136, 40});
    AddLabel(*title, "Your tournament starts soon", 30, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
    Node* body = AtLeft(*face, "Body", 112, -22, {kContentWidth - 136, 34});
    AddLabel(*body, "Stay here: the timer opens by itself.", theme::kCaption, theme::kTextOnLight, false,
             TextAnchor::MiddleLeft);
    MakeTappable(*face, [&list] { list.HideTournamentMessage(); });
    notice->SetActive(false);
    return notice;
}

// ---- the prize popup ----

PrizeDistribution* BuildPrizePopup(Node& screen) {
    widgets::PopupParts popup = widgets::MakePopupCard(screen, {600, 716}, "PrizeDistribution");
    auto* panel = popup.root->AddComponent<PrizeDistribution>();
    Node* card = popup.card;

    Node* badge = AtTop(*card, "Badge", 0, 32, {96, 96});
    AddImage(*badge, lobby_art::TileGradient(), theme::kGoldDark, true);
    AddGlyph(*badge, Glyph::Trophy, {0, 0}, 58, Color::White());
    Node* title = AtTop(*card, "Title", 0, 140, {500, 48});
    panel->title = AddLabel(*title, "", 36, theme::kTextOnLight, true);
    Node* fee = AtTop(*card, "EntryFee", 0, 194, {500, 34});
    Node* feeCaption = AtLeft(*fee, "Caption", 0, 0, {250, 34});
    AddLabel(*feeCaption, "Entry Fee \u20B9", theme::kBody, theme::kTextOnLightSecondary, false,
             TextAnchor::MiddleRight);
    // The caption is right-aligned and ends at 250, the value left-aligned from 254, so the two
    // read as one line centred near the middle whatever the fee's length.
    Node* feeValue = AtLeft(*fee, "Value", 254, 0, {246, 34});
    panel->entryFee =
        AddLabel(*feeValue, "", theme::kBody, theme::kTextOnLight, true, TextAnchor::MiddleLeft);

    static const char* const kRanks[4] = {"1st", "2nd", "3rd", "4th"};
    static const Color kRankColors[4] = {Color::Hex(0xF59E0B), Color::Hex(0x94A3B8), Color::Hex(0xC2773A),
                                         Color::Hex(0x8B5CF6)};
    Node* rows = AtTop(*card, "Ranks", 0, 248, {520, 4 * 64 + 3 * 8});
    auto* column = rows->AddComponent<eng::VerticalLayoutGroup>();
    column->spacing = 8;
    column->childAlignment = TextAnchor::UpperCenter;
    // Addresses of the panel's separate fields, so that the loop can fill player1 to player4 and
    // plr1 to plr4 by index. The order has to match kRanks.
    Node** nodes[4] = {&panel->player1, &panel->player2, &panel->player3, &panel->player4};
    Text** labels[4] = {&panel->plr1, &panel->plr2, &panel->plr3, &panel->plr4};
    for (int i = 0; i < 4; ++i) {
        Node* row = rows->AddChild("player" + std::to_string(i + 1));
        row->SetSize({520, 64});
        AddImage(*row, art::RoundedRect(16), Color(31, 41, 55, 14), true);
        Node* medal = AtLeft(*row, "Rank", 12, 0, {72, 44});
        AddImage(*medal, art::RoundedRect(22), kRankColors[i], true);
        AddLabel(*medal, kRanks[i], theme::kCaption, Color::White(), true);
        Node* caption = AtLeft(*row, "Caption", 100, 0, {200, 40});
        AddLabel(*caption, "Prize", theme::kBody, theme::kTextOnLightSecondary, false,
                 TextAnchor::MiddleLeft);
        Node* coin = AtLeft(*row, "Rupee", 330, 0, {32, 32});
        AddImage(*coin, art::IconSprite(art::Icon::Rupee), Color::White());
        Node* amount = AtLeft(*row, "Amount", 370, 0, {134, 40});
        *labels[i] = AddLabel(*amount, "0", 30, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
        *nodes[i] = row;
    }

    panel->card = card;
    // Must equal the height given to MakePopupCard above.
    panel->cardHeight = 716;
    // Two rank rows of 64, each with its gap of 8, make 144; without them the card would need 716
    // - 144 = 572. Keep this in step with the row size and the column spacing.
    panel->hiddenRanksHeight = 2 * (64 + 8);

    widgets::ButtonParts close = widgets::MakePrimaryButton(*card, "Close", 300);
    close.node->SetName("Close");
    close.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Anchored to the card's bottom edge, the button keeps its gap of 40 when the card's height
    // changes.
    close.node->SetPosition({0, 40 + theme::kButtonHeight / 2});
    close.button->AddListener([panel] { panel->closebuttonTap(); });
    return panel;
}

// ---- the list ----

TournamentList* BuildTournamentList(Node& screenRoot) {
    Node* node = screenRoot.AddChild("TournamentList");
    node->Stretch(0);
    node->SetActive(false);  // built hidden: nothing is asked for before it opens
    auto* list = node->AddComponent<TournamentList>();

    widgets::MakeBackground(*node);
    widgets::MakeTitleBar(
        *node, "Tournaments", [list] { list->GoHome(); }, false);
    // The list component has to exist by now: the card's handlers refer to it and its txtChips is
    // set inside the call.
    list->playerInfo = BuildPlayerCard(*node, *list);
    BuildTabs(*node, *list);
    BuildRows(*node, *list);
    list->tournamentMessage = BuildTournamentMessage(*node, *list);
    list->distribution = BuildPrizePopup(*node);
    return list;
}

}  // namespace

void BuildTournamentScreens(UIManager& registry, Node& screenRoot) {
    TournamentList* list = BuildTournamentList(screenRoot);
    registry.tournamentList = list;
    // The same popup as the list's own; the registry gets a second pointer to it, not another
    // panel.
    registry.distribution = list->distribution;
    registry.places.tournamentPlayerPicture = list->playerInfo->profileImage;
    registry.places.tournamentPlayerName = list->playerInfo->playerName;
    // The handle does not keep the list alive. Both calls below lock it and also check the pointer
    // inside, so they do nothing once the handle has expired or the pointer has been cleared.
    std::weak_ptr<TournamentList*> handle = list->Handle();
    registry.calls.hideTournamentMessage = [handle] {
        if (auto alive = handle.lock(); alive && *alive) (*alive)->HideTournamentMessage();
    };
    Game::Lobby::calls.tournamentChips = [handle](double chips) {
        if (auto alive = handle.lock(); alive && *alive) (*alive)->SetChips(chips);
    };
}

}  // namespace qirova
