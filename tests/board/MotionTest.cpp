// Pawn motion and countdown timings, measured in virtual time.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardTestSupport.h"
#include "board/TurnTimer.h"
#include "board/Utility.h"
#include "engine/Image.h"

namespace qirova::test {
namespace {

// Drives pawn walks, hops, delayed offers and turn rings on a real board scene and checks how long
// they last, how far the pawn swells and where it stops. Time advances when a test asks for
// frames, so durations are differences between scene clock readings and not wall time. TimeMove
// goes through the die, the pawn's motion and the end-of-move event; other tests start a motion or
// a ring directly on its object. The Pulse cases at the end check a plain function and need no
// scene.
class Motion : public ::testing::Test {
protected:
    BoardScene s{{false, false}};
    void SetUp() override { s.StartMatch({"Y", "B", "R", "G"}); }

    struct Walk {
        double seconds = 0;
        float peakScale = 0;
        bool arrived = false;
    };
    // Rolls for seat 0 and times its pawn's motion from its first frame to the end-of-move event.
    Walk TimeMove(PawnControl* pawn, int roll, double step = 1.0 / 60.0) {
        Walk w;
        // A negative time marks an event that has not happened yet. The frame loop below runs
        // until the end time turns non-negative.
        double end = -1;
        // The handler writes to locals of this function by reference, so it must not be called
        // after the function returns.
        auto sub = PawnControl::OnPawnPathCompletes.Subscribe([&](PathElement*, PawnControl* p, bool) {
            if (p == pawn) end = s.scene.Time();
        });
        // The roll has to be queued before the click, because the click is what starts the die.
        s.ForceRolls({roll});
        s.Seat(0)->die->button->Click();
        double start = -1;
        // The frame limit keeps a pawn that never arrives from hanging the test: 2000 frames of
        // 1/60 s are about 33 s of virtual time.
        for (int i = 0; i < 2000 && end < 0; ++i) {
            s.scene.Frame(step);
            // Motion is noticed after the frame in which it began, so one step is taken back. The
            // time the die spends rolling is thereby left out.
            if (start < 0 && pawn->IsMoving()) start = s.scene.Time() - step;
            if (pawn->IsMoving()) w.peakScale = std::max(w.peakScale, pawn->GetNode().localScale.x);
        }
        w.arrived = end >= 0;
        // This has a meaning only if the pawn arrived, so callers assert arrived before reading
        // seconds.
        w.seconds = end - start;
        return w;
    }
};

TEST_F(Motion, ASquareTakesAFifthOfASecondAndASingleStepTakesTwice) {
    PawnControl* pawn = s.Seat(0)->pawns[0];
    // The other three pawns are in the yard and cannot leave on a five or a one. That leaves a
    // single possible move, which is played without a tap, as TimeMove needs.
    BoardScene::Place(pawn, 10);
    // Five squares of 0.2 s plus a 1/60 s frame each come to about 1.08 s, inside the 0.98 to 1.10
    // accepted below.
    Walk five = TimeMove(pawn, 5);
    ASSERT_TRUE(five.arrived);
    // each square bounces while t <= 1, so a square lasts 0.2 s plus about one frame
    EXPECT_NEAR(five.seconds, 1.04, 0.06);
    EXPECT_NEAR(five.peakScale, 1.75f, 0.02f);
    EXPECT_EQ(pawn->PathIndex(), 15);
    s.Settle();
    // the turn went round; bring it back to seat 0
    while (s.Engine().CurrentPlayer() != s.Seat(0)) s.Roll(5);
    Walk one = TimeMove(pawn, 1);
    ASSERT_TRUE(one.arrived);
    EXPECT_NEAR(one.seconds, 0.42, 0.05);
    // Compares the single step with the average square of the long walk: 0.42 against 1.04 / 5 =
    // 0.208 gives about 2.
    EXPECT_NEAR(one.seconds / (five.seconds / 5), 2.0, 0.3);
    EXPECT_EQ(pawn->PathIndex(), 16);
}

TEST_F(Motion, LeavingTheYardIsAFlatHopOntoTheFirstSquare) {
    PawnControl* pawn = s.Seat(0)->pawns[1];
    s.Roll(6);
    ASSERT_TRUE(BoardScene::Offered(pawn));
    double end = -1;
    float peak = 0;
    auto sub =
        PawnControl::OnPawnPathCompletes.Subscribe([&](PathElement* pe, PawnControl* p, bool complete) {
            EXPECT_EQ(pe, s.Seat(0)->FirstStepPath());
            EXPECT_FALSE(complete);
            if (p == pawn) end = s.scene.Time();
        });
    // The clock is read before the tap because the hop starts with the tap itself, with no die
    // roll in between.
    double start = s.scene.Time();
    pawn->button->Click();
    while (end < 0 && s.scene.Time() - start < 2) {
        s.scene.Frame(1.0 / 60.0);
        peak = std::max(peak, pawn->GetNode().localScale.x);
    }
    EXPECT_NEAR(end - start, 0.2, 0.04);
    // A hop out of the yard has no bounce, so the scale may pass 1 by no more than float rounding.
    EXPECT_LE(peak, 1.0001f);
    // Progress counts from 1 at the seat's first square; 0 means the yard.
    EXPECT_EQ(pawn->PathIndex(), 1);
    EXPECT_FALSE(pawn->inStartingPosition);
    EXPECT_EQ(pawn->lastPathElement, s.Seat(0)->FirstStepPath());
}

TEST_F(Motion, ACapturedPawnWalksBackOverItsSquaresThenHopsToItsSlot) {
    PlayerData* victimSeat = s.Seat(1);
    PawnControl* victim = victimSeat->pawns[2];
    // Progress 10 stands on path[9], so the walk back has ten squares to cover, indices 9 down to
    // 0.
    BoardScene::Place(victim, 10);
    PathElement* square = victim->lastPathElement;
    PawnControl* mover = s.Seat(0)->pawns[0];
    // seat 0 reaches the victim's square from two squares before it
    int moverProgress = 0;
    // Both seats share the ring but number it differently, so the victim's square is looked up in
    // seat 0's path. The index is raised by one because progress starts at 1.
    for (int i = 0; i < s.Seat(0)->PathLength(); ++i)
        if (s.Seat(0)->path[i] == square) moverProgress = i + 1;
    // The mover starts two squares earlier and must still be on the track there, not at progress 0
    // in the yard.
    ASSERT_GT(moverProgress, 2);
    BoardScene::Place(mover, moverProgress - 2);
    s.ForceRolls({2});
    s.Seat(0)->die->button->Click();
    // The victim's progress drops to 0 at the moment of capture, while its walk home is still to
    // come. Waiting for that value stops the clock early enough to watch the walk from its start.
    ASSERT_TRUE(s.AdvanceUntil([&] { return victim->PathIndex() == 0; }, 3.0, 1.0 / 120.0));
    EXPECT_TRUE(victim->inStartingPosition);
    EXPECT_EQ(victim->lastPathElement, nullptr);
    // record which square the victim stands on frame by frame
    std::vector<int> visited;
    auto nearest = [&]() {
        eng::Vec2 w = victim->GetNode().WorldPosition();
        for (int i = 0; i < 10; ++i) {
            eng::Vec2 d = victimSeat->path[i]->GetNode().WorldPosition() - w;
            // The half-unit tolerance tells standing on a square from travelling between two; in
            // between, the lambda gives -1.
            if (std::abs(d.x) + std::abs(d.y) < 0.5f) return i;
        }
        return -1;
    };
    // The position is sampled before the frame is run, so index 9, where the walk begins, is
    // recorded too. Repeated sightings of one square are folded into a single entry.
    for (int f = 0; f < 300 && victim->IsMoving(); ++f) {
        int i = nearest();
        if (i >= 0 && (visited.empty() || visited.back() != i)) visited.push_back(i);
        s.scene.Frame(1.0 / 120.0);
    }
    EXPECT_EQ(visited, (std::vector<int>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    eng::Vec2 d = victim->GetNode().WorldPosition() - victim->startPosition->WorldPosition();
    EXPECT_LT(std::abs(d.x) + std::abs(d.y), 0.5f);
}

TEST_F(Motion, OfferingWhileTheOnlineMatchIsShownWaitsHalfASecond) {
    PawnControl* pawn = s.Seat(0)->pawns[0];
    PawnControl::onlineMatchShown = [] { return true; };
    pawn->HighlightAndActiveButton();
    EXPECT_FALSE(BoardScene::Offered(pawn));
    // The checks at 0.45 s and 0.55 s enclose the half-second delay without depending on the exact
    // frame that ends it.
    s.scene.Advance(0.45);
    EXPECT_FALSE(BoardScene::Offered(pawn));
    EXPECT_FALSE(pawn->highlightAnim->ActiveSelf());
    s.scene.Advance(0.1);
    EXPECT_TRUE(BoardScene::Offered(pawn));
    EXPECT_TRUE(pawn->highlightAnim->ActiveSelf());
    EXPECT_TRUE(pawn->imgButton->raycastTarget);
    pawn->DeactivatePawn();
    EXPECT_FALSE(BoardScene::Offered(pawn));
    EXPECT_FALSE(pawn->imgPawn->raycastTarget);
}

TEST_F(Motion, OfferingOnTheLocalMatchIsImmediate) {
    PawnControl* pawn = s.Seat(0)->pawns[0];
    pawn->HighlightAndActiveButton();
    EXPECT_TRUE(BoardScene::Offered(pawn));
}

TEST_F(Motion, AHopHomePulsesToOneAndAHalf) {
    PawnControl* pawn = s.Seat(0)->pawns[0];
    eng::Node* target = s.Seat(0)->FirstStepPath()->GetNode().Parent();
    bool done = false;
    pawn->StartSequence(
        Utility::MoveFromPositionToPositionXY(true, 0.4f, &pawn->GetNode(), target, [&] { done = true; }));
    float peak = 0;
    // Sixty frames give the 0.4 s hop a full second to finish.
    for (int f = 0; f < 60 && !done; ++f) {
        s.scene.Frame(1.0 / 60.0);
        peak = std::max(peak, pawn->GetNode().localScale.x);
    }
    EXPECT_TRUE(done);
    EXPECT_NEAR(peak, 1.5f, 0.02f);
    EXPECT_FLOAT_EQ(pawn->GetNode().localScale.x, 1.0f);
}

TEST_F(Motion, ATurnRingDrainsAndItsRunOutPassesTheTurn) {
    TurnTimer* timer = s.Seat(0)->turnTimer;
    // A local match starts no clock of its own, so the ring is started by hand with a one-second
    // span.
    timer->StartTimer(1.0f);
    s.scene.Advance(0.5);
    EXPECT_NEAR(timer->imageToFill->FillAmount(), 0.5f, 0.05f);
    EXPECT_EQ(s.Engine().CurrentPlayer(), s.Seat(0));
    // The total is now 1.1 s, past the end of the ring, which should have handed the turn to seat
    // 1.
    s.scene.Advance(0.6);
    EXPECT_EQ(timer->imageToFill->FillAmount(), 0.0f);
    EXPECT_EQ(s.Engine().CurrentPlayer(), s.Seat(1));
    EXPECT_TRUE(BoardScene::Pressable(s.Seat(1)->die));
}

TEST_F(Motion, StoppingTheRingEmptiesItAndNothingRunsOut) {
    TurnTimer* timer = s.Seat(0)->turnTimer;
    timer->StartTimer(1.0f);
    s.scene.Advance(0.3);
    timer->StopTimer();
    EXPECT_EQ(timer->imageToFill->FillAmount(), 0.0f);
    // Together with the first 0.3 s this goes well past the one-second span, so a ring that was
    // still counting would have passed the turn.
    s.scene.Advance(1.5);
    EXPECT_EQ(s.Engine().CurrentPlayer(), s.Seat(0));
}

TEST_F(Motion, TheLocalMatchRunsWithoutATurnClock) {
    // Forty seconds exceed the seat's timeToComplete of 30, so a running clock would have ended
    // the turn by now.
    s.scene.Advance(40);
    EXPECT_EQ(s.Engine().CurrentPlayer(), s.Seat(0));
    EXPECT_EQ(s.Seat(0)->timeToComplete, 30.0f);
    EXPECT_EQ(s.Seat(0)->turnTimer->imageToFill->FillAmount(), 0.0f);
}

struct PulseCase {
    float f, value;
};
class Pulse : public ::testing::TestWithParam<PulseCase> {};
TEST_P(Pulse, RisesToOneHalfWayAndFallsBack) {
    EXPECT_NEAR(Utility::Get0to0From0to1(GetParam().f), GetParam().value, 1e-5f);
}
// The quarter point matches a sine arch, sin(45°) = 0.7071, and not a straight ramp, which would
// give 0.5. Inputs outside 0 to 1, here -3 and 7, must give 0.
INSTANTIATE_TEST_SUITE_P(Cases, Pulse,
                         ::testing::Values(PulseCase{0, 0}, PulseCase{0.5f, 1}, PulseCase{1, 0},
                                           PulseCase{-3, 0}, PulseCase{7, 0}, PulseCase{0.25f, 0.70710678f}));

}  // namespace
}  // namespace qirova::test
