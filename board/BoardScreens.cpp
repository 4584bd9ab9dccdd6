#include "board/BoardScreens.h"

#include <memory>
#include <string>

#include "board/BoardArt.h"
#include "board/BoardLayout.h"
#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/GameResultScreen.h"
#include "board/LocalGamePlayPanel.h"
#include "board/PartOfBoard.h"
#include "board/PathElement.h"
#include "board/PathManager.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "board/RotateWheel.h"
#include "board/TurnTimer.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/log/DebugLog.h"
#include "shell/MenuScreen.h"
#include "shell/MonoTemplate.h"
#include "shell/MyExtension.h"
#include "shell/Theme.h"
#include "shell/Widgets.h"

namespace qirova {

namespace {

using eng::AnimationClip;
using eng::AnimationTrack;
using eng::AnimProperty;
using eng::Button;
using eng::ClipRef;
using eng::Color;
using eng::Image;
using eng::Node;
using eng::Rect;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

constexpr float kBoardCentreY = 584;  // midway between the title bar and the bottom safe area
constexpr float kCell = BoardArt::kBoardSize / BoardLayout::kGridSize;

// ---- node helpers ----

// A child centred on its parent's centre, offset by `pos`.
Node* Centred(Node& parent, const std::string& name, Vec2 pos, Vec2 size) {
    Node* n = parent.AddChild(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetPivot({0.5f, 0.5f});
    n->SetPosition(pos);
    n->SetSize(size);
    return n;
}

// A child placed by canvas coordinates inside a parent that covers the whole canvas.
Node* Placed(Node& parent, const std::string& name, Vec2 canvasPos, Vec2 size) {
    Node* n = parent.AddChild(name);
    n->SetAnchors({0, 0}, {0, 0});
    n->SetPivot({0.5f, 0.5f});
    n->SetPosition(canvasPos);
    n->SetSize(size);
    return n;
}

Node* FullScreen(Node& parent, const std::string& name) {
    Node* n = parent.AddChild(name);
    n->Stretch(0);
    return n;
}

Image* AddImage(Node& n, eng::SpriteRef sprite, Color color = Color::White(), bool hits = false) {
    auto* img = n.AddComponent<Image>(std::move(sprite), color);
    img->raycastTarget = hits;
    return img;
}

Text* AddText(Node& n, const std::string& text, float size, Color color, bool bold = false,
              TextAnchor align = TextAnchor::MiddleCenter) {
    auto* t = n.AddComponent<Text>(text, size, color);
    t->bold = bold;
    t->alignment = align;
    t->wrap = false;
    t->bestFit = true;
    return t;
}

// ---- animation clips ----

AnimationTrack Track(AnimProperty property, std::vector<eng::Keyframe> keys, std::string path = {}) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.keys = std::move(keys);
    return t;
}

ClipRef Clip(const std::string& name, float length, bool loop, std::vector<AnimationTrack> tracks,
             std::function<void(Node&, float)> custom = nullptr) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->tracks = std::move(tracks);
    clip->custom = std::move(custom);
    return clip;
}

const ClipRef& HighlightClip() {
    static const ClipRef clip = Clip(PartOfBoard::kHighlightState, 1.2f, true,
                                     {Track(AnimProperty::Alpha, {{0, 0.35f}, {0.6f, 1.0f}, {1.2f, 0.35f}})});
    return clip;
}
const ClipRef& IdleClip() {
    static const ClipRef clip =
        Clip(PartOfBoard::kIdleState, 0.1f, false, {Track(AnimProperty::Alpha, {{0, 0}})});
    return clip;
}
const ClipRef& GlowClip() {
    static const ClipRef clip = Clip("turnGlow", 1.0f, true,
                                     {Track(AnimProperty::Scale, {{0, 1.0f}, {0.5f, 1.07f}, {1.0f, 1.0f}}),
                                      Track(AnimProperty::Alpha, {{0, 0.65f}, {0.5f, 1.0f}, {1.0f, 0.65f}})});
    return clip;
}
const ClipRef& RingPulseClip() {
    static const ClipRef clip = Clip("offer", 0.8f, true,
                                     {Track(AnimProperty::Scale, {{0, 0.92f}, {0.4f, 1.14f}, {0.8f, 0.92f}}),
                                      Track(AnimProperty::Alpha, {{0, 1.0f}, {0.4f, 0.6f}, {0.8f, 1.0f}})});
    return clip;
}
const ClipRef& BurstClip() {
    static const ClipRef clip = Clip("burst", PlayerData::kStarBurstTime, false,
                                     {Track(AnimProperty::Scale, {{0, 0.2f}, {0.35f, 1.3f}, {0.6f, 1.0f}}),
                                      Track(AnimProperty::RotationZ, {{0, 0}, {1.2f, 72}}),
                                      Track(AnimProperty::Alpha, {{0, 1}, {0.8f, 1}, {1.2f, 0}})});
    return clip;
}
ClipRef BobClip(float baseY, float direction) {
    return Clip("bob", 0.8f, true,
                {Track(AnimProperty::PositionY, {{0, baseY}, {0.4f, baseY + 8 * direction}, {0.8f, baseY}})});
}

// ---- the board ----

struct BoardParts {
    Node* board = nullptr;
    Node* squares = nullptr;
    Node* pawns = nullptr;  // pawnsNewParent
    Node* slots = nullptr;
    PathManager* pathManager = nullptr;
};

PathElement* MakeSquare(Node& parent, const std::string& name, GridCell cell) {
    Node* n = Centred(parent, name, BoardLayout::CellCentre(cell, BoardArt::kBoardSize), {kCell, kCell});
    return n->AddComponent<PathElement>();
}

void BuildSquares(BoardParts& parts) {
    const BoardLayout& layout = BoardLayout::Standard();
    PathManager* pm = parts.pathManager;
    for (int i = 0; i < BoardLayout::kRingLength; ++i) {
        const RingSquare& sq = layout.Ring()[i];
        PathElement* pe = MakeSquare(*parts.squares, "R" + std::to_string(i), sq.cell);
        pe->type = sq.type;
        pe->stared = sq.stared;
        pe->startPointOf = sq.startPointOf;
        pm->path.push_back(pe);
    }
    static const char* names[4] = {"TR", "TL", "BR", "BL"};
    for (int q = 0; q < 4; ++q) {
        PathType quarter = PathType(q);
        std::vector<PathElement*> column;
        const auto& cells = layout.Home(quarter);
        for (int i = 0; i < BoardLayout::kHomeLength; ++i) {
            PathElement* pe =
                MakeSquare(*parts.squares, std::string("H") + names[q] + std::to_string(i), cells[i]);
            pe->type = ElementType::home;
            pe->isHome = i + 1 == BoardLayout::kHomeLength;
            column.push_back(pe);
        }
        switch (quarter) {
            case PathType::topRight:
                pm->topRightHome = column;
                break;
            case PathType::topLeft:
                pm->topLeftHome = column;
                break;
            case PathType::bottomRight:
                pm->bottomRightHome = column;
                break;
            default:
                pm->bottomLeftHome = column;
                break;
        }
    }
}

PawnControl* BuildPawn(Node& pawnsParent, int colour, int k) {
    const BoardArt& art = BoardArt::Get();
    Vec2 offset = BoardLayout::YardSlotOffset(k) * kCell;
    Node* n =
        Centred(pawnsParent, "Pawn" + std::to_string(k), offset, {BoardArt::kPawnSize, BoardArt::kPawnSize});
    Image* tapArea = AddImage(*n, nullptr, Color::Clear(), false);
    Image* picture = AddImage(*n, art.pawn[colour], Color::White(), false);
    auto* button = n->AddComponent<Button>();
    auto* pawn = n->AddComponent<PawnControl>();
    pawn->imgButton = tapArea;
    pawn->imgPawn = picture;
    pawn->button = button;
    button->interactable = false;
    button->AddListener([pawn] { pawn->MovePawn(); });

    Node* ring = Centred(*n, "Highlight", {0, -2}, {BoardArt::kPawnSize * 1.5f, BoardArt::kPawnSize * 1.5f});
    AddImage(*ring, art.pawnRing);
    auto* pulse = ring->AddComponent<eng::Animation>();
    pulse->AddClip(RingPulseClip());
    pulse->playAutomatically = true;
    ring->SetActive(false);
    pawn->highlightAnim = ring;

    Node* star = Centred(*n, "Star", {0, 0}, {BoardArt::kPawnSize * 1.6f, BoardArt::kPawnSize * 1.6f});
    AddImage(*star, art.pawnStar);
    pawn->StarAnim = star->AddComponent<eng::Animation>();
    pawn->StarAnim->AddClip(BurstClip());
    star->SetActive(false);
    return pawn;
}

PartOfBoard* BuildQuarter(Node& board, int colour) {
    const BoardArt& art = BoardArt::Get();
    static const char* names[4] = {"Yellow", "Blue", "Red", "Green"};
    Node* q = Centred(board, std::string("Quarter") + names[colour], {0, 0},
                      {BoardArt::kBoardSize, BoardArt::kBoardSize});
    auto* part = q->AddComponent<PartOfBoard>();
    part->colorIndex = colour;
    part->initialAngle = 90;

    // the art is drawn where the top-left quarter sits; turning the node moves it to its corner
    const Rect& r = art.quarterRect;
    Node* artNode = Centred(*q, "Art", {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {r.w, r.h});
    AddImage(*artNode, art.quarter[colour]);

    const Rect& g = art.yardGlowRect;
    Node* glow = Centred(*q, "Highlight", {g.x + g.w * 0.5f, g.y + g.h * 0.5f}, {g.w, g.h});
    AddImage(*glow, art.yardGlow[colour], Color(255, 255, 255, 0));
    auto* animator = glow->AddComponent<eng::Animator>();
    animator->AddState(PartOfBoard::kIdleState, IdleClip());
    animator->AddState(PartOfBoard::kHighlightState, HighlightClip());
    part->highlightPart = artNode;
    part->highlightPartobj = animator;

    Vec2 yard = BoardLayout::GridToBoard(BoardLayout::YardCentre(PathType::topLeft), BoardArt::kBoardSize);
    float yardSize = BoardLayout::kYardCells * kCell;
    Node* left = Centred(*q, "PlayerLeft", yard, {yardSize, yardSize});
    part->PlayerLeftImage = AddImage(*left, art.playerLeft);
    left->SetActive(false);

    Node* pawnsParent = Centred(*q, "Pawns", yard, {yardSize, yardSize});
    part->pawnsParent = pawnsParent;
    for (int k = 0; k < 4; ++k) part->pawns.push_back(BuildPawn(*pawnsParent, colour, k));

    // the badge's resting place (-57, 153) from this anchor is the yard centre
    Node* anchor = Centred(*q, "BadgeAnchor", {yard.x + 57, yard.y - 153}, {0, 0});
    Node* badge = Centred(*anchor, "WinnerPosition", {-57, 153},
                          {BoardArt::kBadgeSize * 1.4f, BoardArt::kBadgeSize * 1.4f});
    part->WinnerPosition = AddImage(*badge, art.rankBadge[0]);
    part->WinnerPosition->preserveAspect = true;
    badge->SetActive(false);

    part->SetPartAtPosition(colour);
    return part;
}

BoardParts BuildBoard(Node& screen, std::vector<PartOfBoard*>& quarters) {
    const BoardArt& art = BoardArt::Get();
    BoardParts parts;
    parts.board = Placed(screen, "Board", {360, kBoardCentreY}, {BoardArt::kBoardSize, BoardArt::kBoardSize});
    Node* card = Centred(*parts.board, "Card", {0, 0}, {BoardArt::kBoardSize, BoardArt::kBoardSize});
    for (size_t i = 0; i < art.boardPieces.size(); ++i) {
        const BoardArt::Piece& piece = art.boardPieces[i];
        Node* n = Centred(*card, "Piece" + std::to_string(i),
                          {piece.rect.x + piece.rect.w * 0.5f, piece.rect.y + piece.rect.h * 0.5f},
                          {piece.rect.w, piece.rect.h});
        AddImage(*n, piece.sprite);
    }
    for (int c = 0; c < 4; ++c) quarters.push_back(BuildQuarter(*parts.board, c));
    parts.squares = FullScreen(*parts.board, "Squares");
    parts.pathManager = parts.board->AddComponent<PathManager>();
    BuildSquares(parts);
    parts.pawns = FullScreen(*parts.board, "PlayingPawns");
    // yard slots of each seat's corner; the container stays hidden, only positions are read
    parts.slots = FullScreen(*parts.board, "YardSlots");
    parts.slots->SetActive(false);
    return parts;
}

// ---- seats ----

PathType CornerOf(int position) {
    static const PathType corners[4] = {PathType::bottomLeft, PathType::topLeft, PathType::topRight,
                                        PathType::bottomRight};
    return corners[position & 3];
}

struct SeatGeometry {
    bool top, left;
    float rowY, arrowY, labelY, avatarX, dieX, debugX;
};

SeatGeometry SeatAt(int position) {
    SeatGeometry g;
    g.top = position == 1 || position == 2;
    g.left = position == 0 || position == 1;
    g.rowY = g.top ? 1016 : 150;
    g.arrowY = g.top ? 946 : 220;
    g.labelY = g.top ? 1098 : 68;
    g.avatarX = g.left ? 96 : 720 - 96;
    g.dieX = g.left ? 216 : 720 - 216;
    g.debugX = g.left ? 232 : 720 - 232;
    return g;
}

Node* BuildDebugPanel(Node& seatNode, DiceController* die, const SeatGeometry& g) {
    Node* panel = Placed(seatNode, "DiceDebug", {g.debugX, g.labelY}, {124, 44});
    panel->SetActive(false);
    Node* box = Centred(*panel, "DebugMode", {-40, 0}, {44, 44});
    AddImage(*box, art::RoundedRect(10), Color::Hex(0xF3F4F6), true)->type = Image::Type::Sliced;
    auto* toggle = box->AddComponent<eng::Toggle>();
    Node* check = Centred(*box, "Check", {0, 0}, {30, 30});
    AddImage(*check, art::IconSprite(art::Icon::Check), theme::kSuccess);
    toggle->graphic = check;
    check->SetActive(false);

    Node* field = Centred(*panel, "DiceNumber", {28, 0}, {76, 44});
    AddImage(*field, art::RoundedRect(10), Color::Hex(0xF3F4F6), true)->type = Image::Type::Sliced;
    auto* input = field->AddComponent<eng::InputField>();
    input->contentType = eng::InputField::ContentType::Digits;
    input->characterLimit = 5;
    Node* text = Centred(*field, "Text", {0, 0}, {64, 40});
    input->textComponent = AddText(*text, "", theme::kCaption, theme::kTextOnLight, true);
    Node* hint = Centred(*field, "Placeholder", {0, 0}, {64, 40});
    input->placeholder = AddText(*hint, "1-6", theme::kCaption, theme::kTextOnLightSecondary);

    die->debugParent = panel;
    die->debugMode = toggle;
    die->diceNumber = input;
    return panel;
}

PlayerData* BuildSeat(Node& screen, int k, Node& slots) {
    const BoardArt& art = BoardArt::Get();
    SeatGeometry g = SeatAt(k);
    Node* seatNode = FullScreen(screen, "Seat" + std::to_string(k));
    auto* seat = seatNode->AddComponent<PlayerData>();
    seat->gamePathType = CornerOf(k);

    // a soft panel behind the avatar and the die
    Node* backdrop = Placed(*seatNode, "Panel", {(g.avatarX + g.dieX) * 0.5f, g.rowY}, {260, 128});
    AddImage(*backdrop, art::RoundedRect(theme::kPanelRadius), theme::kPanel)->type = Image::Type::Sliced;

    Node* glow = Placed(*seatNode, "TurnGlow", {g.avatarX, g.rowY},
                        {BoardArt::kAvatarSize + 44, BoardArt::kAvatarSize + 44});
    AddImage(*glow, art.glowRing);
    seat->ProfileHighlightAnim = glow->AddComponent<eng::Animation>();
    seat->ProfileHighlightAnim->AddClip(GlowClip());
    glow->SetActive(false);

    Node* avatar =
        Placed(*seatNode, "Avatar", {g.avatarX, g.rowY}, {BoardArt::kAvatarSize, BoardArt::kAvatarSize});
    seat->playerProfilePicture = AddImage(*avatar, art.avatar[k]);
    seat->defaultUserSprite = art.avatar[k];

    Node* ring = Placed(*seatNode, "TurnRing", {g.avatarX, g.rowY},
                        {BoardArt::kAvatarSize + 20, BoardArt::kAvatarSize + 20});
    Image* fill = AddImage(*ring, art.turnRing);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = Image::Origin::Top;
    fill->SetFillAmount(0);
    seat->turnTimer = ring->AddComponent<TurnTimer>();
    seat->turnTimer->imageToFill = fill;

    Node* name = Placed(*seatNode, "Name", {g.avatarX + (g.left ? 6 : -6), g.labelY}, {150, 34});
    seat->txtPlayerName = AddText(*name, "", theme::kCaption + 2, theme::kTextOnDark, true,
                                  g.left ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
    name->SetPosition({g.avatarX + (g.left ? 69 : -69), g.labelY});

    Node* dieNode = Placed(*seatNode, "Die", {g.dieX, g.rowY}, {BoardArt::kDieSize, BoardArt::kDieSize});
    AddImage(*dieNode, art.diceNeutral, Color::White(), true)->preserveAspect = true;
    auto* dieButton = dieNode->AddComponent<Button>();
    dieButton->pressFeedback = true;
    dieButton->interactable = false;
    auto* die = dieNode->AddComponent<DiceController>();
    die->button = dieButton;
    die->animationSprites = art.diceRolling;
    die->DefaultSprite = art.diceNeutral;
    dieButton->AddListener([die] { die->RollDice(); });
    seat->die = die;
    BuildDebugPanel(*seatNode, die, g);

    Node* arrow = Placed(*seatNode, "Arrow", {g.dieX, g.arrowY}, {36, 40});
    AddImage(*arrow, art.arrow);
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
    burst->SetActive(false);

    // the yard slots of this seat's corner, in board units
    Vec2 yard = BoardLayout::GridToBoard(BoardLayout::YardCentre(seat->gamePathType), BoardArt::kBoardSize);
    for (int s = 0; s < 4; ++s) {
        Vec2 p = yard + BoardLayout::YardSlotOffset(s) * kCell;
        seat->pawnsInitPos.push_back(
            Centred(slots, "Seat" + std::to_string(k) + "Slot" + std::to_string(s), p, {1, 1}));
    }
    seatNode->SetActive(false);
    return seat;
}

// ---- start animation and result screen ----

eng::Animation* BuildStartAnimation(Node& screen) {
    const BoardArt& art = BoardArt::Get();
    Node* root = FullScreen(screen, "StartAnimation");
    Node* scrim = FullScreen(*root, "Scrim");
    AddImage(*scrim, nullptr, Color(0, 0, 0, 0), true);
    Node* sun = Centred(*root, "Sun", {0, 0}, {640, 640});
    AddImage(*sun, art.sunburst);
    Node* title = Centred(*root, "Title", {0, 0}, {640, 120});
    Text* text = AddText(*title, "Get Ready!", theme::kBigNumber, theme::kGoldLight, true);
    auto* wheel = sun->AddComponent<RotateWheel>();
    wheel->rotation = {0, 0, 36};
    wheel->plr = title;
    std::vector<AnimationTrack> tracks{
        Track(AnimProperty::Alpha, {{0, 0}, {0.3f, 0.6f}, {3.1f, 0.6f}, {3.5f, 0}}, "Scrim"),
        Track(AnimProperty::Scale, {{0, 0.3f}, {0.5f, 1.0f}}, "Sun"),
        Track(AnimProperty::Alpha, {{0, 0}, {0.4f, 1}, {3.1f, 1}, {3.5f, 0}}, "Title"),
    };
    auto clip = Clip("GameStart", float(GamePlayController::kStartAnimationTime), false, std::move(tracks),
                     [text](Node&, float t) {
                         const char* want = t < 2.4f ? "Get Ready!" : "GO!";
                         if (text->GetText() != want) text->SetText(want);
                     });
    auto* anim = root->AddComponent<eng::Animation>();
    anim->AddClip(std::move(clip));
    root->SetActive(false);
    return anim;
}

GameResultScreen* BuildResultScreen(Node& screen) {
    const BoardArt& art = BoardArt::Get();
    Node* root = FullScreen(screen, "ResultScreen");
    auto* result = root->AddComponent<GameResultScreen>();
    Node* scrim = FullScreen(*root, "Scrim");
    AddImage(*scrim, nullptr, theme::kScrim, true);

    Node* card = widgets::MakeCard(*root, {600, 860}, true);
    card->SetName("Container");
    card->AddComponent<widgets::PopIn>();
    result->container = card;
    Node* trophy = Centred(*card, "Trophy", {0, 330}, {150, 150});
    AddImage(*trophy, art.trophy);
    Node* title = Centred(*card, "Title", {0, 220}, {520, 60});
    AddText(*title, "Match Over", theme::kTitle, theme::kTextOnLight, true);

    Node* offline = Centred(*card, "Offline", {0, -20}, {520, 420});
    for (int k = 0; k < 4; ++k) {
        Node* row = Centred(*offline, "Row" + std::to_string(k), {0, 150 - 100.0f * k}, {520, 88});
        Node* badge = Centred(*row, "Badge", {-200, 0}, {80, 80});
        AddImage(*badge, art.rankBadge[k])->preserveAspect = true;
        Node* label = Centred(*row, "Name", {50, 0}, {380, 60});
        AddText(*label, "", theme::kSection, theme::kTextOnLight, true, TextAnchor::MiddleLeft);
        result->players.push_back(row);
    }
    result->offlineGameResult = offline;

    Node* online = Centred(*card, "Online", {0, -20}, {520, 420});
    AddText(*Centred(*online, "Text", {0, 0}, {520, 80}), "Well played!", theme::kSection,
            theme::kTextOnLight, true);
    online->SetActive(false);
    result->onlineGameResult = online;

    widgets::ButtonParts home = widgets::MakePrimaryButton(*card, "Back to Menu", 420);
    home.node->SetName("BackToMenu");
    home.node->SetPosition({0, -340});
    home.button->AddListener([result] { result->BackToMenuScreen(); });

    Node* lose = widgets::MakeCard(*root, {600, 480}, true);
    lose->SetName("LoseScreen");
    AddText(*Centred(*lose, "Text", {0, 90}, {520, 80}), "Better luck next time", theme::kSection,
            theme::kTextOnLight, true);
    widgets::ButtonParts back = widgets::MakePrimaryButton(*lose, "Back to Menu", 420);
    back.node->SetPosition({0, -120});
    back.button->AddListener([result] { result->BackToMenuScreen(); });
    lose->SetActive(false);
    result->loseScreen = lose;

    root->SetActive(false);
    return result;
}

}  // namespace

GameController* BuildLocalGameScreen(Node& screenRoot) {
    const BoardArt& art = BoardArt::Get();
    Node* screen = FullScreen(screenRoot, "LocalGameScreen");
    screen->SetActive(false);
    auto* controller = screen->AddComponent<GameController>();
    widgets::MakeBackground(*screen);

    widgets::TitleBar bar = widgets::MakeTitleBar(
        *screen, "Pass & Play",
        [] {
            if (MenuScreen* menu = MonoTemplate::GetMenuScreen())
                MyExtension::Open(menu);
            else
                platform::Log::Warning("LocalGameScreen: no menu screen to open");
        },
        false, art::Icon::Menu);
    bar.back.node->SetName("MenuButton");
    // five taps on the title open the dice debug panel on test builds
    Node& titleNode = bar.title->GetNode();
    AddImage(titleNode, nullptr, Color::Clear(), true);
    titleNode.AddComponent<Button>()->AddListener([controller] { controller->OnTurnOnDebugMode(); });

    BoardParts board = BuildBoard(*screen, controller->boardParts);
    controller->pathManager = board.pathManager;
    controller->pawnsNewParent = board.pawns;

    for (int k = 0; k < 4; ++k) controller->idealPlayers.push_back(BuildSeat(*screen, k, *board.slots));

    Node* engineNode = screen->AddChild("TurnEngine");
    engineNode->SetActive(false);
    controller->gamePlayController = engineNode->AddComponent<GamePlayController>();

    controller->gameStartAnim = BuildStartAnimation(*screen);
    controller->resultScreen = BuildResultScreen(*screen);

    for (int f = 0; f < 6; ++f) controller->diceValueSprite.push_back(art.diceFace[f]);
    controller->defaultDice = art.diceNeutral;
    controller->diceDefaultImage = art.diceNeutral;
    for (int r = 0; r < 4; ++r) controller->winnerPosition.push_back(art.rankBadge[r]);
    for (int c = 0; c < 4; ++c) controller->colourAvatars.push_back(art.avatar[c]);
    return controller;
}

LocalGamePlayPanel* BuildLocalGamePlayPanel(Node& screenRoot) {
    const BoardArt& art = BoardArt::Get();
    Node* root = FullScreen(screenRoot, "LocalGamePlayPanel");
    root->SetActive(false);
    auto* panel = root->AddComponent<LocalGamePlayPanel>();
    widgets::MakeBackground(*root);
    widgets::TitleBar bar = widgets::MakeTitleBar(
        *root, "Pass & Play", [panel] { panel->CloseButtonTap(); }, false, art::Icon::Close);
    bar.back.node->SetName("CloseButton");

    Node* card = widgets::MakeCard(*root, {640, 900}, true);
    card->SetPosition({0, -40});

    Node* countTitle = Centred(*card, "PlayersTitle", {0, 380}, {560, 44});
    AddText(*countTitle, "Number of players", theme::kSection, theme::kTextOnLight, true);
    panel->activeButtonSprite = art::GoldPill();
    panel->normalButtonSprite = art.countPill;
    for (int k = 0; k < 3; ++k) {
        int count = k + 2;
        Node* b = Centred(*card, "Count" + std::to_string(count), {-180.0f + 180.0f * k, 300}, {150, 80});
        Image* img = AddImage(*b, panel->normalButtonSprite, Color::White(), true);
        img->type = Image::Type::Sliced;
        auto* button = b->AddComponent<widgets::ThemedButton>();
        button->AddListener([panel, count] { panel->SetPlayerCount(count); });
        AddText(*Centred(*b, "Label", {0, 2}, {120, 60}), std::to_string(count), theme::kSection,
                theme::kTextOnLight, true);
        panel->imgPlayerCountButton.push_back(img);
    }

    Node* namesTitle = Centred(*card, "NamesTitle", {0, 210}, {560, 44});
    AddText(*namesTitle, "Players", theme::kSection, theme::kTextOnLight, true);
    for (int c = 0; c < 4; ++c) panel->playerColors.push_back(art.pawn[c]);
    panel->colorForError = {Color::Hex(0xD99A00), Color::Hex(0x1E88E5), Color::Hex(0xE53935),
                            Color::Hex(0x2E9E44)};

    // the colour picker: four swatches in a small popup
    widgets::PopupParts picker = widgets::MakePopupCard(*root, {560, 300}, "ColorPicker");
    panel->selector = picker.root;
    AddText(*Centred(*picker.card, "Title", {0, 90}, {480, 50}), "Choose a colour", theme::kSection,
            theme::kTextOnLight, true);
    Node* pickerRoot = picker.root;
    picker.scrim->GetNode().AddComponent<Button>()->AddListener(
        [pickerRoot] { pickerRoot->SetActive(false); });
    for (int c = 0; c < 4; ++c) {
        Node* sw = Centred(*picker.card, "Swatch" + std::to_string(c), {-180.0f + 120.0f * c, -30}, {96, 96});
        AddImage(*sw, art.pawn[c], Color::White(), true);
        auto* button = sw->AddComponent<widgets::ThemedButton>();
        button->AddListener([panel, pickerRoot, c] {
            panel->SetPlayerColors(c);
            pickerRoot->SetActive(false);
        });
    }

    for (int k = 0; k < 4; ++k) {
        PlayerDetail row;
        row.mainObj = Centred(*card, "Player" + std::to_string(k), {0, 120.0f - 104.0f * k}, {560, 88});
        Node* colour = Centred(*row.mainObj, "ColorButton", {-236, 0}, {80, 80});
        AddImage(*colour, art.pawn[k], Color::White(), true)->preserveAspect = true;
        row.colorButton = colour->AddComponent<widgets::ThemedButton>();
        row.colorButton->AddListener([panel, pickerRoot, k] {
            panel->SelectColor(k);
            pickerRoot->SetActive(true);
            pickerRoot->SetAsLastSibling();
        });
        widgets::InputParts input =
            widgets::MakeInputField(*row.mainObj, "Player " + std::to_string(k + 1) + " name",
                                    eng::InputField::ContentType::Standard, 440);
        input.node->SetName("NameInput");
        input.node->SetPosition({44, 0});
        input.field->characterLimit = 16;
        row.playerNameInput = input.field;
        panel->goPlayerDetails.push_back(row);
    }

    widgets::ButtonParts start = widgets::MakePrimaryButton(*card, "Start", 420);
    start.node->SetName("StartButton");
    start.node->SetPosition({0, -360});
    start.button->AddListener([panel] { panel->OpenGameScene(); });
    return panel;
}

}  // namespace qirova
