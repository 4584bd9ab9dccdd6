// Every broadcast shows in the frame that receives it: a burst of in-match broadcasts delivered
// together, between two frames (as the loop's wait for the network hands them over) or during a
// frame's updates (as the session's poll does), is all visible after that one frame.
#include <algorithm>
#include <functional>

#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

enum class Delivery { BetweenFrames, DuringTheFrame };

// Runs what it is given in its next Update, inside the frame.
struct DuringUpdate : eng::Component {
    std::function<void()> pending;
    void Update() override {
        if (auto run = std::move(pending)) {
            pending = nullptr;
            run();
        }
    }
};

class BroadcastFrame : public MatchTest, public ::testing::WithParamInterface<Delivery> {
protected:
    static constexpr float kStep = 1.0f / 60;

    void SetUp() override {
        MatchTest::SetUp();
        Open();
        ordered_json entries = FourPlayers(0);
        entries[1]["tokens"] = Tokens(11, {0, 12, 0, 0});  // B's pawn 12 on its square 12
        entries[2]["tokens"] = Tokens(21, {5, 0, 0, 0});   // C's pawn 21 on its square 5
        Seat(entries);
        Frame();
        feeder = app->Scene().Root().AddChild("Feeder")->AddComponent<DuringUpdate>();
    }

    // Delivers the broadcasts as chosen, then runs exactly one frame.
    void DeliverAndRunOneFrame(std::function<void()> burst) {
        if (GetParam() == Delivery::BetweenFrames) {
            burst();
        } else {
            feeder->pending = std::move(burst);
        }
        Frame();
        EXPECT_FALSE(feeder->pending) << "the burst was not delivered in the frame";
    }

    static ordered_json Kill(const std::string& player, int token, int distance) {
        return {{"attacker", {{"playerId", "C"}, {"tokenId", 21}, {"currentDistance", 20}}},
                {"killedPlayer", {{"playerId", player}, {"tokenId", token}, {"currentDistance", distance}}},
                {"boardId", kBoard}};
    }

    static bool Holds(const qirova::PathElement* square, const PawnControl* pawn) {
        return std::find(square->pawns.begin(), square->pawns.end(), pawn) != square->pawns.end();
    }

    DuringUpdate* feeder = nullptr;
};

TEST_P(BroadcastFrame, ABurstOfTurnDiceMoveKillAndNoticesAllShowAfterOneFrame) {
    LudoPlayer* me = SeatAt(0);
    LudoPlayer* b = SeatAt(1);
    LudoPlayer* c = SeatAt(2);
    LudoPlayer* d = SeatAt(3);
    c->OnPathSetUpComplete();
    b->OnPathSetUpComplete();
    PawnControl* walker = c->GetPawnFromId(21);
    PawnControl* victim = b->GetPawnFromId(12);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(victim, nullptr);
    ASSERT_TRUE(Holds(c->path[4], walker));
    ASSERT_TRUE(Holds(b->path[11], victim));
    const int kills = audio.Plays("TokenKill");

    DeliverAndRunOneFrame([&] {
        Send("OnTurnTimer", TurnTimer(kMe, 20));
        Send("rollingDice", Journey("D", "1700000100"));
        Send("rollDiceDetails", RollDetails("B", 4, {11}));
        Send("playerActionDetails", Action("C", 21, 5, 3));
        Send("PlayerKill", Kill("B", 12, 12));
        Send("PlayerGameWin", {{"winners", {{"playerId", "D"}, {"rank", 1}}}, {"boardId", kBoard}});
        Send("EndOfJourney", Journey("C"));
        Send("gameStartTimer", {{"timer", 5}, {"message", "Game starts in 5"}, {"boardId", kBoard}});
    });

    // the turn: ring, arrow and die on, the ring counting from the announced time
    EXPECT_EQ(screen->currentPlayerId, kMe);
    EXPECT_TRUE(Shown(me->RingNode()));
    EXPECT_TRUE(Shown(me->arrow));
    EXPECT_TRUE(me->die->button->interactable);
    EXPECT_LE(me->timer, 20.0f);
    EXPECT_GE(me->timer, 20.0f - 1.5f * kStep);
    EXPECT_EQ(me->maxTimer, 30.0f);
    // the dice
    EXPECT_TRUE(d->die->isDiceRolling);
    EXPECT_EQ(b->steps, 4);
    EXPECT_EQ(b->die->diceValueImage->GetSprite(), Ui().LocalGameScreen->GetDiceValue(4));
    // the move: off its square and on the first square of its walk
    EXPECT_TRUE(c->IsWalking(walker));
    EXPECT_FALSE(Holds(c->path[4], walker));
    EXPECT_TRUE(Near(walker->GetNode().WorldPosition(), c->path[5]->GetNode().WorldPosition()));
    // the kill: taken off its square and on its way back
    EXPECT_FALSE(Holds(b->path[11], victim));
    EXPECT_EQ(audio.Plays("TokenKill"), kills + 1);
    // the notices
    EXPECT_TRUE(Shown(d->WinnerRankPosition));
    EXPECT_TRUE(Shown(c->starAnimation));
    EXPECT_TRUE(Shown(screen->waitingPanel));
    EXPECT_EQ(screen->txtWaitingText->GetText(), "Game starts in 5");
}

