// The board model: the standard layout's data and the paths cut from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "BoardTestSupport.h"
#include "board/BoardLayout.h"

namespace qirova::test {
namespace {

// True only for cells that share an edge: a diagonal step adds up to 2 and the same cell to 0, and
// both are refused.
bool Neighbours(GridCell a, GridCell b) {
    return std::abs(a.col - b.col) + std::abs(a.row - b.row) == 1;
}

// One set collects the ring first and then the four home columns, so a home cell that repeats a
// ring cell or another column's cell fails as well.
TEST(BoardLayout, RingIsAClosedWalkOfDistinctNeighbouringCells) {
    const BoardLayout& b = BoardLayout::Standard();
    std::set<std::pair<int, int>> seen;
    for (int i = 0; i < BoardLayout::kRingLength; ++i) {
        GridCell c = b.Ring()[i].cell;
        EXPECT_TRUE(seen.insert({c.col, c.row}).second) << "square " << i << " repeats a cell";
        // The modulo pairs the last square with square 0, which is what makes the walk closed.
        GridCell next = b.Ring()[(i + 1) % BoardLayout::kRingLength].cell;
        // walking round the corner of the cross goes diagonally once per arm
        bool step =
            Neighbours(c, next) || (std::abs(c.col - next.col) == 1 && std::abs(c.row - next.row) == 1);
        EXPECT_TRUE(step) << "square " << i << " is not next to square " << i + 1;
    }
    for (int q = 0; q < 4; ++q)
        for (GridCell c : b.Home(PathType(q))) EXPECT_TRUE(seen.insert({c.col, c.row}).second);
}

// What one quarter should have: its start's index on the ring, the cell of that start and the last
// cell of its home column.
struct QuarterCase {
    PathType quarter;
    int start;
    GridCell startCell;
    GridCell finalHome;
};

class StandardQuarters : public ::testing::TestWithParam<QuarterCase> {};

TEST_P(StandardQuarters, StartStarDiversenAndHomeColumnSitWhereTheRulesExpect) {
    const BoardLayout& b = BoardLayout::Standard();
    const QuarterCase& c = GetParam();
    const auto& ring = b.Ring();
    EXPECT_EQ(b.StartIndex(c.quarter), c.start);
    EXPECT_EQ(ring[c.start].cell, c.startCell);
    EXPECT_EQ(ring[c.start].startPointOf, c.quarter);
    EXPECT_EQ(ring[c.start].type, ElementType::immortalLand);
    EXPECT_FALSE(ring[c.start].stared);
    // The star lies eight squares after the start: start 39 gives 47.
    int star = (c.start + 8) % 52;
    EXPECT_EQ(ring[star].type, ElementType::immortalLand);
    EXPECT_TRUE(ring[star].stared);
    // Fifty squares on is the same as two squares before the start: start 13 gives 63 % 52 = 11,
    // and start 0 gives 50.
    int diversen = (c.start + 50) % 52;
    EXPECT_EQ(ring[diversen].type, ElementType::diversen);
    // the home column leaves the ring at the diversen square and ends in the centre block
    EXPECT_TRUE(Neighbours(ring[diversen].cell, b.Home(c.quarter)[0]));
    for (int i = 1; i < BoardLayout::kHomeLength; ++i)
        EXPECT_TRUE(Neighbours(b.Home(c.quarter)[i - 1], b.Home(c.quarter)[i]));
    EXPECT_EQ(b.Home(c.quarter).back(), c.finalHome);
}

INSTANTIATE_TEST_SUITE_P(Cases, StandardQuarters,
                         ::testing::Values(QuarterCase{PathType::bottomLeft, 0, {6, 1}, {7, 6}},
                                           QuarterCase{PathType::topLeft, 13, {1, 8}, {6, 7}},
                                           QuarterCase{PathType::topRight, 26, {8, 13}, {7, 8}},
                                           QuarterCase{PathType::bottomRight, 39, {13, 6}, {8, 7}}));

// The quarter cases look only at the squares they expect. These totals over the whole ring catch
// an extra safe, starred or diversen square elsewhere.
TEST(BoardLayout, OnlyTheFourStartsAndFourStarsAreSafe) {
    int safe = 0, stars = 0, diversen = 0;
    for (const RingSquare& sq : BoardLayout::Standard().Ring()) {
        safe += sq.type == ElementType::immortalLand;
        stars += sq.stared;
        diversen += sq.type == ElementType::diversen;
    }
    EXPECT_EQ(safe, 8);
    EXPECT_EQ(stars, 4);
    EXPECT_EQ(diversen, 4);
}

// ---- paths of the built board ----

class BuiltBoard : public ::testing::Test {
protected:
    // Built without message panel and sound, which the paths don't need.
    BoardScene s{{false, false}};
    // The start animation is not played through, so the paths must be ready as soon as the match
    // is opened.
    void SetUp() override { s.StartMatch({"A", "B", "C", "D"}, false); }
    PathManager& pm() { return *s.game->pathManager; }
};

// The 57 squares are 51 of the ring, at indices 0 to 50, followed by 6 home squares at 51 to 56.
TEST_F(BuiltBoard, EverySeatWalksFiftySevenSquaresFromItsStartToItsOwnHome) {
    const BoardLayout& layout = BoardLayout::Standard();
    for (int k = 0; k < 4; ++k) {
        PlayerData* seat = s.Seat(k);
        SCOPED_TRACE(k);
        ASSERT_EQ(seat->PathLength(), 57);
        int start = layout.StartIndex(seat->gamePathType);
        EXPECT_EQ(seat->path[0], pm().path[start]);
        EXPECT_EQ(seat->path[0]->startPointOf, seat->gamePathType);
        int diversen = 0;
        for (int i = 0; i < 51; ++i) {
            // the ring part runs in walking order, wrapping past the ring's end
            EXPECT_EQ(seat->path[i], pm().path[(start + i) % 52]);
            diversen += seat->path[i]->type == ElementType::diversen;
        }
        // A path crosses all four diversen squares, and the fourth is its last ring square, index
        // 50, where it turns into its home column.
        EXPECT_EQ(diversen, 4);
        EXPECT_EQ(seat->path[50]->type, ElementType::diversen);
        const auto& home = pm().GetHomePath(seat->gamePathType);
        ASSERT_EQ(home.size(), 6u);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(seat->path[51 + i], home[i]);
        EXPECT_TRUE(home.back()->isHome);
    }
}

TEST_F(BuiltBoard, APathStartingNearTheRingsEndWrapsToItsFirstSquare) {
    auto path = pm().GetPathForPawns(PathType::bottomRight);  // starts at ring square 39
    ASSERT_EQ(path.size(), 57u);
    // From start 39, step 12 reaches 51, step 13 is 52 and wraps to 0, and step 50 is 89 % 52 =
    // 37.
    EXPECT_EQ(path[12], pm().path[51]);
    EXPECT_EQ(path[13], pm().path[0]);
    EXPECT_EQ(path[50], pm().path[37]);
}

TEST_F(BuiltBoard, NoneHasNoPathAndNoHome) {
    EXPECT_TRUE(pm().GetPathForPawns(PathType::none).empty());
    EXPECT_TRUE(pm().GetHomePath(PathType::none).empty());
}

// Clearing an entry in one result must not show in the next, so a caller may change its path
// without harming the others.
TEST_F(BuiltBoard, EachCallBuildsAFreshArray) {
    auto a = pm().GetPathForPawns(PathType::topLeft);
    a[0] = nullptr;
    EXPECT_NE(pm().GetPathForPawns(PathType::topLeft)[0], nullptr);
}

// ---- the path algorithm on small authored rings ----

class SmallRing : public ::testing::Test {
protected:
    // The scene owns the nodes and components; pm only points into it and is null until Build
    // runs.
    eng::Scene scene;
    PathManager* pm = nullptr;
    // one home square per quarter is enough here
    void Build(const std::vector<ElementType>& kinds) {
        eng::Node* board = scene.Root().AddChild("Board");
        pm = board->AddComponent<PathManager>();
        for (size_t i = 0; i < kinds.size(); ++i) {
            auto* pe = board->AddChild("R" + std::to_string(i))->AddComponent<PathElement>();
            pe->type = kinds[i];
            pm->path.push_back(pe);
        }
        // Only the top left quarter gets a home square, so the walks below all ask for that
        // quarter.
        pm->topLeftHome = {board->AddChild("H")->AddComponent<PathElement>()};
    }
    // Turns a path into ring positions that can be compared as numbers; a square not on the ring,
    // such as the home square, becomes -1.
    std::vector<int> Indices(const std::vector<PathElement*>& path) {
        std::vector<int> out;
        for (PathElement* pe : path) {
            auto it = std::find(pm->path.begin(), pm->path.end(), pe);
            out.push_back(it == pm->path.end() ? -1 : int(it - pm->path.begin()));
        }
        return out;
    }
};

constexpr ElementType M = ElementType::mortalLand, D = ElementType::diversen;

// The diversen squares are 1, 4, 6 and 9. From 8 the walk meets 9 first, wraps, then meets 1, 4
// and 6. It stops on 6, so 7 is left out and the home square follows.
TEST_F(SmallRing, StopsAtTheFourthDiversenThenAddsTheHomeColumn) {
    Build({M, D, M, M, D, M, D, M, M, D});
    EXPECT_EQ(Indices(pm->GetPathFromstartPoint(8, PathType::topLeft)),
              (std::vector<int>{8, 9, 0, 1, 2, 3, 4, 5, 6, -1}));
}

// Starting on diversen 2, the count is 2, 4, 6 and then 0 after the wrap, so square 1 is never
// reached.
TEST_F(SmallRing, TheStartSquareCountsWhenItIsDiversen) {
    Build({D, M, D, M, D, M, D, M});
    EXPECT_EQ(Indices(pm->GetPathFromstartPoint(2, PathType::topLeft)),
              (std::vector<int>{2, 3, 4, 5, 6, 7, 0, -1}));
}

// With only two diversen squares the fourth never comes within a lap, so the walk must end after
// all five squares, just before it would return to 3.
TEST_F(SmallRing, FewerThanFourDiversenTakesOneWholeLap) {
    Build({M, D, M, D, M});
    EXPECT_EQ(Indices(pm->GetPathFromstartPoint(3, PathType::topLeft)),
              (std::vector<int>{3, 4, 0, 1, 2, -1}));
}

TEST_F(SmallRing, TheLaterStartSquareOfAQuarterWins) {
    Build({M, M, M, M, M});
    pm->path[1]->startPointOf = PathType::topLeft;
    pm->path[3]->startPointOf = PathType::topLeft;
    pm->path[2]->startPointOf = PathType::bottomRight;
    // Has to run after the squares are marked, because it derives the start indices from those
    // marks. Square 3 replaces square 1 for the top left, while the bottom right mark between them
    // is kept separately.
    pm->SetPathStartPoints();
    EXPECT_EQ(pm->topLeftPathStartIndex, 3);
    EXPECT_EQ(pm->bottomRightPathStartIndex, 2);
}

}  // namespace
}  // namespace qirova::test
