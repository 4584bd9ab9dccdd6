/*
 * Builds the home screen as a tree of nodes, wires its buttons and then has the other lobby
 * screens built into the same registry. BuildHomeScreen lays out bands from the top down: title
 * bar, player card, online tiles, mode tiles, players-online pill and links. The helpers store the
 * labels and buttons they make in fields of HomeScreen or its player card, so these can be updated
 * later. Taps call methods of HomeScreen, except on the private-room and tournament tiles, which
 * swap home for another screen. Session code reaches home through two callbacks that hold only a
 * weak handle.
 */
#include "lobby/LobbyScreens.h"

#include <functional>
#include <string>

#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "lobby/JoinRoom.h"
#include "lobby/LobbyArt.h"
#include "lobby/LobbyBuilders.h"
#include "lobby/PlayOnlineScreens.h"
#include "lobby/PrivateRoomScreens.h"
#include "lobby/SearchScreens.h"
#include "lobby/TopPlayerInfo.h"
#include "lobby/TournamentList.h"
#include "lobby/TournamentScreens.h"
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
using build::AtTop;
using build::CentredAt;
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

// Vertical bands of the home screen, from the top of the canvas.
constexpr float kTopBarTop = theme::kSafeTop, kTopBarHeight = 80;
// The bands are 16 units apart: 132 + 168 + 16 = 316 and 316 + 260 + 16 = 592. They are fixed
// numbers, so a changed height means moving the bands below it by hand.
constexpr float kCardTop = 132, kCardHeight = 168;
constexpr float kOnlineTop = 316, kOnlineHeight = 260;
constexpr float kModesTop = 592, kModesHeight = 192;
// Below the game modes, the players-online pill and the links card follow each other one grid
// step apart; a part that is hidden takes no room, so nothing leaves an empty band.
constexpr float kLowerTop = kModesTop + kModesHeight + 2 * theme::kGrid;
constexpr float kLowerGap = 2 * theme::kGrid;
constexpr float kOnlinePillHeight = 48;
constexpr int kLinkColumns = 4;
constexpr float kLinkCellHeight = 112, kLinksPadding = 12;
constexpr float kModeTitleSize = 19, kLinkCaptionSize = 21;

// A drop shadow under a tile of the given radius.
void AddShadow(Node& tile, float radius) {
    Node* shadow = tile.AddChild("Shadow");
    // The negative inset lets the shadow stick out 16 units on each side, and since positions
    // count upward, -8 moves it down. Call this before adding the tile's face, so that the face is
    // drawn over the shadow.
    shadow->Stretch(-16);
    shadow->SetPosition({0, -8});
    AddImage(*shadow, art::SoftShadow(radius), Color(255, 255, 255, 170), true);
}

// ---- the player card ----

