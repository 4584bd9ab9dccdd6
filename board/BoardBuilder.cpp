/*
 * Builds the node tree of the board and of the opening overlay, and wires the components on it to
 * each other. BuildBoard lays down the card pieces, has BuildQuarter make each colour with its
 * pawns through BuildPawn, then fills the PathManager with squares. Pictures come from the one
 * shared BoardArt. Motion is described by clips put together from Track and Clip, most of them
 * built once and shared. Highlights, bursts, badges and the overlay start hidden or fully
 * transparent, so a fresh board shows none of them. CornerOf, SeatAt and BuildYardSlots supply the
 * positions that depend on where a player sits.
 */
#include "board/BoardBuilder.h"

#include <memory>
#include <string>

#include "board/GamePlayController.h"
#include "board/PartOfBoard.h"
#include "board/PathElement.h"
#include "board/PathManager.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "board/RotateWheel.h"
#include "engine/Button.h"
#include "shell/Theme.h"

namespace qirova::board_builder {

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

namespace {

// The first and last alpha keys are both 0.35, so the loop restarts without a visible jump. The
// static clip is shared by the four quarters' animators.
const ClipRef& HighlightClip() {
    static const ClipRef clip = Clip(PartOfBoard::kHighlightState, 1.2f, true,
                                     {Track(AnimProperty::Alpha, {{0, 0.35f}, {0.6f, 1.0f}, {1.2f, 0.35f}})});
    return clip;
}
// A single key at alpha 0 keeps the glow invisible for as long as the animator rests in this
// state.
const ClipRef& IdleClip() {
    static const ClipRef clip =
        Clip(PartOfBoard::kIdleState, 0.1f, false, {Track(AnimProperty::Alpha, {{0, 0}})});
    return clip;
}
// Scale and alpha run against each other: at 0.4 s the ring is largest (1.14) and faintest (0.6).
// Both tracks end on their starting values to keep the loop smooth.
const ClipRef& RingPulseClip() {
    static const ClipRef clip = Clip("offer", 0.8f, true,
                                     {Track(AnimProperty::Scale, {{0, 0.92f}, {0.4f, 1.14f}, {0.8f, 0.92f}}),
                                      Track(AnimProperty::Alpha, {{0, 1.0f}, {0.4f, 0.6f}, {0.8f, 1.0f}})});
    return clip;
}
PathElement* MakeSquare(Node& parent, const std::string& name, GridCell cell) {
    Node* n = Centred(parent, name, BoardLayout::CellCentre(cell, BoardArt::kBoardSize), {kCell, kCell});
    return n->AddComponent<PathElement>();
}

void BuildSquares(BoardParts& parts) {
    const BoardLayout& layout = BoardLayout::Standard();
    PathManager* pm = parts.pathManager;
    // Squares are appended in ring order, so an index into `path` is also the index into the
    // layout's ring and the number in the node's name.
    for (int i = 0; i < BoardLayout::kRingLength; ++i) {
        const RingSquare& sq = layout.Ring()[i];
        PathElement* pe = MakeSquare(*parts.squares, "R" + std::to_string(i), sq.cell);
        pe->type = sq.type;
        pe->stared = sq.stared;
        pe->startPointOf = sq.startPointOf;
        pm->path.push_back(pe);
    }
    // The same number q picks the name and is cast to PathType, so this table has to follow the
    // order of the enum's values.
    static const char* names[4] = {"TR", "TL", "BR", "BL"};
    for (int q = 0; q < 4; ++q) {
        PathType quarter = PathType(q);
        std::vector<PathElement*> column;
        const auto& cells = layout.Home(quarter);
        for (int i = 0; i < BoardLayout::kHomeLength; ++i) {
            PathElement* pe =
                MakeSquare(*parts.squares, std::string("H") + names[q] + std::to_string(i), cells[i]);
            pe->type = ElementType::home;
            // Only the last cell of a column is the goal: in a column of six, i = 5 would set the
            // flag and 0 to 4 would not.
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
            // With q limited to 0..3, only bottomLeft reaches the default branch.
            default:
                pm->bottomLeftHome = column;
                break;
        }
    }
}

}  // namespace

// ---- node helpers ----

Image* AddImage(Node& n, eng::SpriteRef sprite, Color color, bool hits) {
    // The sprite may be null: pawn tap areas and the start scrim pass nullptr and rely on the
    // colour alone.
    auto* img = n.AddComponent<Image>(std::move(sprite), color);
    img->raycastTarget = hits;
    return img;
}

Text* AddText(Node& n, const std::string& text, float size, Color color, bool bold, TextAnchor align) {
    auto* t = n.AddComponent<Text>(text, size, color);
    t->bold = bold;
    t->alignment = align;
    t->wrap = false;
    t->bestFit = true;
    return t;
}

// ---- animation clips ----

AnimationTrack Track(AnimProperty property, std::vector<eng::Keyframe> keys, std::string path) {
    AnimationTrack t;
    t.path = std::move(path);
    t.property = property;
    t.keys = std::move(keys);
    return t;
}

// `custom` is for changes that keyframes can't express; it gets the node and the clip time, as the
// start animation's text switch shows. The result is a shared pointer, so several animations can
// hold one clip.
ClipRef Clip(const std::string& name, float length, bool loop, std::vector<AnimationTrack> tracks,
             std::function<void(Node&, float)> custom) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    clip->tracks = std::move(tracks);
    clip->custom = std::move(custom);
    return clip;
}

