#pragma once
// Every picture of the board screens, drawn by code once per process: the board card with its
// ring, the coloured quarters, pawns with their shape marks, die faces and rolling frames,
// rank badges, avatars and rings.
#include <array>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace qirova {

class BoardArt {
public:
    static constexpr float kBoardSize = 680;   // board units, 15 cells of about 45
    static constexpr float kBoardShadow = 16;  // room for the soft shadow around the card
    static constexpr float kPawnSize = 44;     // a pawn's rectangle
    static constexpr float kDieSize = 80;
    static constexpr float kBadgeSize = 72;
    static constexpr float kAvatarSize = 96;
    static constexpr int kRollingFrames = 6;
    // the pawn's white rim as a share of its picture's width, and the shape mark's width as a
    // share of the rim's: readable on a phone at arm's length
    static constexpr float kPawnRim = 0.42f;
    static constexpr float kMarkShare = 0.5f;
    // the stars of the safe ring squares: a deep violet that stands out on the white squares and
    // is none of the pawn colours
    static constexpr eng::Color kStarInk = eng::Color::Hex(0x5B47A8);

    // Built on first use and kept for the life of the process.
    static const BoardArt& Get();

    // The board card cut into pieces that are cheap to draw: the soft shadow's four strips around
    // the card, then the card's cross of ring squares (opaque). The four yards with the card's
    // corners come with the quarters. Rects in board units, origin at the centre, y up.
    struct Piece {
        eng::SpriteRef sprite;
        eng::Rect rect;
    };
    std::vector<Piece> boardPieces;
    // A quarter's art drawn in the top-left corner: the card's corner with the yard, home column,
    // start square and its centre triangle; `quarterRect` is where it sits on the unrotated board (board
    // units, origin at the centre, y up).
    std::array<eng::SpriteRef, 4> quarter;
    eng::Rect quarterRect;
    std::array<eng::SpriteRef, 4> yardGlow;  // the turn highlight over a yard
    eng::Rect yardGlowRect;                  // like quarterRect
    std::array<eng::SpriteRef, 4> pawn;      // by colour index: star, diamond, circle, square
    eng::SpriteRef pawnRing;
    eng::SpriteRef pawnStar;
    std::array<eng::SpriteRef, 6> diceFace;  // values 1..6
    eng::SpriteRef diceNeutral;              // the face before a roll: one dark pip
    std::vector<eng::SpriteRef> diceRolling;
    std::array<eng::SpriteRef, 4> rankBadge;  // 1st..4th
    std::array<eng::SpriteRef, 4> avatar;
    eng::SpriteRef turnRing;
    eng::SpriteRef glowRing;
    eng::SpriteRef arrow;
    eng::SpriteRef starBurst;
    eng::SpriteRef sunburst;
    eng::SpriteRef playerLeft;
    eng::SpriteRef trophy;

    // the unselected player-count button of the setup panel (sliced pill on a light card)
    eng::SpriteRef countPill;

private:
    BoardArt();
};

}  // namespace qirova
