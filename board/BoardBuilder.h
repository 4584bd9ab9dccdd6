#pragma once
// Builders shared by the local and the online match screens: the board card with its quarters,
// squares and pawns, the geometry of the four seat corners, the match-start animation, and the
// small node and clip helpers they are made with. Coordinates are canvas units at 720x1280.
#include <functional>
#include <string>
#include <vector>

#include "board/BoardArt.h"
#include "board/BoardLayout.h"
#include "engine/Animation.h"
#include "engine/Image.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/NodeBuilders.h"
#include "shell/ShellTypes.h"

namespace qirova {

class PartOfBoard;
class PathManager;
class PawnControl;

namespace board_builder {

constexpr float kBoardCentreY = 584;  // midway between the title bar and the bottom safe area
constexpr float kCell = BoardArt::kBoardSize / BoardLayout::kGridSize;

// ---- node helpers ----

using build::Centred;
using build::FullScreen;
using build::Placed;
eng::Image* AddImage(eng::Node& n, eng::SpriteRef sprite, eng::Color color = eng::Color::White(),
                     bool hits = false);
eng::Text* AddText(eng::Node& n, const std::string& text, float size, eng::Color color, bool bold = false,
                   eng::TextAnchor align = eng::TextAnchor::MiddleCenter);

// ---- animation clips ----

eng::AnimationTrack Track(eng::AnimProperty property, std::vector<eng::Keyframe> keys, std::string path = {});
eng::ClipRef Clip(const std::string& name, float length, bool loop, std::vector<eng::AnimationTrack> tracks,
                  std::function<void(eng::Node&, float)> custom = nullptr);
const eng::ClipRef& GlowClip();                      // the pulse round the picture of the seat on turn
const eng::ClipRef& BurstClip();                     // the star burst of a pawn reaching home
eng::ClipRef BobClip(float baseY, float direction);  // the turn arrow's bob

// ---- the board ----

struct BoardParts {
    eng::Node* board = nullptr;
    eng::Node* squares = nullptr;
    eng::Node* pawns = nullptr;  // the layer pawns move in while they are out of their quarter
    eng::Node* slots = nullptr;  // hidden; holds the yard slots of the seats
    PathManager* pathManager = nullptr;
};

// The board card centred at (360, kBoardCentreY) with its four quarters (appended to `quarters`
// by colour index), ring and home squares, the path manager and the pawn layer.
BoardParts BuildBoard(eng::Node& screen, std::vector<PartOfBoard*>& quarters);
PartOfBoard* BuildQuarter(eng::Node& board, int colour);
PawnControl* BuildPawn(eng::Node& pawnsParent, int colour, int k);

// ---- seats ----

// The corner of seat position 0..3: bottom-left, top-left, top-right, bottom-right, the order the
// quarters turn through.
PathType CornerOf(int position);

// the panel behind a seat's picture and die
constexpr float kSeatCardWidth = 260;
struct SeatGeometry {
    bool top, left;
    float rowY, arrowY, labelY, avatarX, dieX, debugX;
};
// Where the seat at a position draws its picture, die, arrow and name (canvas units, y up).
SeatGeometry SeatAt(int position);

// Four yard slots of a corner under `slots`, one per pawn, at the places the quarter's own pawns
// stand when that quarter is turned to the corner.
std::vector<eng::Node*> BuildYardSlots(eng::Node& slots, int seat, PathType corner);

// ---- start animation ----

// "Get Ready!" then "GO!" over a sunburst; the node starts hidden, the clip is "GameStart".
eng::Animation* BuildStartAnimation(eng::Node& screen);

}  // namespace board_builder
}  // namespace qirova