TopPlayerInfo* BuildPlayerCard(Node& home, HomeScreen& screen) {
    Node* card = widgets::MakeCard(home, {kContentWidth, kCardHeight});
    card->SetName("PlayerCard");
    // Anchor and pivot are both at the top centre, so the position places the card's top edge; y
    // counts upward, hence the minus sign.
    card->SetAnchors({0.5f, 1}, {0.5f, 1});
    card->SetPivot({0.5f, 1});
    card->SetPosition({0, -kCardTop});
    auto* info = card->AddComponent<TopPlayerInfo>();

    constexpr float kAvatar = 116;
    Node* avatar = card->AddChild("Picture");
    avatar->SetAnchors({0, 0.5f}, {0, 0.5f});
    avatar->SetSize({kAvatar, kAvatar}).SetPosition({theme::kMargin + kAvatar / 2, 0});
    // Starts without a picture. BuildLobbyScreens also hands this image to the registry, so it has
    // to exist by the time the card is returned.
    info->profileImage = AddImage(*avatar, nullptr, Color::White());
    info->profileImage->preserveAspect = true;
    Node* ring = avatar->AddChild("Ring");
    // The ring reaches 6 units past the picture on each side and spans 128, so its radius of 58 +
    // 6 = 64 makes the outline a full circle.
    ring->Stretch(-6);
    AddImage(*ring, art::RoundedOutline(kAvatar / 2 + 6, 5), theme::kGoldLight, true);

    constexpr float kTextLeft = theme::kMargin + kAvatar + 24;
    Node* name = card->AddChild("Name");
    name->SetAnchors({0, 0.5f}, {0, 0.5f});
    // With the pivot at the left middle, the text starts at kTextLeft whatever the width of the
    // box.
    name->SetPivot({0, 0.5f});
    name->SetSize({250, 44}).SetPosition({kTextLeft, 28});
    info->playerName = AddLabel(*name, "", 34, theme::kTextOnDark, true, TextAnchor::MiddleLeft);

    Node* balance = card->AddChild("Balance");
    balance->SetAnchors({0, 0.5f}, {0, 0.5f});
    balance->SetPivot({0, 0.5f});
    balance->SetSize({250, 56}).SetPosition({kTextLeft, -26});
    Image* coin = widgets::MakeIcon(*balance, art::Icon::Rupee, 40);
    coin->GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    coin->GetNode().SetPosition({20, 0});
    Node* amount = balance->AddChild("Amount");
    amount->Stretch(0);
    // Taking 52 off the width and moving the centre right by 26 leaves the right edge in place and
    // shifts only the left one. The amount then starts 12 units after the 40-unit coin.
    amount->SetSize({-52, 0}).SetPosition({26, 0});
    info->txtCoins = AddLabel(*amount, "0", 40, theme::kGoldLight, true, TextAnchor::MiddleLeft);

    widgets::ButtonParts add = widgets::MakePrimaryButton(*card, "Add Cash", 196);
    add.node->SetName("AddCash");
    add.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    // 98 is half of the button's width of 196, which puts its right edge on the card's margin; the
    // two numbers change together.
    add.node->SetPosition({-theme::kMargin - 98, 0});
    // The screen is captured by reference, so it must outlive the button; the button sits in the
    // home screen's own tree.
    add.button->AddListener([&screen] { screen.OpenStoreScreen(); });
    screen.btnStore = add.button;

    // The home screen and the card share this one label, so an amount written through either
    // pointer replaces the other's.
    screen.txtChips = info->txtCoins;
    return info;
}

// ---- the game modes ----

struct OnlineTile {
    const char* name;
    const char* title;
    int players;
    Color color;
};

// countLabel is a reference to the caller's pointer, so the home screen's field is filled in here.
// x is measured from the middle of the row.
void BuildOnlineTile(Node& row, const OnlineTile& t, float x, Text*& countLabel,
                     std::function<void()> action) {
    constexpr float kWidth = 208;
    Node* tile = AtTop(row, t.name, x, 0, {kWidth, kOnlineHeight});
    AddShadow(*tile, 28);
    Node* face = tile->AddChild("Face");
    face->Stretch(0);
    AddImage(*face, lobby_art::TileGradient(), t.color, true, true);
    Node* sheen = face->AddChild("Sheen");
    sheen->Stretch(0);
    // Half the height is taken off and the centre moved up by a quarter, so the sheen covers the
    // upper 130 of the tile's 260 units.
    sheen->SetSize({0, -kOnlineHeight / 2}).SetPosition({0, kOnlineHeight / 4});
    AddImage(*sheen, lobby_art::TileSheen(), Color::White(), true);
    MakeTappable(*face, std::move(action));

    // the seats of the table: a white disc with one pawn of each colour taking part
    Node* disc = CentredAt(*face, "Seats", {0, 84}, {132, 132});
    AddImage(*disc, art::Circle(), Color::White());
    Node* inner = disc->AddChild("Inner");
    inner->Stretch(6);
    AddImage(*inner, art::Circle(), Color::Hex(0xF1EEFA));
    // The row is players - 2, so t.players must be 2, 3 or 4; another value would read outside the
    // table. The unused places of the shorter rows are zero, and the loop stops before them.
    static const Vec2 kSpots[3][4] = {
        {{-22, 0}, {22, 0}},
        {{-30, -12}, {30, -12}, {0, 18}},
        {{-22, 20}, {22, 20}, {-22, -22}, {22, -22}},
    };
    // More pawns on the same disc means smaller ones: 58, 48 and 42 units for two, three and four
    // players.
    const float size = t.players == 2 ? 58 : t.players == 3 ? 48 : 42;
    for (int i = 0; i < t.players; ++i) {
        Vec2 at = kSpots[t.players - 2][i];
        // The dark copy is added before its pawn, so the pawn covers it except for a rim at the
        // right and below.
        AddGlyph(*disc, Glyph::Pawn, {at.x + 1.5f, at.y - 2}, size, Color(0, 0, 0, 60));  // drop shadow
        AddGlyph(*disc, Glyph::Pawn, at, size, theme::kPawnColors[i]);
    }

    Node* title = CentredAt(*face, "Title", {0, 184}, {kWidth - 24, 40});
    AddLabel(*title, t.title, 32, theme::kTextOnDark, true)->bestFit = false;  // one size on every tile

    Node* count = CentredAt(*face, "Count", {0, 228}, {172, 36});
    AddImage(*count, art::RoundedRect(18), Color(0, 0, 0, 70), true);
    countLabel = AddLabel(*count, "", 21, theme::kTextOnDark, false);
    // The label is still empty, so showing the pill now would leave a dark blank on the tile.
    count->SetActive(false);
}

