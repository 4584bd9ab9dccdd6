// The capture rule of a square and the arranging of the pawns on it.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace qirova::test {
namespace {

enum class SquareKind { Mortal, Diversen, Star, Start, Home };

struct Occupant {
    int seat;
    int count;
};

// One landing to judge. The final count covers everything still on the square plus the mover: in
// block_stays_lone_pawn_goes two pawns of seat 0, one of seat 3 and the mover make four, one is
// captured, so three are left.
struct CaptureCase {
    const char* name;
    SquareKind kind;
    std::vector<Occupant> before;  // pawns already on the square, in arrival order
    int mover;                     // seat of the pawn that lands
    std::vector<int> capturedSeats;
    size_t pawnsLeft;  // on the square afterwards, mover included
};

class CaptureRule : public ::testing::TestWithParam<CaptureCase> {
protected:
    BoardScene s{{false, false}};
    void SetUp() override { s.StartMatch({"Y", "B", "R", "G"}); }

    // Picks one fixed square for each kind. The tests depend on the indices matching the board
    // layout, so a change to the order of the path has to be followed here.
    PathElement* SquareOf(SquareKind kind) {
        PathManager& pm = *s.game->pathManager;
        switch (kind) {
            case SquareKind::Mortal:
                return pm.path[3];
            case SquareKind::Diversen:
                return pm.path[11];
            case SquareKind::Star:
                return pm.path[8];
            case SquareKind::Start:
                return pm.path[13];
            case SquareKind::Home:
                return pm.topLeftHome[2];  // seat 1's home column
        }
        return nullptr;
    }
    // Progress counts from 1, because 0 means the yard: the square at path[0] gives 1. A square
    // that is not on the seat's path also gives 1, so a pawn can still be placed there with a
    // progress above zero.
    static int ProgressOn(PlayerData* seat, PathElement* square) {
        for (int i = 0; i < seat->PathLength(); ++i)
            if (seat->path[i] == square) return i + 1;
        return 1;
    }
    // Takes the first pawn still flagged as being in the yard. PutOn clears that flag, so repeated
    // calls hand out different pawns; a case must not ask for more pawns than the seat has, since
    // PutOn uses the result unchecked.
    PawnControl* NextYardPawn(int seat) {
        for (PawnControl* p : s.Seat(seat)->pawns)
            if (p->inStartingPosition) return p;
        return nullptr;
    }
    // Sets progress and the yard flag by hand and joins the square directly, so no roll, walk or
    // turn is involved and the rule can be called on its own.
    PawnControl* PutOn(int seat, PathElement* square) {
        PawnControl* p = NextYardPawn(seat);
        p->pathIndex = ProgressOn(s.Seat(seat), square);
        p->inStartingPosition = false;
        p->AddPawnToPathElement(square, false);
        return p;
    }
};

TEST_P(CaptureRule, CapturesOnlyLonePawnsOfOtherSeatsOffSafeSquares) {
    const CaptureCase& c = GetParam();
    PathElement* square = SquareOf(c.kind);
    std::vector<PawnControl*> before;
    for (const Occupant& o : c.before)
        for (int i = 0; i < o.count; ++i) before.push_back(PutOn(o.seat, square));
    // The mover joins last and is already listed on the square when the rule runs, as after a real
    // landing.
    PawnControl* mover = PutOn(c.mover, square);

    bool captured = square->CheckForKill(mover);

    EXPECT_EQ(captured, !c.capturedSeats.empty());
    for (PawnControl* p : before) {
        // The owner's index in idealPlayers serves as its seat number, which is then looked up
        // among the seats the case expects to lose a pawn.
        bool shouldGo =
            std::count(c.capturedSeats.begin(), c.capturedSeats.end(),
                       std::find(s.game->idealPlayers.begin(), s.game->idealPlayers.end(), p->player) -
                           s.game->idealPlayers.begin()) > 0;
        bool gone = std::find(square->pawns.begin(), square->pawns.end(), p) == square->pawns.end();
        EXPECT_EQ(gone, shouldGo);
        if (shouldGo) {
            // progress resets at once, while the pawn still walks back
            EXPECT_EQ(p->PathIndex(), 0);
            EXPECT_TRUE(p->inStartingPosition);
            EXPECT_EQ(p->lastPathElement, nullptr);
            EXPECT_EQ(p->GetNode().Parent(), s.game->pawnsNewParent);
        }
    }
    // An assertion rather than an expectation, because the scale computed next holds only for this
    // number of pawns.
    ASSERT_EQ(square->pawns.size(), c.pawnsLeft);
    // Each further pawn shrinks all of them by a tenth: one pawn stands at 1.0, two at 0.9, three
    // at 0.8.
    float scale = 1.0f - 0.1f * float(c.pawnsLeft - 1);
    for (PawnControl* p : square->pawns) EXPECT_FLOAT_EQ(p->GetNode().localScale.x, scale);
    // The mover always stays, so the square is never empty here and must keep its layout.
    EXPECT_NE(square->layoutGroup, nullptr);

    // captured pawns end on their yard slots
    s.Settle();
    for (PawnControl* p : before)
        if (p->inStartingPosition) {
            // The distance is the sum of both axis offsets, with half a unit of tolerance for the
            // end of the walk.
            eng::Vec2 d = p->GetNode().WorldPosition() - p->startPosition->WorldPosition();
            EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.5f);
        }
}