const ClipRef& GlowClip() {
    static const ClipRef clip = Clip("turnGlow", 1.0f, true,
                                     {Track(AnimProperty::Scale, {{0, 1.0f}, {0.5f, 1.07f}, {1.0f, 1.0f}}),
                                      Track(AnimProperty::Alpha, {{0, 0.65f}, {0.5f, 1.0f}, {1.0f, 0.65f}})});
    return clip;
}
// The burst overshoots to 1.3 before settling at 1.0, turns 72 degrees and fades from 0.8 s on.
// Its last keys lie at 1.2 s, so a shorter kStarBurstTime would cut the fade off.
const ClipRef& BurstClip() {
    static const ClipRef clip = Clip("burst", PlayerData::kStarBurstTime, false,
                                     {Track(AnimProperty::Scale, {{0, 0.2f}, {0.35f, 1.3f}, {0.6f, 1.0f}}),
                                      Track(AnimProperty::RotationZ, {{0, 0}, {1.2f, 72}}),
                                      Track(AnimProperty::Alpha, {{0, 1}, {0.8f, 1}, {1.2f, 0}})});
    return clip;
}
// Makes a new clip per call because the keys contain the caller's height. With baseY 946 and
// direction 1 the peak is 954; with 220 and -1 it is 212.
ClipRef BobClip(float baseY, float direction) {
    return Clip("bob", 0.8f, true,
                {Track(AnimProperty::PositionY, {{0, baseY}, {0.4f, baseY + 8 * direction}, {0.8f, baseY}})});
}

// ---- the board ----

PawnControl* BuildPawn(Node& pawnsParent, int colour, int k) {
    const BoardArt& art = BoardArt::Get();
    Vec2 offset = BoardLayout::YardSlotOffset(k) * kCell;
    Node* n =
        Centred(pawnsParent, "Pawn" + std::to_string(k), offset, {BoardArt::kPawnSize, BoardArt::kPawnSize});
    // Two images share the pawn's node: a transparent one handed over as imgButton and the visible
    // picture. Both start with hits off and the button starts non-interactable, so a new pawn
    // ignores taps until that is changed.
    Image* tapArea = AddImage(*n, nullptr, Color::Clear(), false);
    Image* picture = AddImage(*n, art.pawn[colour], Color::White(), false);
    auto* button = n->AddComponent<Button>();
    auto* pawn = n->AddComponent<PawnControl>();
    pawn->imgButton = tapArea;
    pawn->imgPawn = picture;
    pawn->button = button;
    button->interactable = false;
    // The lambda holds a raw pointer; the pawn sits on the same node as the button that calls it.
    button->AddListener([pawn] { pawn->MovePawn(); });

    // 44 * 1.5 makes the ring 66 units wide, so it shows around the pawn.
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
    // Centred takes a middle point while the rect stores its lower corner, hence the half sizes: a
    // rect from x = -340 with width 340 is centred at -170.
    Node* artNode = Centred(*q, "Art", {r.x + r.w * 0.5f, r.y + r.h * 0.5f}, {r.w, r.h});
    AddImage(*artNode, art.quarter[colour]);

    const Rect& g = art.yardGlowRect;
    Node* glow = Centred(*q, "Highlight", {g.x + g.w * 0.5f, g.y + g.h * 0.5f}, {g.w, g.h});
    // White at alpha 0 keeps the glow unseen even before the animator applies its first state.
    AddImage(*glow, art.yardGlow[colour], Color(255, 255, 255, 0));
    auto* animator = glow->AddComponent<eng::Animator>();
    animator->AddState(PartOfBoard::kIdleState, IdleClip());
    animator->AddState(PartOfBoard::kHighlightState, HighlightClip());
    // The two similarly named fields point at different nodes: highlightPart is the quarter's art,
    // highlightPartobj the animator on the glow.
    part->highlightPart = artNode;
    part->highlightPartobj = animator;

    // The top-left yard is used for every colour, because all children are laid out in the
    // unrotated quarter and turn with its node.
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
    // The offset cancels the anchor's: yard.x + 57 - 57 and yard.y - 153 + 153 give the yard
    // centre again.
    Node* badge = Centred(*anchor, "WinnerPosition", {-57, 153},
                          {BoardArt::kBadgeSize * 1.4f, BoardArt::kBadgeSize * 1.4f});
    part->WinnerPosition = AddImage(*badge, art.rankBadge[0]);
    part->WinnerPosition->preserveAspect = true;
    badge->SetActive(false);

    // The colour index doubles as the first position, so the four quarters start with four
    // different ones.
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
    // Quarters are appended in colour order and the vector isn't cleared, so it must come in empty
    // for its index to equal the colour.
    for (int c = 0; c < 4; ++c) quarters.push_back(BuildQuarter(*parts.board, c));
    parts.squares = FullScreen(*parts.board, "Squares");
    parts.pathManager = parts.board->AddComponent<PathManager>();
    // Needs both `squares` and `pathManager` set, since it dereferences them at once.
    BuildSquares(parts);
    parts.pawns = FullScreen(*parts.board, "PlayingPawns");
    // yard slots of each seat's corner; the container stays hidden, only positions are read
    parts.slots = FullScreen(*parts.board, "YardSlots");
    parts.slots->SetActive(false);
    return parts;
}