struct ModeTile {
    const char* name;
    const char* title;
    Glyph glyph;
    Color color;
};

void BuildModeTile(Node& row, const ModeTile& t, float x, std::function<void()> action) {
    constexpr float kWidth = 156;
    Node* tile = AtTop(row, t.name, x, 0, {kWidth, kModesHeight});
    AddShadow(*tile, theme::kPanelRadius);
    Node* face = tile->AddChild("Face");
    face->Stretch(0);
    AddImage(*face, art::RoundedRect(theme::kPanelRadius), theme::kPanelStrong, true, true);
    Node* edge = face->AddChild("Edge");
    edge->Stretch(0);
    AddImage(*edge, art::RoundedOutline(theme::kPanelRadius, 2), Color(255, 255, 255, 40), true);
    MakeTappable(*face, std::move(action));

    Node* badge = CentredAt(*face, "Badge", {0, 66}, {92, 92});
    // The tile art is white shading to grey, so tinting it gives the badge its colour and keeps
    // the gradient.
    AddImage(*badge, lobby_art::TileGradient(), t.color, true);
    AddGlyph(*badge, t.glyph, {0, 0}, 54, Color::White());

    Node* title = CentredAt(*face, "Title", {0, 150}, {kWidth - 8, 56});
    // every tile's title at one size: titles carry their own line breaks, and the size is one the
    // longest word fits at, so none is shrunk on its own
    Text* label = AddLabel(*title, t.title, kModeTitleSize, theme::kTextOnDark, true);
    label->bestFit = false;
    label->lineSpacing = 0.95f;
}

// ---- the small links ----

struct LinkSpec {
    const char* name;
    const char* caption;
    Glyph glyph;
    // When set, the shared share icon is drawn and glyph is ignored; the Share row still has to
    // name some glyph.
    bool useShareIcon;
    Color color;
    // Pointers to members let one table name both the method a tap runs and the field that
    // receives the button.
    void (HomeScreen::*action)();
    // Null where the home screen keeps no pointer to the button, as for YouTube.
    eng::Button* HomeScreen::*field;
};