// Loneliness is counted per seat, not per square: two opponents of different seats do not shield
// each other and both go, while two of the same seat form a block and stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureRule,
    ::testing::Values(
        CaptureCase{"lone_opponent_on_a_star_is_safe", SquareKind::Star, {{0, 1}}, 2, {}, 2},
        CaptureCase{"lone_opponent_on_a_start_is_safe", SquareKind::Start, {{0, 1}}, 2, {}, 2},
        CaptureCase{"lone_opponent_on_a_plain_square", SquareKind::Mortal, {{0, 1}}, 2, {0}, 1},
        CaptureCase{"lone_opponent_on_a_diversen_square", SquareKind::Diversen, {{3, 1}}, 2, {3}, 1},
        CaptureCase{"home_squares_allow_capture", SquareKind::Home, {{1, 1}}, 0, {1}, 1},
        CaptureCase{"a_block_of_two_is_not_captured", SquareKind::Mortal, {{1, 2}}, 2, {}, 3},
        CaptureCase{"landing_beside_an_own_pawn", SquareKind::Mortal, {{2, 1}}, 2, {}, 2},
        CaptureCase{"two_lone_pawns_of_two_seats", SquareKind::Mortal, {{0, 1}, {3, 1}}, 2, {0, 3}, 1},
        CaptureCase{"block_stays_lone_pawn_goes", SquareKind::Mortal, {{0, 2}, {3, 1}}, 1, {3}, 3}),
    [](const ::testing::TestParamInfo<CaptureCase>& info) { return std::string(info.param.name); });

class SquarePawns : public ::testing::Test {
protected:
    BoardScene s{{false, false}};
    void SetUp() override { s.StartMatch({"Y", "B", "R", "G"}); }
};

TEST_F(SquarePawns, RemovingAPawnThatIsNotThereKeepsTheListAndRearranges) {
    PathElement* square = s.game->pathManager->path[5];
    PawnControl* a = s.Seat(0)->pawns[0];
    PawnControl* b = s.Seat(0)->pawns[1];
    a->AddPawnToPathElement(square, false);
    b->AddPawnToPathElement(square, false);
    // This pawn was never added to the square, so the removal has nothing to take out.
    PawnControl* stranger = s.Seat(1)->pawns[0];
    a->GetNode().SetScale(1.0f);  // spoil the arrangement; the removal must redo it
    square->RemovePawn(stranger);
    ASSERT_EQ(square->pawns, (std::vector<PawnControl*>{a, b}));
    EXPECT_FLOAT_EQ(a->GetNode().localScale.x, 0.9f);
}

TEST_F(SquarePawns, TheLayoutExistsExactlyWhileTheSquareHoldsPawns) {
    PathElement* square = s.game->pathManager->path[5];
    PawnControl* a = s.Seat(0)->pawns[0];
    EXPECT_EQ(square->layoutGroup, nullptr);
    a->AddPawnToPathElement(square, false);
    ASSERT_NE(square->layoutGroup, nullptr);
    // The stored pointer and the component on the node are compared with each other, here and
    // after the removal, so neither a stale pointer nor a leftover component goes unnoticed.
    EXPECT_EQ(square->GetNode().GetComponent<PawnRowLayout>(), square->layoutGroup);
    a->RemovePawnFromPathElement();
    EXPECT_EQ(square->layoutGroup, nullptr);
    EXPECT_EQ(square->GetNode().GetComponent<PawnRowLayout>(), nullptr);
    // A pawn that leaves goes back under the shared parent at full size, otherwise it would carry
    // the square's shrinking along.
    EXPECT_EQ(a->GetNode().Parent(), s.game->pawnsNewParent);
    EXPECT_FLOAT_EQ(a->GetNode().localScale.x, 1.0f);
}

TEST_F(SquarePawns, PawnsStandSideBySideCentredOnTheSquare) {
    PathElement* square = s.game->pathManager->path[5];
    std::vector<PawnControl*> ps{s.Seat(0)->pawns[0], s.Seat(0)->pawns[1], s.Seat(0)->pawns[2]};
    for (PawnControl* p : ps) p->AddPawnToPathElement(square, false);
    eng::Vec2 c = square->GetNode().WorldPosition();
    // Signed offsets from the centre cancel out when the row is centred: three pawns at -d, 0 and
    // +d add up to 0.
    float sum = 0;
    for (size_t i = 0; i < ps.size(); ++i) {
        eng::Vec2 w = ps[i]->GetNode().WorldPosition();
        EXPECT_NEAR(w.y, c.y, 0.01f);
        // Each pawn must stand strictly to the right of the one that arrived before it, which also
        // rules out two on the same spot.
        if (i) {
            EXPECT_GT(w.x, ps[i - 1]->GetNode().WorldPosition().x);
        }
        sum += w.x - c.x;
    }
    EXPECT_NEAR(sum, 0.0f, 0.01f);
}

// The quarter turns by -90 degrees and its pawns and badge by +90 inside it, so the net rotation
// is 0 and they stay upright.
TEST(QuarterTurn, PositionTwoTurnsTheQuarterAndCounterTurnsPawnsAndBadge) {
    BoardScene s{{false, false}};
    PartOfBoard* q = s.Quarter(1);
    q->SetPartAtPosition(2);
    EXPECT_FLOAT_EQ(q->GetNode().localRotation.z, -90.0f);
    EXPECT_FLOAT_EQ(q->pawnsParent->localRotation.z, 90.0f);
    EXPECT_FLOAT_EQ(q->WinnerPosition->GetNode().localRotation.z, 90.0f);
    EXPECT_EQ(q->Position(), 2);
    // the yard pawns land in the top-right corner, upright
    PawnControl* p = q->GetPawns()[0];
    eng::Vec2 board = s.game->pathManager->GetNode().WorldPosition();
    EXPECT_GT(p->GetNode().WorldPosition().x, board.x + 150);
    EXPECT_GT(p->GetNode().WorldPosition().y, board.y + 150);
}

}  // namespace
}  // namespace qirova::test
