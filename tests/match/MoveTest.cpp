// Moves and kills as the server reports them: the walk over the seat's path, the step onto the
// start square, the guard against a move delivered twice and what clears it, and the walk back.
#include "board/BoardBuilder.h"
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

// Seats the signed-in player at 0, which puts them in slot 0 with token ids 1 to 4, and sets up
// the path so that tests can index it straight away.
class Moves : public MatchTest {
protected:
    LudoPlayer* me = nullptr;

    void SetUp() override {
        MatchTest::SetUp();
        Open();
        Seat(FourPlayers(0));
        me = SeatAt(0);
        me->OnPathSetUpComplete();
    }
    // Places the signed-in player's pawns (ids 1..4) at the distances.
    void Place(std::array<int, 4> distances) {
        // Sends the whole list again with only this player's tokens changed; the other seats
        // return to distance 0. The ids must stay 1 to 4, or later moves would name pawns that
        // don't exist.
        ordered_json entries = FourPlayers(0);
        entries[0]["tokens"] = Tokens(1, distances);
        Seat(entries);
    }
    // Counts from 0 while token ids count from 1: Pawn(0) is token 1.
    PawnControl* Pawn(int i) { return me->pawns[size_t(i)]; }
    eng::Vec2 At(int i) { return Pawn(i)->GetNode().WorldPosition(); }
    // The path squares (by index) a pawn passes over, frame by frame, without repeats.
    std::vector<int> Track(PawnControl* pawn, double seconds) {
        // Looks once per frame for the first square within half a unit of the pawn. Frames between
        // two squares add nothing, and a square is added again only if another one was seen in
        // between.
        std::vector<int> seen;
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            Frame();
            for (size_t i = 0; i < me->path.size(); ++i)
                if (Near(pawn->GetNode().WorldPosition(), me->path[i]->GetNode().WorldPosition())) {
                    if (seen.empty() || seen.back() != int(i)) seen.push_back(int(i));
                    break;
                }
        }
        return seen;
    }
};

class FromTheYard : public Moves, public ::testing::WithParamInterface<int> {};

// Distance 0 ignores the step count: 1, 3 and 6 steps all end on path[0] with a single step sound.
TEST_P(FromTheYard, AMoveFromDistanceZeroLandsOnTheStartSquareWhateverTheSteps) {
    Send("playerActionDetails", Action(kMe, 1, 0, GetParam()));
    Run(0.5);
    EXPECT_TRUE(Near(At(0), me->path[0]->GetNode().WorldPosition()));
    EXPECT_EQ(Pawn(0)->lastPathElement, me->path[0]);
    EXPECT_EQ(audio.Plays("TokenMove"), 1);
}

INSTANTIATE_TEST_SUITE_P(Steps, FromTheYard, ::testing::Values(1, 3, 6));

// Distance 5 is path[4] and 5 + 3 = 8 is path[7], so the walk passes indexes 5, 6 and 7 with one
// sound for each. The square it left must no longer list the pawn.
TEST_F(Moves, AMoveFromFiveByThreeWalksOverEachSquareToPathSeven) {
    Place({5, 0, 0, 0});
    const int ticks = audio.Plays("TokenMove");
    std::vector<int> seen = Track(Pawn(0), 1.2);
    EXPECT_EQ(seen, std::vector<int>{4});  // standing still before the move
    Send("playerActionDetails", Action(kMe, 1, 5, 3));
    seen = Track(Pawn(0), 1.2);
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(Pawn(0)->lastPathElement, me->path[7]);
    EXPECT_EQ(me->path[4]->pawns.size(), 0u);
    EXPECT_EQ(audio.Plays("TokenMove") - ticks, 3);
}

// Two squares remain but six steps are asked for: last - 2 + 6 would be four past the end, so the
// walk must stop at the last square.
TEST_F(Moves, AWalkPastTheEndStopsOnTheLastSquare) {
    const int last = me->PathLength();
    Place({last - 2, 0, 0, 0});
    Send("playerActionDetails", Action(kMe, 1, last - 2, 6));
    Run(1.5);
    EXPECT_EQ(Pawn(0)->lastPathElement, me->path.back());
}

TEST_F(Moves, TheSameMoveDeliveredTwiceWalksOnce) {
    Place({5, 0, 0, 0});
    const int ticks = audio.Plays("TokenMove");
    Send("playerActionDetails", Action(kMe, 1, 5, 3));
    Run(0.1);
    // Arrives 0.1 s into the walk and calls the seat directly instead of going through the socket.
    // A second walk would show as more than three step sounds.
    me->MovePawnFromPlayerAction(1, 5, 3);  // the chat relay's copy
    Run(1.2);
    EXPECT_EQ(audio.Plays("TokenMove") - ticks, 3);
    EXPECT_EQ(Pawn(0)->lastPathElement, me->path[7]);
}

