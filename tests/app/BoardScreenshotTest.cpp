// The rendered local match: the board is drawn (not blank) and each corner of the board shows the
// colour of the player seated there.
#include <gtest/gtest.h>

#include <array>

#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

// Which colour index is nearest to a pixel, or -1 when none is close.
int NearestPawnColour(const uint8_t* p) {
    int best = -1;
    int bestDist = 60 * 60 * 3;
    for (int c = 0; c < 4; ++c) {
        eng::Color k = theme::kPawnColors[c];
        int dr = p[0] - k.r, dg = p[1] - k.g, db = p[2] - k.b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = c;
        }
    }
    return best;
}

// The dominant pawn colour inside a rectangle of the canvas (screen coordinates, y down).
int DominantColour(const std::vector<uint8_t>& rgba, int x0, int y0, int x1, int y1) {
    std::array<int, 4> counts{};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            int c = NearestPawnColour(&rgba[(size_t(y) * 720 + x) * 4]);
            if (c >= 0) ++counts[c];
        }
    int best = 0;
    for (int c = 1; c < 4; ++c)
        if (counts[c] > counts[best]) best = c;
    return counts[best] > (x1 - x0) * (y1 - y0) / 10 ? best : -1;
}

struct BoardCase {
    int players;
    // expected colour in the bottom-left, top-left, top-right, bottom-right corner
    std::array<int, 4> corners;
};

void PrintTo(const BoardCase& c, std::ostream* os) {
    *os << c.players << " players";
}

class BoardRender : public ::testing::TestWithParam<BoardCase> {};

}  // namespace

TEST_P(BoardRender, CornersShowTheSeatedColours) {
    AppUnderTest app;
    ASSERT_TRUE(app.Ready());
    ASSERT_TRUE(app.scene->StartLocalMatch(GetParam().players));
    app.Run(4.0);
    std::vector<uint8_t> rgba = app.Capture();
    ASSERT_EQ(rgba.size(), size_t(720 * 1280 * 4));

    // the board is the 680-wide square in the middle of the canvas; its corners hold the yards
    const int left = 20, top = 300, size = 680, yard = size * 6 / 15;
    // look for the board's top edge: the first row of the middle column that is the white card
    int boardTop = -1;
    for (int y = top; y < 700 && boardTop < 0; ++y) {
        const uint8_t* p = &rgba[(size_t(y) * 720 + 360) * 4];
        if (p[0] > 225 && p[1] > 225 && p[2] > 225) boardTop = y;
    }
    ASSERT_GE(boardTop, 0) << "no board drawn";
    const int y0 = boardTop, y1 = boardTop + size - yard;
    const std::array<std::array<int, 2>, 4> corner = {
        {{left, y1}, {left, y0}, {left + size - yard, y0}, {left + size - yard, y1}}};
    const char* names[4] = {"bottom-left", "top-left", "top-right", "bottom-right"};
    for (int k = 0; k < 4; ++k) {
        int x = corner[k][0], y = corner[k][1];
        EXPECT_EQ(DominantColour(rgba, x, y, x + yard, y + yard), GetParam().corners[k]) << names[k];
    }
}

// Seat k sits at position k (bottom-left, top-left, top-right, bottom-right); with two players the
// second player takes blue at position 2, and the two spare quarters keep red and green.
INSTANTIATE_TEST_SUITE_P(Players, BoardRender,
                         ::testing::Values(BoardCase{4, {0, 1, 2, 3}}, BoardCase{3, {0, 1, 2, 3}},
                                           BoardCase{2, {0, 2, 1, 3}}),
                         [](const auto& info) { return std::to_string(info.param.players) + "players"; });