void BuildLinks(Node& home, HomeScreen& screen) {
    // Twelve links in four columns make three rows: 3 * 112 + 2 * 12 = 360 units. The 3 is not
    // worked out from the table, so a thirteenth link needs it raised.
    Node* card = widgets::MakeCard(home, {kContentWidth, 3 * kLinkCellHeight + 2 * kLinksPadding});
    card->SetName("Links");
    card->SetAnchors({0.5f, 1}, {0.5f, 1});
    card->SetPivot({0.5f, 1});  // placed under the pill by HomeScreen::CloseUpLinks

    Node* grid = card->AddChild("Grid");
    grid->Stretch(0);
    auto* layout = grid->AddComponent<eng::GridLayoutGroup>();
    layout->padding = {kLinksPadding, kLinksPadding, kLinksPadding, kLinksPadding};
    // The cells share what the padding leaves: (672 - 24) / 4 = 162 units each.
    layout->cellSize = {(kContentWidth - 2 * kLinksPadding) / kLinkColumns, kLinkCellHeight};
    layout->columns = kLinkColumns;
    layout->childAlignment = TextAnchor::UpperCenter;

    const LinkSpec links[] = {
        {"Wallet", "Wallet", Glyph::Wallet, false, Color::Hex(0xF59E0B), &HomeScreen::OpenStoreScreen,
         &HomeScreen::btnWallet},
        {"Withdraw", "Withdraw", Glyph::Withdraw, false, Color::Hex(0x22C55E), &HomeScreen::OpenClainScreen,
         &HomeScreen::btnWithdraw},
        {"PurchaseHistory", "Deposits", Glyph::Receipt, false, Color::Hex(0x8B5CF6),
         &HomeScreen::OpenPurchaseHistory, &HomeScreen::btnPurchaseHistory},
        {"WithdrawHistory", "Withdrawals", Glyph::Clock, false, Color::Hex(0x06B6D4),
         &HomeScreen::OpenWithdrawalHistory, &HomeScreen::btnWithdrawHistory},
        {"Leaderboard", "Leaderboard", Glyph::Podium, false, Color::Hex(0xF97316),
         &HomeScreen::OpenLeaderBoard, &HomeScreen::btnLeaderboard},
        {"Notice", "Notice", Glyph::Bell, false, Color::Hex(0xEC4899), &HomeScreen::OpenNotice,
         &HomeScreen::btnNotice},
        {"Profile", "Profile", Glyph::Person, false, Color::Hex(0x6366F1), &HomeScreen::OpenProfilePanel,
         &HomeScreen::btnProfile},
        {"Share", "Share", Glyph::Pawn, true, Color::Hex(0x14B8A6), &HomeScreen::OnShareButtonTap,
         &HomeScreen::btnShare},
        {"WhatsApp", "WhatsApp", Glyph::Chat, false, Color::Hex(0x25D366), &HomeScreen::OpenWhatsapp,
         &HomeScreen::btnWhatsApp},
        {"Telegram", "Telegram", Glyph::Plane, false, Color::Hex(0x229ED9), &HomeScreen::OpenTelegram,
         &HomeScreen::btnTelegram},
        {"YouTube", "YouTube", Glyph::Play, false, Color::Hex(0xFF0033), &HomeScreen::OpenYoutube, nullptr},
        {"CustomerCare", "Support", Glyph::Phone, false, Color::Hex(0x3B82F6), &HomeScreen::CallCustomerCare,
         &HomeScreen::btnCallCustomerCare},
    };
    for (const LinkSpec& l : links) {
        Node* cell = grid->AddChild(l.name);
        cell->SetSize(layout->cellSize);
        // The table is local and gone once this function returns, so the tap handler keeps its own
        // copy of the member pointer rather than a reference to the row.
        auto action = l.action;
        eng::Button* button = MakeTappable(*cell, [&screen, action] { (screen.*action)(); });
        cell->AddComponent<eng::CanvasGroup>();  // fades the link while it is not clickable
        if (l.field) screen.*(l.field) = button;

        // The circle takes 10 to 78 of the cell's 112 units and the caption below it 82 to 110, so
        // the two do not touch.
        Node* circle = CentredAt(*cell, "Circle", {0, 44}, {68, 68});
        AddImage(*circle, lobby_art::TileGradient(), l.color, true);
        if (l.useShareIcon) {
            widgets::MakeIcon(*circle, art::Icon::Share, 38);
        } else {
            AddGlyph(*circle, l.glyph, {0, 0}, 40, Color::White());
        }
        Node* caption = CentredAt(*cell, "Caption", {0, 96}, {layout->cellSize.x - 8, 28});
        // the captions share one size; each is short enough for its cell
        AddLabel(*caption, l.caption, kLinkCaptionSize, theme::kTextOnDark, false)->bestFit = false;
    }
    // The home screen gets the same measures that built the grid. They have to be in place before
    // BuildHomeScreen calls CloseUpLinks.
    screen.linksCard = card;
    screen.linksGrid = grid;
    screen.linkColumns = kLinkColumns;
    screen.linkRowHeight = kLinkCellHeight;
    screen.linksPadding = kLinksPadding;
}