// A move identical to the last one of the seat is applied again once something in between
// cleared the guard: a capture of one of its pawns, or a new roll of the seat.
class RepeatedMove : public Moves, public ::testing::WithParamInterface<std::string> {};

TEST_P(RepeatedMove, LeavesTheYardAgainAfterACaptureOrARoll) {
    // This first move sets the guard that the identical move at the end has to get past.
    Send("playerActionDetails", Action(kMe, 1, 0, 6));
    Run(0.5);
    ASSERT_EQ(Pawn(0)->lastPathElement, me->path[0]);
    if (GetParam() == "capture") {
        // Distance 1 is the start square, where the first move left the pawn.
        Send("PlayerKill", {{"attacker", {{"playerId", "B"}, {"tokenId", 11}, {"currentDistance", 40}}},
                            {"killedPlayer", {{"playerId", kMe}, {"tokenId", 1}, {"currentDistance", 1}}},
                            {"boardId", kBoard}});
        Run(0.5);
    } else {
        Pawn(0)->RemovePawnFromPathElement();  // back in its yard without a report that clears anything
        Pawn(0)->Kill(nullptr);
        Run(0.5);
        Send("rollDiceDetails", RollDetails(kMe, 6, {1}));
    }
    // The pawn must really be back in its yard; otherwise the checks on path[0] could pass just
    // because it had never left.
    ASSERT_TRUE(Near(At(0), me->pawnsInitPos[0]->WorldPosition()));
    Send("playerActionDetails", Action(kMe, 1, 0, 6));
    Run(0.5);
    EXPECT_EQ(Pawn(0)->lastPathElement, me->path[0]);
    EXPECT_TRUE(Near(At(0), me->path[0]->GetNode().WorldPosition()));
}

INSTANTIATE_TEST_SUITE_P(Clearers, RepeatedMove, ::testing::Values("capture", "roll"));

// The counterpart of the roll case above: the same steps without the roll. The pawn stays in its
// yard, which shows that its position alone doesn't clear the guard.
TEST_F(Moves, WithoutARollOrACaptureInBetweenTheRepeatStaysDropped) {
    Send("playerActionDetails", Action(kMe, 1, 0, 6));
    Run(0.5);
    Pawn(0)->RemovePawnFromPathElement();  // back in the yard by other means: the guard still holds
    Pawn(0)->Kill(nullptr);
    Run(0.5);
    Send("playerActionDetails", Action(kMe, 1, 0, 6));
    Run(0.5);
    EXPECT_TRUE(Near(At(0), me->pawnsInitPos[0]->WorldPosition()));
}

TEST_F(Moves, AKillAtTwelveWalksBackOverEverySquareAndThenToTheYard) {
    Place({12, 0, 0, 0});
    const int thuds = audio.Plays("TokenKill");
    Send("PlayerKill", {{"attacker", {{"playerId", "B"}, {"tokenId", 11}, {"currentDistance", 30}}},
                        {"killedPlayer", {{"playerId", kMe}, {"tokenId", 1}, {"currentDistance", 12}}},
                        {"boardId", kBoard}});
    // No frame has run since the message, so the sound has to start on receipt and not at the end
    // of the walk.
    EXPECT_EQ(audio.Plays("TokenKill") - thuds, 1);
    std::vector<int> seen = Track(Pawn(0), 1.5);
    std::vector<int> back;
    // Distance 12 is path[11], so the way back covers twelve squares, from index 11 down to 0,
    // before the yard.
    for (int i = 11; i >= 0; --i) back.push_back(i);
    EXPECT_EQ(seen, back);
    EXPECT_TRUE(Near(At(0), me->pawnsInitPos[0]->WorldPosition()));
    EXPECT_EQ(me->path[11]->pawns.size(), 0u);
}

// The roll offers tokens 1 and 2, and the move follows 0.2 s later. The long run gives a late
// offer time to appear, and then all the pawns are checked, not just the one that moved.
TEST_F(Moves, AfterAMoveNoPawnOfTheSeatIsTappableEvenIfItsOfferWasStillPending) {
    Send("rollDiceDetails", RollDetails(kMe, 6, {1, 2}));
    Run(0.2);
    Send("playerActionDetails", Action(kMe, 1, 0, 6));
    Run(1.5);
    for (PawnControl* pawn : me->pawns) {
        EXPECT_FALSE(pawn->button->interactable);
        EXPECT_FALSE(Shown(pawn->highlightAnim));
    }
}

