// The turn rules of the local match as tables of (positions, roll) -> offered pawns, moves,
// captures and extra turns; the three-sixes rule; finishing and the end of the match.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "engine/Image.h"

namespace qirova::test {
namespace {

// Puts pawns on chosen squares, forces rolls and checks who may move, what the move does and whose
// turn follows. Positions are given as progress along a seat's own path: 0 is the yard, 1 the
// first square and 57 home. The table-driven test plays one roll by seat 0 for each case, with
// pawns of other seats placed as the case says. The MatchFlow tests play several rolls in a row to
// cover what is kept between turns, such as the count of sixes, the finishers and the state left
// by an earlier match.
struct Other {
    int seat, pawn, progress;
};

// One roll by seat 0 and all it must lead to. An empty offered list covers two outcomes, no
// possible move and a move played without a tap; the after list tells them apart.
struct TurnCase {
    const char* name;
    std::vector<int> mine;  // progress of seat 0's four pawns
    std::vector<Other> others;
    int roll;
    std::vector<int> offered;  // pawns waiting for a tap (empty: none waits)
    int tap;                   // which of them the player taps
    std::vector<int> after;    // seat 0's progress once the move ended
    bool capture;
    bool extraTurn;
};

class TurnRules : public ::testing::TestWithParam<TurnCase> {
protected:
    BoardScene s;  // with the sound manager, to hear the star cue
    void SetUp() override { s.StartMatch({"Y", "B", "R", "G"}); }
};

TEST_P(TurnRules, OffersMovesCapturesAndPassesAsTheRulesSay) {
    const TurnCase& c = GetParam();
    PlayerData* me = s.Seat(0);
    // The placements and the forced roll below are meant for seat 0, so it must hold the turn.
    ASSERT_EQ(s.Engine().CurrentPlayer(), me);
    for (int k = 0; k < 4; ++k) BoardScene::Place(me->pawns[k], c.mine[k]);
    std::vector<PawnControl*> placedOthers;
    for (const Other& o : c.others) {
        PawnControl* p = s.Seat(o.seat)->pawns[o.pawn];
        BoardScene::Place(p, o.progress);
        placedOthers.push_back(p);
    }
    // Read after the pawns are placed, so that the later comparison covers the roll and its move
    // alone.
    int starCues = s.audio.Plays("StarSafe");
    int moves = 0;
    // Counts finished moves of any pawn, whichever seat it belongs to.
    auto counting =
        PawnControl::OnPawnPathCompletes.Subscribe([&](PathElement*, PawnControl*, bool) { ++moves; });

    s.Roll(c.roll);
    std::vector<int> offered;
    for (int k = 0; k < 4; ++k)
        if (BoardScene::Offered(me->pawns[k])) offered.push_back(k);
    EXPECT_EQ(offered, c.offered);
    // The tap must come from the offered list. It is -1 when no pawn waits and must not be used as
    // an index then.
    if (!c.offered.empty()) me->pawns[c.tap]->button->Click();
    s.Settle();

    std::vector<int> after;
    for (PawnControl* p : me->pawns) after.push_back(p->PathIndex());
    EXPECT_EQ(after, c.after);
    bool moved = after != c.mine;
    // One roll gives at most one finished move. The capture case also expects 1, so the captured
    // pawn's walk home must not raise this event.
    EXPECT_EQ(moves, moved ? 1 : 0);
    bool captured = false;
    // A captured pawn is recognised by progress 0, so the other pawns of a case must start above
    // 0.
    for (PawnControl* p : placedOthers) captured |= p->PathIndex() == 0;
    EXPECT_EQ(captured, c.capture);
    for (PawnControl* p : me->pawns) EXPECT_FALSE(BoardScene::Offered(p)) << "a pawn is still offered";

    PlayerData* next = s.Engine().CurrentPlayer();
    // With four players seated, the turn goes from seat 0 to seat 1 unless the roll earned
    // another.
    EXPECT_EQ(next, c.extraTurn ? me : s.Seat(1));
    EXPECT_TRUE(BoardScene::Pressable(next->die));
    // The cue check is tied to the case by its name; renaming the case would silently drop the
    // check.
    if (std::string(c.name) == "star_square_is_safe") {
        EXPECT_EQ(s.audio.Plays("StarSafe"), starCues + 1);
    }
}

// Seat k starts 13k squares after seat 0 on a ring of 52, which is how pawns are made to meet.
// Seat 2 at 39 is 39 + 26 - 52 = 13 for seat 0, where 10 + 3 lands and captures. Seat 1 at 48 is
// 48 + 13 - 52 = 9, the star. Seat 3 at 26 is 26 + 39 - 52 = 13, and two pawns there form a block.
// A roll past 57 is not allowed: 55 + 3 = 58 leaves the pawn where it is, while 55 + 2 reaches
// home and earns another roll.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurnRules,
    ::testing::Values(
        TurnCase{
            "six_offers_every_yard_pawn", {0, 0, 0, 0}, {}, 6, {0, 1, 2, 3}, 2, {0, 0, 1, 0}, false, true},
        TurnCase{"five_with_all_in_the_yard_passes", {0, 0, 0, 0}, {}, 5, {}, -1, {0, 0, 0, 0}, false, false},
        TurnCase{
            "one_movable_pawn_moves_by_itself", {10, 0, 0, 0}, {}, 3, {}, -1, {13, 0, 0, 0}, false, false},
        TurnCase{"six_offers_the_pawn_out_and_the_yard",
                 {10, 0, 0, 0},
                 {},
                 6,
                 {0, 1, 2, 3},
                 0,
                 {16, 0, 0, 0},
                 false,
                 true},
        TurnCase{
            "two_on_one_square_move_the_first", {10, 10, 0, 0}, {}, 2, {}, -1, {12, 10, 0, 0}, false, false},
        TurnCase{
            "two_on_different_squares_wait", {10, 12, 0, 0}, {}, 2, {0, 1}, 1, {10, 14, 0, 0}, false, false},
        TurnCase{
            "too_close_to_home_is_not_offered", {55, 0, 0, 0}, {}, 3, {}, -1, {55, 0, 0, 0}, false, false},
        TurnCase{"exact_roll_home_rolls_again", {55, 0, 0, 0}, {}, 2, {}, -1, {57, 0, 0, 0}, false, true},
        TurnCase{
            "six_too_close_for_all_passes", {53, 57, 57, 57}, {}, 6, {}, -1, {53, 57, 57, 57}, false, false},
        TurnCase{"capture_rolls_again", {10, 0, 0, 0}, {{2, 0, 39}}, 3, {}, -1, {13, 0, 0, 0}, true, true},
        TurnCase{"star_square_is_safe", {5, 0, 0, 0}, {{1, 0, 48}}, 4, {}, -1, {9, 0, 0, 0}, false, false},
        TurnCase{"another_start_square_is_safe",
                 {10, 0, 0, 0},
                 {{1, 0, 1}},
                 4,
                 {},
                 -1,
                 {14, 0, 0, 0},
                 false,
                 false},
        TurnCase{"a_block_is_not_captured",
                 {10, 0, 0, 0},
                 {{3, 0, 26}, {3, 1, 26}},
                 3,
                 {},
                 -1,
                 {13, 0, 0, 0},
                 false,
                 false},
        TurnCase{
            "walks_into_the_home_column", {50, 0, 0, 0}, {}, 6, {0, 1, 2, 3}, 0, {56, 0, 0, 0}, false, true}),
    [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

class MatchFlow : public ::testing::Test {
protected:
    BoardScene s{{false, false}};
};

TEST_F(MatchFlow, TheThirdSixPassesTheTurnWithoutAMove) {
    s.StartMatch({"Y", "B", "R", "G"});
    PlayerData* me = s.Seat(0);
    BoardScene::Place(me->pawns[0], 10);
    // Three pawns at home leave pawn 0 as the only one a six can move, so each roll is played
    // without a tap.
    for (int k = 1; k < 4; ++k) BoardScene::Place(me->pawns[k], 57);
    s.Roll(6);
    s.Settle();
    EXPECT_EQ(me->pawns[0]->PathIndex(), 16);
    s.Roll(6);
    s.Settle();
    EXPECT_EQ(me->pawns[0]->PathIndex(), 22);
    // Two sixes in a row are played and counted; the next one ends the turn.
    EXPECT_EQ(s.Engine().counterOf6, 2);
    s.Roll(6);
    s.Settle();
    // The third six moves nothing, and the count goes back to 0 so that the next seat does not
    // inherit it.
    EXPECT_EQ(me->pawns[0]->PathIndex(), 22);
    EXPECT_EQ(s.Engine().CurrentPlayer(), s.Seat(1));
    EXPECT_EQ(s.Engine().counterOf6, 0);
    EXPECT_TRUE(BoardScene::Pressable(s.Seat(1)->die));
    EXPECT_FALSE(BoardScene::Pressable(me->die));
}

TEST_F(MatchFlow, ARollAfterASixEndsTheRunOfSixes) {
    s.StartMatch({"Y", "B"});
    PlayerData* me = s.Seat(0);
    BoardScene::Place(me->pawns[0], 10);
    for (int k = 1; k < 4; ++k) BoardScene::Place(me->pawns[k], 57);
    s.Roll(6);
    s.Settle();
    s.Roll(3);
    s.Settle();
    // Both rolls were played: 10 + 6 + 3 = 19. The six kept the turn, and the three then passed it
    // on.
    EXPECT_EQ(me->pawns[0]->PathIndex(), 19);
    EXPECT_EQ(s.Engine().counterOf6, 0);
    EXPECT_EQ(s.Engine().CurrentPlayer(), s.Seat(2));  // two players sit at seats 0 and 2
}

TEST_F(MatchFlow, ATapOnASecondOfferedPawnDoesNothing) {
    s.StartMatch({"Y", "B", "R", "G"});
    PlayerData* me = s.Seat(0);
    BoardScene::Place(me->pawns[0], 10);
    BoardScene::Place(me->pawns[1], 20);
    s.Roll(3);
    ASSERT_TRUE(BoardScene::Offered(me->pawns[0]));
    ASSERT_TRUE(BoardScene::Offered(me->pawns[1]));
    me->pawns[1]->button->Click();
    // No frame runs between the two clicks, so the first must withdraw the other offer at once and
    // not when its move ends.
    me->pawns[0]->button->Click();
    s.Settle();
    EXPECT_EQ(me->pawns[0]->PathIndex(), 10);
    EXPECT_EQ(me->pawns[1]->PathIndex(), 23);
}

TEST_F(MatchFlow, TheFirstTurnStartsAfterTheStartAnimation) {
    s.StartMatch({"Y", "B", "R"}, false);
    eng::Node& anim = s.game->gameStartAnim->GetNode();
    EXPECT_TRUE(anim.ActiveSelf());
    // The checks at 3.4 s and 3.6 s enclose the moment when the animation ends and the first die
    // is released.
    s.scene.Advance(3.4);
    EXPECT_FALSE(BoardScene::Pressable(s.Seat(0)->die));
    s.scene.Advance(0.2);
    EXPECT_FALSE(anim.ActiveSelf());
    EXPECT_TRUE(BoardScene::Pressable(s.Seat(0)->die));
    EXPECT_TRUE(s.Seat(0)->arrow->ActiveSelf());
    for (int k = 1; k < 3; ++k) EXPECT_FALSE(BoardScene::Pressable(s.Seat(k)->die));
}

// Seat k has three pawns home and its last one `left` squares from home.
void NearlyDone(PlayerData* seat, int left) {
    for (int k = 0; k < 3; ++k) BoardScene::Place(seat->pawns[k], 57);
    // With left = 1 the pawn stands at 56, and a roll of exactly that number brings it home.
    BoardScene::Place(seat->pawns[3], 57 - left);
    // The seat's count of finished pawns is set by hand to match the three just placed at home, so
    // the last pawn becomes the fourth.
    seat->pawnCompleted = 3;
}

TEST_F(MatchFlow, ThreePlayersSkipTheFinishedSeatAndEndWithTheSecondFinisher) {
    s.StartMatch({"Ann", "Bob", "Cy"});
    for (int k = 0; k < 2; ++k) NearlyDone(s.Seat(k), 1);
    // Gives Cy a pawn that can move, so her turn includes a real move and is not just passed on.
    BoardScene::Place(s.Seat(2)->pawns[0], 30);
    s.Roll(1);  // Ann's last pawn home
    s.Settle();
    ASSERT_EQ(s.Engine().completePlayer, (std::vector<PlayerData*>{s.Seat(0)}));
    // One finisher out of three does not end the match, since two seats still compete.
    EXPECT_FALSE(s.Engine().gameComplete);
    PartOfBoard* annQuarter = s.Seat(0)->parthighlight;
    EXPECT_TRUE(annQuarter->WinnerPosition->GetNode().ActiveSelf());
    // The badge is chosen by finishing order, with index 0 for the first.
    EXPECT_EQ(annQuarter->WinnerPosition->GetSprite(), s.game->winnerPosition[0]);
    // the finisher's extra roll goes to the next seat, and the turn order skips her afterwards
    ASSERT_EQ(s.Engine().CurrentPlayer(), s.Seat(1));
    // Bob's last pawn is at 56 and 56 + 5 = 61 is beyond home, so the turn passes without a move.
    s.Roll(5);  // Bob cannot move
    ASSERT_EQ(s.Engine().CurrentPlayer(), s.Seat(2));
    s.Roll(2);  // Cy moves
    s.Settle();
    // After seat 2 the order would return to seat 0; Ann has finished, so the turn goes to Bob.
    ASSERT_EQ(s.Engine().CurrentPlayer(), s.Seat(1));
    s.Roll(1);  // Bob finishes: the match is over
    s.Settle();
    EXPECT_TRUE(s.Engine().gameComplete);
    EXPECT_EQ(s.Seat(1)->parthighlight->WinnerPosition->GetSprite(), s.game->winnerPosition[1]);
    GameResultScreen* result = s.game->resultScreen;
    ASSERT_TRUE(result->GetNode().ActiveSelf());
    EXPECT_TRUE(result->offlineGameResult->ActiveSelf());
    EXPECT_FALSE(result->onlineGameResult->ActiveSelf());
    const char* expected[3] = {"Ann", "Bob", "Cy"};
    // The result screen has four rows. Three are filled in finishing order, with Cy last though
    // she never finished, and the fourth is hidden.
    for (int k = 0; k < 4; ++k) {
        eng::Node* row = result->players[k];
        ASSERT_EQ(row->ActiveSelf(), k < 3);
        if (k < 3) {
            EXPECT_EQ(row->Child(1)->GetComponent<eng::Text>()->GetText(), expected[k]);
        }
    }
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(BoardScene::Pressable(s.Seat(k)->die));
}

TEST_F(MatchFlow, TwoPlayersEndWhenTheFirstFinishes) {
    s.StartMatch({"Ann", "Bob"});
    NearlyDone(s.Seat(0), 3);
    s.Roll(3);
    s.Settle();
    EXPECT_TRUE(s.Engine().gameComplete);
    // When one of two players finishes, the other is added behind as the last place, so both seats
    // are in the list.
    EXPECT_EQ(s.Engine().completePlayer, (std::vector<PlayerData*>{s.Seat(0), s.Seat(2)}));
    EXPECT_TRUE(s.game->resultScreen->GetNode().ActiveSelf());
    EXPECT_FALSE(BoardScene::Pressable(s.Seat(0)->die));
    EXPECT_FALSE(BoardScene::Pressable(s.Seat(2)->die));
}

TEST_F(MatchFlow, AMatchEndingOnASixDoesNotCountTowardsTheNextMatch) {
    s.StartMatch({"Ann", "Bob"});
    // The last pawn starts at 51, so the six that ends the match also starts a run of sixes.
    NearlyDone(s.Seat(0), 6);
    s.Roll(6);
    s.Settle();
    ASSERT_TRUE(s.Engine().gameComplete);
    s.game->resultScreen->BackToMenuScreen();
    s.StartMatch({"Ann", "Bob"});
    PlayerData* me = s.Seat(0);
    for (int k = 1; k < 4; ++k) BoardScene::Place(me->pawns[k], 57);
    BoardScene::Place(me->pawns[0], 10);
    s.Roll(6);
    s.Settle();
    s.Roll(6);
    s.Settle();
    // Had the earlier six been carried over, this roll would count as the third in a row, and the
    // pawn would have stopped at 16.
    EXPECT_EQ(me->pawns[0]->PathIndex(), 22);  // the second six of the new match is played
    EXPECT_EQ(s.Engine().CurrentPlayer(), me);
}

TEST_F(MatchFlow, BackToMenuLeavesTheMatchAndResetsTheQuarters) {
    s.StartMatch({"Ann", "Bob"});
    NearlyDone(s.Seat(0), 3);
    // Leaves a pawn of the losing seat out on the track, so the reset must clear more than
    // finished pawns.
    BoardScene::Place(s.Seat(2)->pawns[1], 12);
    s.Roll(3);
    s.Settle();
    ASSERT_TRUE(s.game->resultScreen->GetNode().ActiveSelf());
    s.game->resultScreen->BackToMenuScreen();
    EXPECT_TRUE(GameStaticData::commingBackFromGame);
    EXPECT_FALSE(s.game->GetNode().ActiveSelf());
    EXPECT_TRUE(s.panel->GetNode().ActiveSelf());  // the setup panel stands in for the home screen
    // Covers all the quarters, including those that no player used in this match.
    for (PartOfBoard* q : s.game->boardParts)
        for (PawnControl* p : q->GetPawns()) {
            // The pawns leave the shared match container and return under their own quarter, as
            // the next seating may give that quarter to another seat.
            EXPECT_EQ(p->GetNode().Parent(), q->pawnsParent);
            EXPECT_EQ(p->PathIndex(), 0);
            EXPECT_TRUE(p->inStartingPosition);
            EXPECT_FALSE(p->inHome);
        }
    // the next match starts clean
    s.StartMatch({"Cy", "Di", "Ed", "Flo"});
    EXPECT_TRUE(s.Engine().completePlayer.empty());
    EXPECT_FALSE(s.Engine().gameComplete);
    EXPECT_FALSE(s.game->resultScreen->GetNode().ActiveSelf());
    EXPECT_TRUE(BoardScene::Pressable(s.Seat(0)->die));
}

}  // namespace
}  // namespace qirova::test