// The private-room tile: the join screen takes the home screen's place.
// The private-room and tournament tiles lead to their screens in place of home.
template <class Screen>
void OpenInPlaceOfHome(HomeScreen& home, Screen* screen, const char* what) {
    // A screen that does not exist leaves home open, so the player is not left with nothing on
    // display.
    if (!screen) {
        platform::Log::Debug(std::string("HomeScreen: no ") + what + " screen yet; home stays open");
        return;
    }
    // The new screen opens before home closes, so there is no moment with neither of them open.
    MyExtension::Open(screen);
    MyExtension::Close(&home);
}

// ---- the home screen ----

HomeScreen* BuildHomeScreen(Node& screenRoot) {
    Node* home = screenRoot.AddChild("HomeScreen");
    home->Stretch(0);
    // built hidden: adding the component to a hidden node runs no opening checks
    home->SetActive(false);
    auto* screen = home->AddComponent<HomeScreen>();

    // top bar: the game's name at the left, settings at the right
    Node* bar = AtTop(*home, "TopBar", 0, kTopBarTop, {kContentWidth, kTopBarHeight});
    Node* mark = bar->AddChild("Mark");
    mark->SetAnchors({0, 0.5f}, {0, 0.5f});
    mark->SetSize({52, 52}).SetPosition({26, 0});
    AddImage(*mark, lobby_art::GlyphSprite(Glyph::Pawn), theme::kGoldLight)->preserveAspect = true;
    Node* title = bar->AddChild("Title");
    title->SetAnchors({0, 0.5f}, {0, 0.5f});
    title->SetPivot({0, 0.5f});
    title->SetSize({360, 64}).SetPosition({64, 0});
    AddLabel(*title, "Qirova Ludo", theme::kTitle, theme::kTextOnDark, true, TextAnchor::MiddleLeft);
    widgets::ButtonParts settings = widgets::MakeIconButton(*bar, art::Icon::Settings);
    settings.node->SetName("Settings");
    settings.node->SetAnchors({1, 0.5f}, {1, 0.5f});
    settings.node->SetPosition({-theme::kIconButton / 2, 0});
    settings.button->AddListener([screen] { screen->OpenSettings(); });

    // The card's builder writes btnStore and txtChips into the screen as well, and
    // BuildLobbyScreens reads playerInfo without a null check.
    screen->playerInfo = BuildPlayerCard(*home, *screen);

    Node* online = AtTop(*home, "PlayOnline", 0, kOnlineTop, {kContentWidth, kOnlineHeight});
    const OnlineTile tiles[] = {
        {"TwoPlayers", "2 Players", 2, Color::Hex(0x7C4DFF)},
        {"ThreePlayers", "3 Players", 3, Color::Hex(0x10B3C9)},
        {"FourPlayers", "4 Players", 4, Color::Hex(0xFF5C8A)},
    };
    // tiles, counts and kinds are matched by index: entry 0 is the two-player game in all three,
    // so a reordering must touch each of them.
    Text** counts[] = {&screen->twoPlayers, &screen->threePlayers, &screen->fourPlayers};
    const int kinds[] = {int(GamesType::Player2), int(GamesType::Player3), int(GamesType::Player4)};
    for (int i = 0; i < 3; ++i) {
        const int kind = kinds[i];
        // The tiles stand at -232, 0 and 232. At 208 wide they are 24 apart and fill the 672 units
        // exactly.
        BuildOnlineTile(*online, tiles[i], float(i - 1) * 232, *counts[i],
                        [screen, kind] { screen->OpenPlayOnline(kind); });
    }

    Node* modes = AtTop(*home, "Modes", 0, kModesTop, {kContentWidth, kModesHeight});
    const ModeTile modeTiles[] = {
        {"WithComputer", "vs\nComputer", Glyph::Robot, Color::Hex(0x8B5CF6)},
        {"PassAndPlay", "Pass &\nPlay", Glyph::TwoPawns, Color::Hex(0xF59E0B)},
        {"PrivateRoom", "Private\nRoom", Glyph::Lock, Color::Hex(0x14B8A6)},
        {"Tournaments", "Tournaments", Glyph::Trophy, Color::Hex(0xEF4444)},
    };
    // Same order as modeTiles; the loop pairs a tile with its action by index alone.
    void (HomeScreen::*modeActions[])() = {&HomeScreen::OpenWithComputer, &HomeScreen::LocalMultiPlayer,
                                           &HomeScreen::OpenPrivate, &HomeScreen::OpenTournament};
    for (int i = 0; i < 4; ++i) {
        auto action = modeActions[i];
        std::function<void()> tap = [screen, action] { (screen->*action)(); };
        // These two tiles get another handler in place of the member call. It looks the target up
        // when tapped, not now, because the other lobby screens are built after home.
        if (action == &HomeScreen::OpenPrivate)
            tap = [screen] {
                OpenInPlaceOfHome(*screen, UIManager::instance ? UIManager::instance->joinRoom : nullptr,
                                  "private-room");
            };
        if (action == &HomeScreen::OpenTournament)
            tap = [screen] {
                OpenInPlaceOfHome(*screen,
                                  UIManager::instance ? UIManager::instance->tournamentList : nullptr,
                                  "tournament");
            };
        // Centres at -258, -86, 86 and 258 with tiles 156 wide leave gaps of 16, and the outer
        // edges land on 258 + 78 = 336, half the content width.
        BuildModeTile(*modes, modeTiles[i], -258 + float(i) * 172, std::move(tap));
    }

    // players online, with a green "live" dot
    Node* pill = AtTop(*home, "PlayersOnline", 0, kLowerTop, {420, kOnlinePillHeight});
    // A radius of half the height gives the pill fully round ends.
    AddImage(*pill, art::RoundedRect(kOnlinePillHeight / 2), theme::kPanelStrong, true);
    Node* dot = pill->AddChild("Live");
    dot->SetAnchors({0, 0.5f}, {0, 0.5f});
    dot->SetSize({14, 14}).SetPosition({30, 0});
    AddImage(*dot, art::Circle(), theme::kSuccess);
    screen->allPlayers = AddLabel(*pill, "", 24, theme::kTextOnDark, true);
    // Hidden while its label is empty; the links card is placed with this in mind by CloseUpLinks
    // below.
    pill->SetActive(false);

    BuildLinks(*home, *screen);
    screen->linksGap = kLowerGap;
    // Comes last because it needs the links card, its measures and the gap, which are all set by
    // now.
    screen->CloseUpLinks();
    return screen;
}

}  // namespace

