// How the board reads on a phone, measured on the drawn pictures and on the laid-out nodes: pawn
// marks and colours, the yards, the safe-square stars, the neutral die, seat names and the
// result rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "board/BoardArt.h"
#include "board/BoardLayout.h"
#include "board/GameResultScreen.h"
#include "engine/Image.h"
#include "shell/Theme.h"
#include "tests/board/BoardTestSupport.h"

namespace qirova::test {
namespace {

using eng::Color;

struct Px {
    uint8_t r, g, b, a;
};

// Reads four bytes per pixel from rows of Width pixels, with no bounds check, so callers must keep
// x and y inside the picture. Row 0 is the top of the picture, as the star test relies on when it
// flips y.
Px At(const eng::Texture& t, int x, int y) {
    const uint8_t* p = &t.Pixels()[(size_t(y) * t.Width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Takes the largest difference of the three channels rather than their sum, so a limit of 20 lets
// each of them be off by 20. Alpha plays no part.
int Distance(Px p, Color c) {
    return std::max({std::abs(p.r - c.r), std::abs(p.g - c.g), std::abs(p.b - c.b)});
}

// Relative luminance as the web contrast rules define it: each channel is turned from sRGB to
// linear light before weighting. The weights add up to 1, so white gives 1 and black gives 0.
// Alpha is ignored, so a caller that cares about transparency checks it separately.
double Luminance(Px p) {
    auto lin = [](uint8_t v) {
        double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p.r) + 0.7152 * lin(p.g) + 0.0722 * lin(p.b);
}

bool WhiteMark(Px p) {
    return p.a > 200 && p.r > 235 && p.g > 235 && p.b > 235;
}

// ---- pawns ----

class PawnArt : public ::testing::TestWithParam<int> {};

// Works in two passes: the first finds the token's bounds, the second measures distances from the
// centre those bounds give. Nothing about the token's place or size in the picture is assumed.
TEST_P(PawnArt, TheWhiteMarkIsAtLeastAThirdOfTheTokenAndTheBodyIsThePaletteColour) {
    const int colour = GetParam();
    const eng::Texture& t = *BoardArt::Get().pawn[size_t(colour)]->texture;
    // the token: the opaque disc (the soft shadow under it is faint)
    int tokenLeft = t.Width(), tokenRight = -1, tokenTop = t.Height(), tokenBottom = -1;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x)
            if (At(t, x, y).a > 200) {
                tokenLeft = std::min(tokenLeft, x), tokenRight = std::max(tokenRight, x);
                tokenTop = std::min(tokenTop, y), tokenBottom = std::max(tokenBottom, y);
            }
    // The bounds start out inverted (left at the width, right at -1), so a picture with no opaque
    // pixel stops here instead of giving a meaningless centre and rim.
    ASSERT_GT(tokenRight, tokenLeft);
    // The right and bottom bounds are inclusive, hence the + 1. Opaque columns 10 to 89 give a
    // width of 80, a centre of 50 and a rim of 40.
    const float cx = (tokenLeft + tokenRight + 1) * 0.5f, cy = (tokenTop + tokenBottom + 1) * 0.5f;
    const float tokenWidth = float(tokenRight - tokenLeft + 1), rim = tokenWidth * 0.5f;

    // the mark: white pixels well inside the rim
    int markLeft = t.Width(), markRight = -1, body = 0, palette = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            // Measured from the middle of the pixel, to match a centre worked out from pixel
            // edges.
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            const Px p = At(t, x, y);
            if (d < rim * 0.75f && WhiteMark(p))
                markLeft = std::min(markLeft, x), markRight = std::max(markRight, x);
            // the ring of body between the mark and the rim
            if (d > rim * 0.66f && d < rim * 0.78f) {
                // This ring overlaps the mark's zone between 0.66 and 0.75 of the rim, so a white
                // pixel there counts as mark and also as body that misses the palette. The final
                // check asks for only half the ring to match, which leaves room for such pixels.
                ++body;
                if (Distance(p, theme::kPawnColors[colour]) <= 28) ++palette;
            }
        }
    ASSERT_GT(markRight, markLeft) << "no white mark";
    // Only the horizontal span counts, not the area: on a token 80 pixels wide the mark has to
    // span at least 27 columns.
    EXPECT_GE(float(markRight - markLeft + 1), tokenWidth / 3) << "mark too small to read";
    ASSERT_GT(body, 0);
    EXPECT_GE(palette * 2, body) << palette << " of " << body << " body pixels near the palette colour";
}

// The parameter indexes both the pawn pictures and the palette, so the two must list their colours
// in the same order.
INSTANTIATE_TEST_SUITE_P(Colours, PawnArt, ::testing::Values(0, 1, 2, 3));

// ---- yards ----

TEST(BoardArtLook, EachYardIsFilledWithItsPaletteColour) {
    // The side of one grid cell. It is used directly as a pixel distance below, so the yard
    // pictures must be drawn at one pixel per board unit.
    const float cs = BoardArt::kBoardSize / BoardLayout::kGridSize;
    for (int colour = 0; colour < 4; ++colour) {
        const eng::Texture& t = *BoardArt::Get().quarter[size_t(colour)]->texture;
        // the coloured band between the card's edge and the white inner square, down its left side
        const int x = int(cs * 0.45f);
        // Samples a single pixel column over four cells of height, leaving out the first cell from
        // the top.
        int near = 0, total = 0;
        for (int y = int(cs); y < int(5 * cs); ++y, ++total)
            if (Distance(At(t, x, y), theme::kPawnColors[colour]) <= 20) ++near;
        // At least 80 percent must match, written without division: 160 of 200 passes, 159 does
        // not.
        EXPECT_GE(near * 10, total * 8) << "colour " << colour << ": " << near << " of " << total;
    }
}

// ---- safe squares ----

TEST(BoardArtLook, StarsOnTheSafeSquaresStandOutFromTheWhiteSquares) {
    const BoardArt& art = BoardArt::Get();
    int stars = 0;
    for (const RingSquare& sq : BoardLayout::Standard().Ring()) {
        if (!sq.stared) continue;
        ++stars;
        const eng::Vec2 c = BoardLayout::CellCentre(sq.cell, BoardArt::kBoardSize);
        // The board is drawn in several pieces, so the one covering the star's centre has to be
        // found first. The bounds are half-open, so a centre on a shared edge belongs to one
        // neighbour only.
        const BoardArt::Piece* piece = nullptr;
        for (const BoardArt::Piece& p : art.boardPieces)
            if (c.x >= p.rect.x && c.x < p.rect.x + p.rect.w && c.y >= p.rect.y && c.y < p.rect.y + p.rect.h)
                piece = &p;
        ASSERT_NE(piece, nullptr);
        const eng::Texture& t = *piece->sprite->texture;
        // Board y grows upward while picture rows run downward, so y is flipped within the piece.
        // For a piece at y 100 with height 200, a centre at y 130 reads row 170.
        const Px p = At(t, int(c.x - piece->rect.x), int(piece->rect.y + piece->rect.h - c.y));
        // contrast with white as for body text: at least 4.5 to 1
        EXPECT_GE(1.05 / (Luminance(p) + 0.05), 4.5)
            << "star at " << sq.cell.col << "," << sq.cell.row << " is " << int(p.r) << "," << int(p.g) << ","
            << int(p.b);
    }
    // Without this count the loop would also pass on a ring with no stars at all.
    EXPECT_EQ(stars, 4);
}

// ---- dice ----

// A die face: a light body around the middle and a dark pip at the centre.
::testing::AssertionResult DieFaceWithDarkPip(const eng::SpriteRef& s) {
    if (!s || !s->texture) return ::testing::AssertionFailure() << "no picture";
    const eng::Texture& t = *s->texture;
    // The samples are fractions of the picture's size, so the check holds at other resolutions. At
    // 100 by 100 it reads the centre 50,50 and then 50,30, 50,70, 30,50 and 70,50.
    const int w = t.Width(), h = t.Height();
    const Px centre = At(t, w / 2, h / 2);
    if (centre.a < 250 || Luminance(centre) > 0.1)
        return ::testing::AssertionFailure() << "no dark pip at the centre";
    // between the centre pip and the corner pips the face is white
    for (auto [x, y] :
         {std::pair{w / 2, h * 3 / 10}, {w / 2, h * 7 / 10}, {w * 3 / 10, h / 2}, {w * 7 / 10, h / 2}})
        if (Px p = At(t, x, y); p.a < 250 || Luminance(p) < 0.7)
            return ::testing::AssertionFailure() << "not a white body at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

// The helper alone can't tell a neutral face from a rolled one, since a usual three or five also
// has a centre pip and clear axes. Comparing all pixels with each rolled face settles that.
TEST(BoardArtLook, TheNeutralDieIsAFaceWithADarkPipNotARolledValue) {
    const BoardArt& art = BoardArt::Get();
    EXPECT_TRUE(DieFaceWithDarkPip(art.diceNeutral));
    for (const eng::SpriteRef& face : art.diceFace)
        EXPECT_NE(face->texture->Pixels(), art.diceNeutral->texture->Pixels());
}

TEST(BoardArtLook, TheTrophyIsDrawnWholeInsideItsPicture) {
    const eng::Texture& t = *BoardArt::Get().trophy->texture;
    int opaque = 0;
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            // Every pixel with some alpha counts from here on, so even a faint one on the border
            // fails the test.
            if (At(t, x, y).a == 0) continue;
            ++opaque;
            const bool edge = x == 0 || y == 0 || x == t.Width() - 1 || y == t.Height() - 1;
            ASSERT_FALSE(edge) << "the trophy touches its picture's edge at " << x << "," << y;
        }
    EXPECT_GT(opaque, t.Width() * t.Height() / 6);
}

// ---- the local match ----

bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    // Half a unit of slack on each side absorbs rounding in the layout: an outer edge at 10
    // accepts an inner edge at 9.5.
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.w <= outer.x + outer.w + 0.5f && inner.y + inner.h <= outer.y + outer.h + 0.5f;
}

// StartMatch has already played the start animation through, so this is the state in which the
// first player is about to roll.
TEST(LocalMatchLook, EveryDieShowsTheNeutralFaceBeforeTheFirstRoll) {
    BoardScene s;
    s.StartMatch({"Ann", "Bob", "Cy", "Di"});
    for (int k = 0; k < 4; ++k) {
        eng::Image* img = s.Seat(k)->die->GetNode().GetComponent<eng::Image>();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetSprite(), BoardArt::Get().diceNeutral) << "seat " << k;
    }
}

TEST(LocalMatchLook, ALongNameIsCutWithAnEllipsisAtItsSizeAndCentredOnTheSeatPanel) {
    BoardScene s;
    const std::string longName = "Bartholomew Fitzgerald-Montgomery";
    s.StartMatch({"Ann", longName, "Cy", "Di"});
    for (int k = 0; k < 4; ++k) {
        eng::Text* name = s.Seat(k)->txtPlayerName;
        // The requested size, kept to compare with the fitted size below: a name that is too long
        // must be cut, not drawn smaller.
        const float size = name->fontSize;
        const std::vector<std::string> lines = name->LineTexts();
        ASSERT_EQ(lines.size(), 1u) << "seat " << k;
        if (k == 1) {
            // The label keeps the full name as its text; only the laid-out line is shortened.
            EXPECT_EQ(name->GetText(), s.Seat(k)->GetPlayerName());
            EXPECT_NE(lines[0], name->GetText());
            // The ellipsis is one character but three bytes in UTF-8, so the last three bytes are
            // compared.
            EXPECT_EQ(lines[0].substr(lines[0].size() - 3), "\xE2\x80\xA6");
            EXPECT_EQ(lines[0].rfind("Bartholomew", 0), 0u);
        } else {
            EXPECT_EQ(lines[0], name->GetText());
        }
        EXPECT_FALSE(name->Overflows()) << "seat " << k;
        EXPECT_EQ(name->FittedSize(), size) << "seat " << k << " shrank its name";
        const eng::Node* panel = s.Seat(k)->GetNode().Find("Panel");
        ASSERT_NE(panel, nullptr);
        // Centres are compared in world coordinates because the label's own alignment says nothing
        // about where its box sits on the panel.
        const eng::Rect card = panel->WorldBounds(), label = name->GetNode().WorldBounds();
        EXPECT_NEAR(label.x + label.w * 0.5f, card.x + card.w * 0.5f, 1.0f) << "seat " << k;
        EXPECT_EQ(name->alignment, eng::TextAnchor::MiddleCenter);
    }
}

TEST(LocalMatchLook, TheResultRowsShowEachPlayersPawnAndTheTrophySitsInsideTheCard) {
    BoardScene s;
    s.StartMatch({"Ann", "Bob", "Cy", "Di"});
    GamePlayController& engine = s.Engine();
    // Cy finished first, then Ann; the rest follow in turn order
    engine.GetNode().SetActive(false);
    // Set by hand in place of a played match. Only two seats are listed, so the screen has to fill
    // in the other two itself.
    engine.completePlayer = {s.Seat(2), s.Seat(0)};
    GameResultScreen* result = s.game->resultScreen;
    result->OpenWinningScreen();
    const int expected[4] = {2, 0, 1, 3};
    ASSERT_EQ(result->colourChips.size(), 4u);
    for (size_t row = 0; row < 4; ++row) {
        // The colour comes from the seat's part of the board, so the test doesn't depend on seat
        // numbers matching colour numbers.
        const int colour = s.Seat(expected[row])->parthighlight->ColorIndex();
        ASSERT_TRUE(result->colourChips[row]->GetNode().ActiveInHierarchy()) << "row " << row;
        EXPECT_EQ(result->colourChips[row]->GetSprite(), BoardArt::Get().pawn[size_t(colour)])
            << "row " << row;
    }
    // no two rows share a colour in a four-player match
    for (size_t a = 0; a < 4; ++a)
        for (size_t b = a + 1; b < 4; ++b)
            EXPECT_NE(result->colourChips[a]->GetSprite(), result->colourChips[b]->GetSprite());

    const eng::Node* trophy = result->container->Find("Trophy");
    ASSERT_NE(trophy, nullptr);
    // Checked in two steps, trophy within card and card within the scene root, so together they
    // also keep the trophy on the canvas.
    EXPECT_TRUE(Inside(trophy->WorldBounds(), result->container->WorldBounds()));
    EXPECT_TRUE(Inside(result->container->WorldBounds(), s.scene.Root().WorldBounds()));
}

}  // namespace
}  // namespace qirova::test