TEST_P(BroadcastFrame, ANewPlayerListAMoveADepartureAndTheStartAllShowAfterOneFrame) {
    Send("gameStartTimer", {{"timer", 3}, {"message", "Get ready"}, {"boardId", kBoard}});
    Frame();
    ASSERT_TRUE(Shown(screen->waitingPanel));
    LudoPlayer* b = SeatAt(1);
    LudoPlayer* d = SeatAt(3);
    PartOfBoard* dQuarter = d->parthighlight;

    DeliverAndRunOneFrame([&] {
        ordered_json entries = FourPlayers(0);
        entries[1]["tokens"] = Tokens(11, {7, 0, 0, 0});
        Seat(entries);
        Send("playerActionDetails", Action("B", 11, 7, 2));
        Send("PlayerLeft", {{"playerId", "D"}, {"boardId", kBoard}});
        Send("GameStarted", {{"boardId", kBoard}});
    });

    // placed by the list, then walking on from there
    PawnControl* pawn = b->GetPawnFromId(11);
    ASSERT_NE(pawn, nullptr);
    EXPECT_TRUE(b->IsWalking(pawn));
    EXPECT_TRUE(Near(pawn->GetNode().WorldPosition(), b->path[7]->GetNode().WorldPosition()));
    // the departure: pawns gone and the seat marked at once; the seat itself goes on the next frame
    // of the scene (this one when the departure came between frames)
    for (PawnControl* p : d->pawns) EXPECT_FALSE(p->GetNode().ActiveSelf());
    EXPECT_TRUE(d->PlayerLeftImg->ActiveSelf());
    if (GetParam() == Delivery::BetweenFrames) {
        EXPECT_FALSE(d->GetNode().ActiveSelf());
    }
    Frame();
    EXPECT_FALSE(d->GetNode().ActiveSelf());
    EXPECT_TRUE(Shown(dQuarter->PlayerLeftImage));
    // the start
    EXPECT_FALSE(Shown(screen->waitingPanel));
    EXPECT_EQ(screen->txtWaitingText->GetText(), "");
}

INSTANTIATE_TEST_SUITE_P(Delivered, BroadcastFrame,
                         ::testing::Values(Delivery::BetweenFrames, Delivery::DuringTheFrame),
                         [](const ::testing::TestParamInfo<Delivery>& info) {
                             return info.param == Delivery::BetweenFrames ? std::string("BetweenFrames")
                                                                          : std::string("DuringTheFrame");
                         });

}  // namespace
}  // namespace matchtest
