/*
 * Assembles the node tree of the online match and stores pointers to its parts in the
 * GamePlayScreen and LudoPlayer components, which run the match from then on. The root is built
 * switched off; the board comes before the seats because they take their yard slots from it, and
 * later children lie over earlier ones. Popups, bubbles, glows and badges start hidden and are
 * shown by the components. At the end the screen is put into the registry and the outside calls
 * are wired to it through a weak handle.
 */
#include "match/GamePlayScreenBuilder.h"

#include <memory>
#include <string>

#include "board/BoardArt.h"
#include "board/BoardBuilder.h"
#include "board/BoardLayout.h"
#include "board/DiceController.h"
#include "board/PartOfBoard.h"
#include "board/PawnControl.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "match/GamePlayScreen.h"
#include "match/GamePlayScreenArt.h"
#include "match/LudoPlayer.h"
#include "match/skipStepScreen.h"
#include "platform/log/DebugLog.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/GameStartDataResp.h"
#include "session/Lobby.h"
#include "shell/Art.h"
#include "shell/MyExtension.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using namespace board_builder;
using eng::Button;
using eng::Color;
using eng::Image;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

constexpr float kPillHeight = 56;
constexpr int kSkipMarks = 5;
// the part of the turn ring already used, painted over the gold ring
const Color kSpentRing = Color(24, 18, 58, 235);

Image* SlicedImage(Node& n, eng::SpriteRef sprite, Color color) {
    Image* img = AddImage(n, std::move(sprite), color);
    img->type = Image::Type::Sliced;
    return img;
}

// A transparent tap area of at least the touch size, centred on its parent.
Button* TouchPad(Node& parent, const std::string& name, float size, std::function<void()> action) {
    Node* pad = Centred(parent, name, {0, 0}, {size, size});
    // The colour is clear, but the image is still needed: it gives the button an area that can be
    // tapped.
    AddImage(*pad, nullptr, Color::Clear(), true);
    auto* button = pad->AddComponent<widgets::ThemedButton>();
    button->AddListener(std::move(action));
    return button;
}

// ---- the top bar ----

// A small pill with its text; returns the text, whose parent node is the pill.
Text* Pill(Node& bar, const std::string& name, float centreX, float width) {
    Node* pill = Centred(bar, name, {centreX, 0}, {width, kPillHeight});
    SlicedImage(*pill, art::RoundedRect(kPillHeight / 2), theme::kPanelStrong);
    Node* label = Centred(*pill, "Text", {0, 0}, {width - 24, kPillHeight - 12});
    return AddText(*label, "", theme::kCaption, theme::kTextOnDark, true);
}

// A prize pill: the rank badge, the rupee sign and the amount in gold.
Text* PrizePill(Node& bar, const std::string& name, float centreX, float width, const eng::SpriteRef& badge) {
    Node* pill = Centred(bar, name, {centreX, 0}, {width, kPillHeight});
    SlicedImage(*pill, art::RoundedRect(kPillHeight / 2), Color(0, 0, 0, 70));
    Node* rim = Centred(*pill, "Rim", {0, 0}, {width, kPillHeight});
    SlicedImage(*rim, art::RoundedOutline(kPillHeight / 2, 2), theme::kGoldLight);
    Node* icon = Centred(*pill, "Badge", {-width / 2 + 26, 0}, {40, 40});
    AddImage(*icon, badge)->preserveAspect = true;
    Node* rupee = Centred(*pill, "Rupee", {-width / 2 + 58, 0}, {20, 40});
    AddText(*rupee, "\xE2\x82\xB9", theme::kCaption + 2, theme::kGoldLight, true);
    // The amount takes what the badge and the rupee sign leave free. For a width of 146, left is
    // -73 + 70 = -3 and right is 73 - 12 = 61, so the text is 64 wide and centred at 29.
    const float left = -width / 2 + 70, right = width / 2 - 12;
    Node* amount = Centred(*pill, "Amount", {(left + right) / 2, 0}, {right - left, kPillHeight - 12});
    return AddText(*amount, "", theme::kCaption + 2, theme::kGoldLight, true, TextAnchor::MiddleLeft);
}