void BuildLobbyScreens(UIManager& registry, Node& screenRoot) {
    HomeScreen* home = BuildHomeScreen(screenRoot);
    // Home is registered before the other builders run, since they receive the same registry.
    registry.homeScreen = home;
    // Borrowed pointers: the picture and name belong to the player card and are valid only as long
    // as it is.
    registry.places.homePlayerPicture = home->playerInfo->profileImage;
    registry.places.homePlayerName = home->playerInfo->playerName;
    // The two callbacks below are stored outside the screen and can outlast it. The weak handle
    // does not keep the screen alive, and a call that comes after it is gone finds either no
    // handle or a null pointer and does nothing.
    std::weak_ptr<HomeScreen*> handle = home->Handle();
    Game::Lobby::calls.homeOpeningChecks = [handle] {
        if (auto alive = handle.lock(); alive && *alive) (*alive)->OpeningChecks();
    };
    Game::Lobby::calls.homeChips = [handle](double chips) {
        if (auto alive = handle.lock(); alive && *alive) (*alive)->SetChips(chips);
    };
    BuildSearchScreens(registry, screenRoot);
    BuildPlayOnlineScreens(registry, screenRoot);
    BuildPrivateRoomScreens(registry, screenRoot);
    BuildTournamentScreens(registry, screenRoot);
}

}  // namespace qirova