// ---- seats ----

PathType CornerOf(int position) {
    // Positions run clockwise from the bottom left. The mask wraps other numbers into 0..3, so 4
    // gives bottomLeft again.
    static const PathType corners[4] = {PathType::bottomLeft, PathType::topLeft, PathType::topRight,
                                        PathType::bottomRight};
    return corners[position & 3];
}

// Uses the numbering of CornerOf but doesn't wrap, so pass 0..3.
SeatGeometry SeatAt(int position) {
    SeatGeometry g;
    g.top = position == 1 || position == 2;
    g.left = position == 0 || position == 1;
    // Each top and bottom pair adds up to 1166, which mirrors the rows about y = 583. Changing one
    // value alone breaks the symmetry.
    g.rowY = g.top ? 1016 : 150;
    g.arrowY = g.top ? 946 : 220;
    g.labelY = g.top ? 1098 : 68;
    // Right-hand seats mirror the left ones across a width of 720: the avatar at 96 becomes 624,
    // the die at 216 becomes 504.
    g.avatarX = g.left ? 96 : 720 - 96;
    g.dieX = g.left ? 216 : 720 - 216;
    g.debugX = g.left ? 232 : 720 - 232;
    return g;
}

std::vector<Node*> BuildYardSlots(Node& slots, int seat, PathType corner) {
    std::vector<Node*> out;
    Vec2 yard = BoardLayout::GridToBoard(BoardLayout::YardCentre(corner), BoardArt::kBoardSize);
    for (int s = 0; s < 4; ++s) {
        // The offset is added unturned, so slot s has the same place within each corner's yard.
        // The seat number goes only into the node's name.
        Vec2 p = yard + BoardLayout::YardSlotOffset(s) * kCell;
        out.push_back(Centred(slots, "Seat" + std::to_string(seat) + "Slot" + std::to_string(s), p, {1, 1}));
    }
    return out;
}

// ---- start animation ----

eng::Animation* BuildStartAnimation(Node& screen) {
    const BoardArt& art = BoardArt::Get();
    Node* root = FullScreen(screen, "StartAnimation");
    Node* scrim = FullScreen(*root, "Scrim");
    // The scrim is the one image here with hits on, so it takes the taps meant for the board while
    // the overlay is active.
    AddImage(*scrim, nullptr, Color(0, 0, 0, 0), true);
    Node* sun = Centred(*root, "Sun", {0, 0}, {640, 640});
    AddImage(*sun, art.sunburst);
    Node* title = Centred(*root, "Title", {0, 0}, {640, 120});
    Text* text = AddText(*title, "Get Ready!", theme::kBigNumber, theme::kGoldLight, true);
    auto* wheel = sun->AddComponent<RotateWheel>();
    wheel->rotation = {0, 0, 36};
    wheel->plr = title;
    // The last argument of each track is the name of a child of the root, so renaming a node above
    // means changing it here too. Scrim and title fade out together from 3.1 to 3.5 s.
    std::vector<AnimationTrack> tracks{
        Track(AnimProperty::Alpha, {{0, 0}, {0.3f, 0.6f}, {3.1f, 0.6f}, {3.5f, 0}}, "Scrim"),
        Track(AnimProperty::Scale, {{0, 0.3f}, {0.5f, 1.0f}}, "Sun"),
        Track(AnimProperty::Alpha, {{0, 0}, {0.4f, 1}, {3.1f, 1}, {3.5f, 0}}, "Title"),
    };
    auto clip = Clip("GameStart", float(GamePlayController::kStartAnimationTime), false, std::move(tracks),
                     [text](Node&, float t) {
                         // The text follows from the clip time alone, so a replay begins with "Get
                         // Ready!" again. The comparison limits SetText to the frames where the
                         // wording changes.
                         const char* want = t < 2.4f ? "Get Ready!" : "GO!";
                         if (text->GetText() != want) text->SetText(want);
                     });
    auto* anim = root->AddComponent<eng::Animation>();
    anim->AddClip(std::move(clip));
    // Returned inactive; the caller has to activate the root before the overlay can be seen.
    root->SetActive(false);
    return anim;
}

}  // namespace qirova::board_builder