void BuildTopBar(Node& screen, GamePlayScreen& match) {
    const BoardArt& art = BoardArt::Get();
    widgets::TitleBar bar = widgets::MakeTitleBar(
        screen, "", [&match] { match.LeaveRoom(); }, false, art::Icon::Back);
    bar.node->SetName("TopBar");
    bar.back.node->SetName("LeaveButton");
    // The bar's own title is hidden, since the pills take its place.
    bar.title->GetNode().SetActive(false);
    // the pills sit between the leave button and the right margin, left to right
    match.txtGameType = Pill(*bar.node, "GameType", -180, 136);
    match.txtGameTypeGoti = Pill(*bar.node, "GameTypeGoti", -46, 116);
    match.txtwinner = PrizePill(*bar.node, "FirstPrize", 109, 146, art.rankBadge[0]);
    match.txtRunnerUp = PrizePill(*bar.node, "SecondPrize", 263, 146, art.rankBadge[1]);
    // The panels are the pills themselves, reached as the parents of their texts. Hiding one hides
    // the background together with the text.
    match.gameTypePanel = match.txtGameType->GetNode().Parent();
    match.gameTypeGotiPanel = match.txtGameTypeGoti->GetNode().Parent();
    match.winnerPanel = match.txtwinner->GetNode().Parent();
    match.runnerUpPanel = match.txtRunnerUp->GetNode().Parent();
}

// ---- seats ----

// Where the badge's anchor stands so that the badge's place for the corner lands on its yard.
Vec2 RankAnchor(int k) {
    // The badge is later placed at RankBadgePlace relative to this anchor, so subtracting that
    // place here makes the two cancel out. For corner 0 the place is (7, 429), and the anchor
    // stands 7 left of the yard's centre and 429 below it.
    Vec2 yard = BoardLayout::GridToBoard(BoardLayout::YardCentre(CornerOf(k)), BoardArt::kBoardSize);
    return Vec2{360, kBoardCentreY} + yard - LudoPlayer::RankBadgePlace(k);
}