TEST_F(Moves, AMoveEndsTheSeatsTurnDisplay) {
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    Send("playerActionDetails", Action(kMe, 1, 0, 6));
    // Checked without running a frame, so the arrow, the ring and the die must change as soon as
    // the move is received.
    EXPECT_FALSE(Shown(me->arrow));
    EXPECT_FALSE(Shown(me->RingNode()));
    EXPECT_FALSE(me->die->button->interactable);
}

TEST_F(Moves, MovesAndKillsThatDoNotFitAreSkippedAndLaterOnesApply) {
    Place({5, 0, 0, 0});
    // Created before the messages below, each of which must leave at least one warning and the
    // pawn on path[4].
    qirova::testsupport::LogWatch log;
    Send("playerActionDetails", Action(kMe, 77, 5, 3));                    // no such pawn
    Send("playerActionDetails", Action(kMe, 1, me->PathLength() + 1, 1));  // past the path
    Send("playerActionDetails", Action(kMe, 1, -1, 2));
    Send("PlayerKill", {{"killedPlayer", {{"playerId", kMe}, {"tokenId", 1}, {"currentDistance", 500}}},
                        {"boardId", kBoard}});
    Run(0.5);
    EXPECT_EQ(Pawn(0)->lastPathElement, me->path[4]);
    EXPECT_GE(log.Warnings().size(), 4u);
    // A fitting move still works after the skipped ones: 5 + 1 = 6 is path[5].
    Send("playerActionDetails", Action(kMe, 1, 5, 1));
    Run(0.6);
    EXPECT_EQ(Pawn(0)->lastPathElement, me->path[5]);
}

// ShownDistance gives 0 in the yard, the path distance on a square, and -1 both for a pawn on its
// way and for another seat's pawn.
TEST_F(Moves, TheShownDistanceFollowsPlacementWalksAndKills) {
    const int last = me->PathLength();
    Place({5, 0, 12, last});
    EXPECT_EQ(me->ShownDistance(Pawn(0)), 5);
    EXPECT_EQ(me->ShownDistance(Pawn(1)), 0);
    EXPECT_EQ(me->ShownDistance(Pawn(2)), 12);
    EXPECT_EQ(me->ShownDistance(Pawn(3)), last);
    EXPECT_EQ(me->ShownDistance(SeatAt(1)->pawns[0]), -1);  // not this seat's
    Send("playerActionDetails", Action(kMe, 1, 5, 3));
    // 0.3 s is still within the three-square walk; after another 0.5 s the pawn stands at 5 + 3 =
    // 8.
    Run(0.3);
    EXPECT_EQ(me->ShownDistance(Pawn(0)), -1);  // on its way
    Run(0.5);
    EXPECT_EQ(me->ShownDistance(Pawn(0)), 8);
    // Leaving the yard shows 1, not 6, because the steps don't count from distance 0.
    Send("playerActionDetails", Action(kMe, 2, 0, 6));
    Run(0.5);
    EXPECT_EQ(me->ShownDistance(Pawn(1)), 1);
    Send("PlayerKill", {{"killedPlayer", {{"playerId", kMe}, {"tokenId", 3}, {"currentDistance", 12}}},
                        {"boardId", kBoard}});
    // After 0.1 s the killed pawn is still walking back its twelve squares; one second later it is
    // in the yard and shows 0.
    Run(0.1);
    EXPECT_EQ(me->ShownDistance(Pawn(2)), -1);
    Run(1.0);
    EXPECT_EQ(me->ShownDistance(Pawn(2)), 0);
}

TEST_F(Moves, AMoveOfAnotherSeatMovesThatSeatsPawn) {
    LudoPlayer* c = SeatAt(2);
    c->OnPathSetUpComplete();
    // Token 21 is the first pawn of server seat 2, as ids start at 10 * 2 + 1. The signed-in
    // player's first pawn must stay without a square.
    Send("playerActionDetails", Action("C", 21, 0, 6));
    Run(0.5);
    EXPECT_EQ(c->pawns[0]->lastPathElement, c->path[0]);
    EXPECT_EQ(Pawn(0)->lastPathElement, nullptr);
    // the seat in slot 2 walks from the quarter drawn at position 2
    EXPECT_EQ(c->path[0]->startPointOf, qirova::board_builder::CornerOf(2));
}

}  // namespace
}  // namespace matchtest