skipStepScreen* BuildSkipPopup(Node& seatNode, const SeatGeometry& g) {
    const Vec2 size{320, 132};
    // The card keeps 26 units from its side of the 720-wide screen: a left one is centred at 186
    // and spans 26 to 346, a right one is centred at 534 and spans 374 to 694.
    const Vec2 at{g.left ? 26 + size.x / 2 : 694 - size.x / 2, g.top ? 870.0f : 300.0f};
    Node* root = Placed(seatNode, "SkipPopup", at, size);
    auto* popup = root->AddComponent<skipStepScreen>();
    Node* card = widgets::MakeCard(*root, size, true);
    card->AddComponent<widgets::PopIn>();
    Node* title = Centred(*card, "Title", {-24, 36}, {240, 36});
    AddText(*title, "Missed turns", theme::kCaption, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
    popup->green = match_art::SkipMark(false);
    popup->red = match_art::SkipMark(true);
    // The marks are 56 apart, from -112 to 112, so five of them are centred on the card. Another
    // kSkipMarks needs another start value. They begin green, and the popup holds both sprites to
    // change them.
    for (int i = 0; i < kSkipMarks; ++i) {
        Node* mark = Centred(*card, "Mark" + std::to_string(i), {-112.0f + 56.0f * i, -20}, {44, 44});
        popup->SkipSteps.push_back(AddImage(*mark, popup->green));
    }
    Node* close = Centred(*card, "Close", {size.x / 2 - 30, size.y / 2 - 30}, {36, 36});
    AddImage(*close, art::IconSprite(art::Icon::Close), theme::kTextOnLightSecondary)->preserveAspect = true;
    // The bare pointer is enough, because the pad is a descendant of the node that carries the
    // popup. The pad is twice as wide as the 36-unit cross.
    TouchPad(*close, "TouchPad", 72, [popup] { popup->closeButtonTap(); });
    root->SetActive(false);
    return popup;
}

// The seat's speech bubble: a light card beside the picture, towards the board, its tail at the
// picture; above the bottom seats, below the top ones.
void BuildChatBubble(Node& seatNode, LudoPlayer& seat, const SeatGeometry& g) {
    const Vec2 size{330, 104};
    const float x = g.left ? 32 + size.x / 2 : 688 - size.x / 2;
    const float y = g.top ? g.rowY - 134 : g.rowY + 134;
    Node* bubble = Placed(seatNode, "ChatBubble", {x, y}, size);
    // Subtracting x turns the picture's screen position into one relative to the bubble. The
    // square is turned by 45 degrees into a diamond with a half diagonal of about 21, and its
    // centre lies 2 inside the edge, so about 19 units stick out. It is added before the card so
    // that the card covers its inner half.
    Node* tail =
        Centred(*bubble, "Tail", {g.avatarX - x, g.top ? size.y / 2 - 2 : -size.y / 2 + 2}, {30, 30});
    tail->localRotation.z = 45;
    AddImage(*tail, art::RoundedRect(4), Color::White());
    Node* card = widgets::MakeCard(*bubble, size, true);
    card->AddComponent<widgets::PopIn>();
    Node* text = Centred(*card, "Text", {0, 0}, {size.x - 36, size.y - 20});
    seat.txtChat = AddText(*text, "", theme::kCaption, theme::kTextOnLight, true);
    seat.txtChat->wrap = true;
    // A long message is first wrapped and then shrunk to fit, but not below size 15.
    seat.txtChat->bestFit = true;
    seat.txtChat->minFontSize = 15;
    seat.chatBubble = bubble;
    bubble->SetActive(false);
}

// Builds seat k and fills the fields of its LudoPlayer. The seat's node covers the whole screen,
// so its parts are placed in screen coordinates taken from SeatAt. Creation order is drawing
// order: the panel and the glow lie under the picture, the turn ring and the "LEFT" veil over it.
// The seat is returned switched off.
LudoPlayer* BuildSeat(Node& screen, int k, Node& slots, GamePlayScreen& match) {
    const BoardArt& art = BoardArt::Get();
    const SeatGeometry g = SeatAt(k);
    Node* seatNode = FullScreen(screen, "Seat" + std::to_string(k));
    auto* seat = seatNode->AddComponent<LudoPlayer>();
    seat->screen = &match;
    // One corner value picks both the path the pawns walk and, further down, the yard slots they
    // start from, so the two agree.
    seat->gamePathType = CornerOf(k);
    // The normal colour is the dark one of the spent part, whatever the field is called.
    // LudoPlayer changes to the red one in the last third of the turn.
    seat->whiteHighlightColor = kSpentRing;
    seat->redHighlightColor = theme::kDanger;

    const float cardX = (g.avatarX + g.dieX) * 0.5f;
    Node* backdrop = Placed(*seatNode, "Panel", {cardX, g.rowY}, {kSeatCardWidth, 128});
    SlicedImage(*backdrop, art::RoundedRect(theme::kPanelRadius), theme::kPanel);

    Node* glow = Placed(*seatNode, "TurnGlow", {g.avatarX, g.rowY},
                        {BoardArt::kAvatarSize + 44, BoardArt::kAvatarSize + 44});
    AddImage(*glow, art.glowRing);
    // The glow is switched on and played by LudoPlayer::HighlightPlayer, which also hides it
    // again.
    seat->ProfileHighlightAnim = glow->AddComponent<eng::Animation>();
    seat->ProfileHighlightAnim->AddClip(GlowClip());
    glow->SetActive(false);

    Node* avatar =
        Placed(*seatNode, "Avatar", {g.avatarX, g.rowY}, {BoardArt::kAvatarSize, BoardArt::kAvatarSize});
    seat->playerProfilePicture = AddImage(*avatar, art.avatar[k]);
    seat->defaultUserSprite = art.avatar[k];

    // the gold ring, and over it the part of the turn already used
    Node* ring = Placed(*seatNode, "TurnRing", {g.avatarX, g.rowY},
                        {BoardArt::kAvatarSize + 20, BoardArt::kAvatarSize + 20});
    AddImage(*ring, art.turnRing);
    Node* used = Centred(*ring, "Used", {0, 0}, {BoardArt::kAvatarSize + 20, BoardArt::kAvatarSize + 20});
    Image* fill = AddImage(*used, match_art::ClockRing(), seat->whiteHighlightColor);
    // The fill opens like a clock hand from the top. It starts at 0, which leaves the gold ring
    // fully visible, and LudoPlayer raises it towards 1 as the time runs out.
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = Image::Origin::Top;
    fill->SetFillAmount(0);
    seat->turnTimer = fill;
    seat->turnRing = ring;
    ring->SetActive(false);

    Node* profile = Placed(*seatNode, "Profile", {g.avatarX, g.rowY}, {theme::kMinTouch, theme::kMinTouch});
    AddImage(*profile, nullptr, Color::Clear(), true);
    seat->Profile = profile->AddComponent<Button>();
    // The listeners of a seat capture its bare pointer, since the buttons are descendants of the
    // node that carries the seat.
    seat->Profile->AddListener([seat] { seat->openProfileButtonTap(); });

    // the info button at the picture's outer top corner
    Node* info = Placed(*seatNode, "IButton", {g.avatarX + (g.left ? -40.0f : 40.0f), g.rowY + 40}, {40, 40});
    AddImage(*info, art::Circle(), theme::kGoldLight);
    AddText(*Centred(*info, "Glyph", {0, 1}, {30, 30}), "i", theme::kCaption, theme::kTextOnLight, true);
    // its touch area leans outwards, off the picture's centre, where the profile button is tapped
    Node* infoPad =
        Centred(*info, "TouchPad", {g.left ? -12.0f : 12.0f, 12}, {theme::kMinTouch, theme::kMinTouch});
    AddImage(*infoPad, nullptr, Color::Clear(), true);
    // The button sits on the small disc, while the larger pad is just an image and its child. This
    // relies on a tap on the pad reaching the parent's button.
    seat->IButton = info->AddComponent<widgets::ThemedButton>();
    seat->IButton->AddListener([seat] { seat->checkIbuttonTap(); });

    // name and phone stacked outside the panel and centred on it: below the bottom seats, above
    // the top ones; a long name is cut, never shrunk
    const float nameY = g.top ? 1124 : 74, phoneY = g.top ? 1101 : 52;
    Node* name = Placed(*seatNode, "Name", {cardX, nameY}, {kSeatCardWidth - 20, 26});
    seat->txtPlayerName = AddText(*name, "", theme::kCaption, theme::kTextOnDark, true);
    seat->txtPlayerName->bestFit = false;
    seat->txtPlayerName->ellipsis = true;
    Node* phone = Placed(*seatNode, "Phone", {cardX, phoneY}, {kSeatCardWidth - 20, 20});
    seat->txtPlayerphnenumber = AddText(*phone, "", theme::kCaption - 4, theme::kTextOnDarkSecondary, false);

    Node* dieNode = Placed(*seatNode, "Die", {g.dieX, g.rowY}, {BoardArt::kDieSize, BoardArt::kDieSize});
    AddImage(*dieNode, match_art::PlainDie(), Color::White(), true)->preserveAspect = true;
    auto* dieButton = dieNode->AddComponent<Button>();
    dieButton->pressFeedback = true;
    // The die stays closed to taps until LudoPlayer::DisableDice opens it, which it does for the
    // signed-in player's own seat alone.
    dieButton->interactable = false;
    auto* die = dieNode->AddComponent<DiceController>();
    die->button = dieButton;
    die->animationSprites = art.diceRolling;
    // LudoPlayer::OnEnable puts this face back, so it must be the same one the image starts with.
    die->DefaultSprite = match_art::PlainDie();
    dieButton->AddListener([seat] { seat->RollDice(); });
    seat->die = die;

    Node* arrow = Placed(*seatNode, "Arrow", {g.dieX, g.arrowY}, {36, 40});
    AddImage(*arrow, art.arrow);
    // The arrow of a top seat is turned round, and its bob gets the opposite direction to match.
    if (g.top) arrow->localRotation.z = 180;
    auto* bob = arrow->AddComponent<eng::Animation>();
    bob->AddClip(BobClip(g.arrowY, g.top ? -1.0f : 1.0f));
    bob->playAutomatically = true;
    arrow->SetActive(false);
    seat->arrow = arrow;

    Node* burst = Placed(*seatNode, "StarBurst", {g.avatarX, g.rowY}, {150, 150});
    AddImage(*burst, art.starBurst);
    seat->starAnimation = burst->AddComponent<eng::Animation>();
    seat->starAnimation->AddClip(BurstClip());
    // Shown by LudoPlayer::AddPawnInHome when a pawn gets home, and hidden again after a delay.
    burst->SetActive(false);

    Node* left =
        Placed(*seatNode, "PlayerLeft", {g.avatarX, g.rowY}, {BoardArt::kAvatarSize, BoardArt::kAvatarSize});
    AddImage(*left, art::Circle(), Color(17, 24, 39, 200));
    AddText(*Centred(*left, "Text", {0, 0}, {80, 32}), "LEFT", theme::kCaption, theme::kTextOnDark, true);
    left->SetActive(false);
    seat->PlayerLeftImg = left;

    // An empty node that just fixes the origin for the badge. LudoPlayer::WinnerObjDisplay writes
    // the badge's position relative to it, so moving the anchor moves the badge for good, while a
    // new position on the badge itself is overwritten.
    Node* anchor = Placed(*seatNode, "RankAnchor", RankAnchor(k), {0, 0});
    Node* badge = Centred(*anchor, "WinnerRankPosition", LudoPlayer::RankBadgePlace(k),
                          {BoardArt::kBadgeSize * 1.4f, BoardArt::kBadgeSize * 1.4f});
    // The first-place picture is a starting value; WinnerObjDisplay sets the real one before the
    // badge is shown.
    seat->WinnerRankPosition = AddImage(*badge, art.rankBadge[0]);
    seat->WinnerRankPosition->preserveAspect = true;
    badge->SetActive(false);

    seat->skipStepPopup = BuildSkipPopup(*seatNode, g);
    BuildChatBubble(*seatNode, *seat, g);
    // The slots are created under the board's own slot node and not under the seat, so hiding the
    // seat does not hide them.
    seat->pawnsInitPos = BuildYardSlots(slots, k, seat->gamePathType);
    seatNode->SetActive(false);
    return seat;
}

// ---- the rest ----

void BuildWaitingPanel(Node& screen, GamePlayScreen& match) {
    Node* panel = Placed(screen, "WaitingPanel", {360, kBoardCentreY}, {560, 104});
    SlicedImage(*panel, art::RoundedRect(theme::kPanelRadius), Color(17, 24, 39, 215));
    Node* text = Centred(*panel, "Text", {0, 0}, {512, 80});
    match.txtWaitingText = AddText(*text, "", theme::kBody, theme::kTextOnDark, true);
    match.txtWaitingText->wrap = true;
    match.waitingPanel = panel;
    panel->SetActive(false);
}

void BuildChatButton(Node& screen, GamePlayScreen& match) {
    Node* chat =
        Placed(screen, "ChatButton", {360, SeatAt(0).rowY}, {theme::kIconButton, theme::kIconButton});
    AddImage(*chat, art::Circle(), theme::kPanelStrong, true);
    AddImage(*Centred(*chat, "Glyph", {0, -2}, {40, 40}), match_art::ChatGlyph(), theme::kTextOnDark);
    Node* pad = Centred(*chat, "TouchPad", {0, 0}, {theme::kMinTouch, theme::kMinTouch});
    AddImage(*pad, nullptr, Color::Clear(), true);
    match.ChatButton = chat->AddComponent<widgets::ThemedButton>();
    match.ChatButton->AddListener([&match] { match.ChatButtonTap(); });
}

// The tester's dice value: a small toggle and a one-digit field between the top seats.
void BuildCheatControls(Node& screen, GamePlayScreen& match) {
    // The two controls share the row: the toggle covers y + 6 to y + 58 and the field y - 60 to y
    // - 4, which leaves 10 units between them.
    const float y = SeatAt(1).rowY;
    Node* toggle = Placed(screen, "CheatingButtonEnable", {360, y + 32}, {120, 52});
    SlicedImage(*toggle, art::RoundedRect(26), theme::kPanelStrong);
    AddText(*Centred(*toggle, "Text", {0, 0}, {100, 40}), "Dice", theme::kCaption, theme::kGoldLight, true);
    match.CheatingButtonEnable = toggle->AddComponent<widgets::ThemedButton>();
    match.CheatingButtonEnable->AddListener([&match] { match.cheatingTextEnable(); });

    widgets::InputParts field =
        widgets::MakeInputField(screen, "1-6", eng::InputField::ContentType::Digits, 96);
    field.node->SetName("txtCheating");
    // With both anchors at the lower left corner, the position below counts from that corner, as
    // for the other parts of the screen.
    field.node->SetAnchors({0, 0}, {0, 0});
    field.node->SetSize({96, 56});
    field.node->SetPosition({360, y - 32});
    field.field->characterLimit = 1;
    eng::InputField* input = field.field;
    input->onValueChanged = [input](const std::string& text) {
        // Clears anything but a single digit from 1 to 6, so "0" or "7" vanishes at once. Empty
        // text is let through, which also ends the matter if SetText reports its own change.
        if (!text.empty() && (text.size() != 1 || text[0] < '1' || text[0] > '6')) input->SetText("");
    };
    input->onEndEdit = [&match](const std::string&) { match.txtCheatingEndEdit(); };
    match.txtCheating = input;
    field.node->SetActive(false);
    toggle->SetActive(false);
}

// The registry's and the session's calls into the screen; each holds the screen's weak handle,
// so a call after the scene is gone does nothing.
void WireCalls(UIManager& registry, GamePlayScreen& match) {
    // The handle is a shared pointer to the screen's pointer. Both levels are checked before use:
    // the lock can fail, and the pointer inside can be null.
    std::weak_ptr<GamePlayScreen*> weak = match.Handle();
    // Wraps a handler so that it runs with the live screen or not at all. The wrapper returns
    // nothing, so the two calls that must answer true or false do the same check by hand.
    auto with = [weak](auto fn) {
        return [weak, fn](auto&&... args) {
            auto alive = weak.lock();
            if (alive && *alive) fn(**alive, args...);
        };
    };
    registry.calls.setRoomDataAndPlay = with([](GamePlayScreen& screen, const std::string& json) {
        auto parsed = ExtantionMethods::ParseJson(json);
        if (!parsed || !parsed->is_object()) {
            platform::Log::Warning(
                "setRoomDataAndPlay: the room record is not a JSON object; nothing opened");
            return;
        }
        screen.SetRoomDataAndPlay(GameStartDataResp::FromJson(*parsed));
    });
    // True needs both a visible screen and the same board, so a hidden match or one on another
    // board counts as not shown.
    registry.calls.onlineMatchShowsBoard = [weak](const std::string& boardId) {
        auto alive = weak.lock();
        return alive && *alive && MyExtension::IsShown(*alive) &&
               (*alive)->currentRoomData.boardId == boardId;
    };
    registry.calls.leaveRoomDoneforTournament =
        with([](GamePlayScreen& screen) { screen.LeaveRoomDoneforTournament(); });
    // the end screens' wait: the match is over, so the screen goes whatever the answer
    registry.calls.leaveRoomDone = with([](GamePlayScreen& screen) { screen.LeaveRoomDone(true); });
    // This call and the one for the pawns are stored in statics rather than in the registry. They
    // can outlive the screen, and building another screen replaces them.
    Game::Lobby::calls.ReconnectJoinRoomresponse = with(
        [](GamePlayScreen& screen, const std::string& packet) { screen.ReconnectJoinRoomresponse(packet); });
    PawnControl::onlineMatchShown = [weak] {
        auto alive = weak.lock();
        return alive && *alive && MyExtension::IsShown(*alive);
    };
}

}  // namespace

GamePlayScreen* BuildGamePlayScreen(UIManager& registry, Node& screenRoot) {
    const BoardArt& art = BoardArt::Get();
    Node* root = FullScreen(screenRoot, "gamePlayScreen");
    // Switched off before anything is added, so that the screen is not shown half built.
    root->SetActive(false);
    auto* match = root->AddComponent<GamePlayScreen>();
    widgets::MakeBackground(*root);
    BuildTopBar(*root, *match);

    BoardParts board = BuildBoard(*root, match->BoardsColors);
    match->pathManager = board.pathManager;
    match->pawnsContainer = board.pawns;
    // The order matters: a seat's index in GamePlayers is its number k, which also chose its place
    // and its corner. BuildBoard must have run before, because the slots come from it.
    for (int k = 0; k < GamePlayScreen::kSeats; ++k)
        match->GamePlayers.push_back(BuildSeat(*root, k, *board.slots, *match));

    BuildWaitingPanel(*root, *match);
    BuildChatButton(*root, *match);
    BuildCheatControls(*root, *match);
    match->gameStartAnim = BuildStartAnimation(*root);
    // the flying emoji cross over everything of the match
    match->emojiParent = FullScreen(*root, "Emojis");
    // Kept in the order of the art, so index 0 is the badge of the first prize and index 1 that of
    // the second, as in the top bar.
    for (const eng::SpriteRef& badge : art.rankBadge) match->winnerPosition.push_back(badge);

    // The screen is published after its fields are filled, so whoever finds it through the
    // registry finds it complete.
    registry.gamePlayScreen = match;
    WireCalls(registry, *match);
    return match;
}

}  // namespace qirova
