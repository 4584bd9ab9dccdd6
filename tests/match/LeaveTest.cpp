// Entering and leaving: the hand-over of a room, the join and its refusal, the rejoin after a
// reconnection, the leave paths, the broadcasts registered on the socket they belong to, and the
// hooks of the end screens and the chat relay.
#include "tests/match/MatchFixture.h"

namespace matchtest {
namespace {

using qirova::Game::Lobby;

// Answers here go through the game namespace's socket by way of Game(), so a test has to open a
// match or choose a namespace before it uses them.
class Entering : public MatchTest {
protected:
    // The envelope travels inside a one-element JSON array, the same text form that
    // JoinRoomresponse and ReconnectJoinRoomresponse are handed directly below. Callers assert the
    // result, so an answer that was not delivered fails the test instead of passing unnoticed.
    bool AnswerGame(const std::string& event, const ordered_json& envelope) {
        return Game().Answer(event, "[" + envelope.dump() + "]");
    }
    bool HomeShown() { return Ui().IsSlotShown(Ui().homeScreen); }
};

TEST_F(Entering, TheHandOverOpensTheScreenOnTheRoomsNamespaceAndAsksToJoin) {
    std::vector<std::string> joined;
    // the relay is named by the board: filled before the screen is handed the room
    screen->connectPhoton = [&joined](const std::string& board) { joined.push_back(board); };
    Open("normal");
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(qirova::Ludo::boardId, kBoard);
    // Called without an argument, SetSocketNamespace reads the current name. It comes back with a
    // leading slash: "normal" goes in, "/normal" comes out.
    EXPECT_EQ(Lobby::SetSocketNamespace(), "/normal");
    EXPECT_EQ(screen->ListeningSocket(), Lobby::GameSocket());
    // Exactly one handler for each event: with none the broadcast would be lost, with two it would
    // be handled twice.
    for (const auto& [event, handler] : GamePlayScreen::Broadcasts())
        EXPECT_EQ(Game().HandlerCount(event), 1u) << event;
    // The loop above would also pass on an empty table, so the size is pinned. Adding or removing
    // a broadcast means changing this number.
    EXPECT_EQ(GamePlayScreen::Broadcasts().size(), 18u);
    const auto* join = Game().LastEmit("JoinGame");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->arg["boardId"], kBoard);
    EXPECT_EQ(join->arg["tableId"], "T-1");
    // This key starts with a capital T, unlike boardId and tableId, and the lookup is
    // case-sensitive.
    EXPECT_EQ(join->arg["TournamentId"], "TR-1");
    EXPECT_EQ(joined, std::vector<std::string>{kBoard});
    EXPECT_TRUE(Ui().calls.onlineMatchShowsBoard(kBoard));
    EXPECT_FALSE(Ui().calls.onlineMatchShowsBoard("B-9"));
    EXPECT_TRUE(PawnControl::onlineMatchShown());
}

TEST_F(Entering, ASecondHandOverOfTheOpenBoardIsIgnored) {
    Open();
    Seat(FourPlayers(0));
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    // Same board as before, so nothing may restart: still one JoinGame, the seat stays and the
    // turn player is kept. A different board does reset the seats, as the next test shows.
    Open();
    EXPECT_EQ(Count("JoinGame"), 1u);
    EXPECT_TRUE(SeatAt(0)->GetNode().ActiveSelf());
    EXPECT_EQ(screen->currentPlayerId, kMe);
}

TEST_F(Entering, AnotherBoardMovesTheBroadcastsToItsNamespaceAndResetsTheSeats) {
    Open("normal");
    Seat(FourPlayers(0));
    // Game() follows the current namespace, so the first socket is kept by reference to be checked
    // after the move to "private".
    net::FakeSocket& normal = Game();
    Open("private", "B-2");
    EXPECT_EQ(Count("JoinGame"), 1u);  // on the private namespace
    EXPECT_FALSE(SeatAt(0)->GetNode().ActiveSelf());
    for (const auto& [event, handler] : GamePlayScreen::Broadcasts()) {
        EXPECT_EQ(normal.HandlerCount(event), 0u) << event;
        EXPECT_EQ(Game().HandlerCount(event), 1u) << event;
    }
    // closing takes them off the socket they were put on even when the game socket moved on
    Lobby::SetSocketNamespace("normal");
    screen->GetNode().SetActive(false);
    for (const auto& [event, handler] : GamePlayScreen::Broadcasts())
        EXPECT_EQ(Game().HandlerCount(event), 0u);
    EXPECT_EQ(screen->ListeningSocket(), nullptr);
}

TEST_F(Entering, ARoomWithoutANamespaceStaysOnTheCurrentOne) {
    Lobby::SetSocketNamespace("computer");
    nameSpace = "computer";
    // The room is handed over with an empty namespace, so the "computer" chosen beforehand is the
    // one the screen has to keep and write into its room data.
    Ui().calls.setRoomDataAndPlay(Room("").dump());
    app->fake->ConnectAll();
    EXPECT_EQ(screen->currentRoomData.nameSpace, "computer");
    EXPECT_EQ(Lobby::SetSocketNamespace(), "/computer");
    EXPECT_TRUE(Game().HasHandler("playerInfoList"));
    EXPECT_FALSE(Shown(screen->ChatButton));
}

TEST_F(Entering, ARoomRecordThatIsNotAnObjectOpensNothing) {
    // Two ways to fail: this text is cut off and does not parse, while the next one is valid JSON
    // but holds a string instead of an object.
    Ui().calls.setRoomDataAndPlay("[1, 2");
    Ui().calls.setRoomDataAndPlay("\"text\"");
    EXPECT_FALSE(ScreenShown());
}

TEST_F(Entering, ARefusedJoinAsksAndOnYesLeavesWhateverTheLeaveAnswer) {
    Open();
    ASSERT_TRUE(AnswerGame("JoinGame", Envelope("fail", {}, "Table is full")));
    ASSERT_TRUE(Panel().IsShown());
    EXPECT_EQ(PanelText(), "Table is full");
    // Declining keeps the player on the screen and sends no LeaveRoom.
    Confirm(false);
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(Count("LeaveRoom"), 0u);

    // The JoinGame request has already been answered, so the second refusal is passed straight to
    // the handler to raise the question again.
    screen->JoinRoomresponse(net::AckReply{"[" + Envelope("fail", {}, "Table is full").dump() + "]"});
    Confirm(true);
    ASSERT_EQ(Count("LeaveRoom"), 1u);
    ASSERT_TRUE(AnswerGame("LeaveRoom", Envelope("fail", {}, "not in room")));
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(HomeShown());
}

TEST_F(Entering, AJoinWithoutAnAnswerLeavesTheMatchRunning) {
    Open();
    // A timeout is not a refusal: no server message exists to show, so no question appears and the
    // match stays open.
    Game().FailPending(net::AckFailure::TimedOut);
    EXPECT_FALSE(Panel().IsShown());
    EXPECT_TRUE(ScreenShown());
}

TEST_F(Entering, ARefusedRejoinShowsTheMessageAndOkLeaves) {
    Open();
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    Lobby::calls.ReconnectJoinRoomresponse("[" + Envelope("fail", {}, "Game over").dump() + "]");
    // The turn player is forgotten on a refused rejoin as well as on a successful one, before the
    // player has pressed anything.
    EXPECT_EQ(screen->currentPlayerId, "");
    ASSERT_TRUE(Panel().IsShown());
    EXPECT_EQ(PanelText(), "Game over");
    Confirm(true);
    // Even a refused leave closes the screen here, because the rejoin had already failed.
    ASSERT_TRUE(AnswerGame("LeaveRoom", Envelope("fail")));
    EXPECT_FALSE(ScreenShown());
}

TEST_F(Entering, ASuccessfulRejoinOnlyForgetsTheTurnPlayer) {
    Open();
    Seat(FourPlayers(0));
    Send("OnTurnTimer", TurnTimer(kMe, 20));
    Lobby::calls.ReconnectJoinRoomresponse("[" + Envelope("success").dump() + "]");
    EXPECT_EQ(screen->currentPlayerId, "");
    EXPECT_FALSE(Panel().IsShown());
    Lobby::calls.ReconnectJoinRoomresponse("");  // no answer at all
    EXPECT_TRUE(ScreenShown());
}

// ---- leaving ----

struct LeaveCase {
    const char* nameSpace;
    const char* question;
};

// Runs once per LeaveCase, pairing a room namespace with the question expected for it.
class VoluntaryLeave : public Entering, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(VoluntaryLeave, AsksByNamespaceAndOnSuccessGoesHome) {
    Open(GetParam().nameSpace);
    Seat(FourPlayers(0));
    eng::Node* leave = screen->GetNode().Find("TopBar/LeaveButton");
    ASSERT_NE(leave, nullptr);
    // The click goes through the real button in the scene, so its wiring to the question is tested
    // too.
    leave->GetComponent<eng::Button>()->Click();
    ASSERT_TRUE(Panel().IsShown());
    EXPECT_EQ(PanelText(), GetParam().question);
    Confirm(true);
    ASSERT_TRUE(AnswerGame("LeaveRoom", Envelope("success")));
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(HomeShown());
    EXPECT_TRUE(qirova::GameStaticData::commingBackFromGame);
    EXPECT_FALSE(qirova::MyExtension::IsShown(Ui().LocalGameScreen));
    // Each pawn's own flag is checked, since a pawn could otherwise look hidden merely because the
    // screen above it is closed.
    for (LudoPlayer* seat : screen->GamePlayers)
        for (PawnControl* pawn : seat->pawns) EXPECT_FALSE(pawn->GetNode().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Namespaces, VoluntaryLeave,
                         ::testing::Values(LeaveCase{"normal", GamePlayScreen::kLeaveNormalText},
                                           LeaveCase{"private", GamePlayScreen::kLeaveOtherText}));

TEST_F(Entering, ARefusedLeaveChangesNothingAndSaysWhy) {
    Open();
    Seat(FourPlayers(0), Prizes({90, 10}));
    ordered_json entries = FourPlayers(0);
    // Pawn 1 is moved to distance 6 so that the refusal has a real position to preserve; it is
    // recorded before the leave is sent.
    entries[0]["tokens"] = Tokens(1, {6, 0, 0, 0});
    Seat(entries, Prizes({90, 10}));
    LudoPlayer* me = SeatAt(0);
    const eng::Vec2 pawn = me->pawns[0]->GetNode().WorldPosition();
    // Without the argument the leave is voluntary and the server may refuse it.
    // LeaveRoomDone(true), used further down, is the forced form.
    screen->LeaveRoomDone();
    ASSERT_TRUE(AnswerGame("LeaveRoom", Envelope("fail", {}, "Finish your move first")));
    EXPECT_TRUE(ScreenShown());
    EXPECT_EQ(PanelText(), "Finish your move first");
    EXPECT_FALSE(HomeShown());
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(SeatAt(k)->GetNode().ActiveSelf());
    EXPECT_TRUE(Near(me->pawns[0]->GetNode().WorldPosition(), pawn));
    EXPECT_TRUE(me->pawns[0]->GetNode().ActiveSelf());
    EXPECT_TRUE(Shown(screen->winnerPanel));
    // The runner-up's prize is the second entry of Prizes({90, 10}), hence "10".
    EXPECT_EQ(screen->txtRunnerUp->GetText(), "10");
    EXPECT_FALSE(qirova::GameStaticData::commingBackFromGame);
}

TEST_F(Entering, TheEndScreensWaitLeavesEvenWhenTheServerRefuses) {
    Open();
    // This hook forces the leave: the refusal text is ignored and the player still goes home.
    Ui().calls.leaveRoomDone();
    ASSERT_TRUE(AnswerGame("LeaveRoom", Envelope("fail", {}, "nope")));
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(HomeShown());
}

TEST_F(Entering, AForcedLeaveWithoutAnAnswerStillLeaves) {
    Open();
    Ui().calls.leaveRoomDone();
    Game().FailPending(net::AckFailure::ConnectionLost);
    EXPECT_FALSE(ScreenShown());
}

TEST_F(Entering, TheTournamentLeaveClosesTheMatchWithoutOpeningHome) {
    Open();
    // Differs from leaveRoomDone in its ending: the match closes, but the home screen is not
    // opened.
    Ui().calls.leaveRoomDoneforTournament();
    ASSERT_TRUE(AnswerGame("LeaveRoom", Envelope("success")));
    EXPECT_FALSE(ScreenShown());
    EXPECT_FALSE(HomeShown());
}

TEST_F(Entering, ALeaveAnsweredAfterTheScreenClosedDoesNothing) {
    Open();
    screen->LeaveRoomDone(true);
    // The screen closes while LeaveRoom is still pending. The late success must not open the home
    // screen over whatever the player has moved on to.
    screen->GetNode().SetActive(false);
    ASSERT_TRUE(AnswerGame("LeaveRoom", Envelope("success")));
    EXPECT_FALSE(HomeShown());
}

// ---- hooks ----

TEST_F(Entering, TheEndScreensAreOpenedThroughTheirHooksAfterTheBoardFilter) {
    int closes = 0;
    std::vector<std::string> winners;
    std::vector<size_t> lists;
    // The hooks are set before Open because opening already calls closeEndScreens once; closing
    // the screen calls it again, which makes 2.
    screen->closeEndScreens = [&closes] { ++closes; };
    screen->showWinnerScreen = [&winners](const qirova::Winners& w) { winners.push_back(w.playerName); };
    screen->showResultList = [&lists](const qirova::PlayerGameWinBots& r) {
        lists.push_back(r.winners.size());
    };
    Open();
    EXPECT_EQ(closes, 1);
    // Sent for another board, so it must not reach the hook. Only the second packet counts,
    // leaving a single "Bea" in the list.
    Send("GameFinished", {{"winners", {{"playerId", "B"}, {"playerName", "Bea"}}}, {"boardId", "B-OTHER"}});
    Send("GameFinished", {{"winners", {{"playerId", "B"}, {"playerName", "Bea"}}}, {"boardId", kBoard}});
    // Here winners is an array, while GameFinished carries a single object; the hook receives both
    // entries, so the recorded size is 2.
    Send("GameFinishedBots",
         {{"winners", ordered_json::array({{{"playerName", "x"}}, {{"playerName", "y"}}})},
          {"boardId", kBoard},
          {"isTournament", false}});
    EXPECT_EQ(winners, std::vector<std::string>{"Bea"});
    EXPECT_EQ(lists, std::vector<size_t>{2});
    screen->GetNode().SetActive(false);
    EXPECT_EQ(closes, 2);
}

TEST_F(Entering, WithoutHooksTheEndAndSocialBroadcastsOnlyLog) {
    Open();
    Seat(FourPlayers(0));
    qirova::testsupport::LogWatch log;
    Send("GameFinished", {{"winners", {{"playerId", "B"}}}, {"boardId", kBoard}});
    Send("displayMessage", {{"message", "hi"}});
    Send("sendEmoji", {{"emojiId", 2}});
    screen->ChatButton->Click();
    EXPECT_TRUE(log.Contains("OndisplayMessage Broadcast: "));
    EXPECT_TRUE(log.Contains("OnSendEmoji Broadcast: "));
    EXPECT_TRUE(ScreenShown());
}

TEST_F(Entering, ClosingLeavesTheRelayChannel) {
    int left = 0;
    screen->disconnectPhoton = [&left] { ++left; };
    Open();
    screen->GetNode().SetActive(false);
    EXPECT_EQ(left, 1);
}

TEST_F(Entering, BadPacketsAreIgnored) {
    Open();
    Seat(FourPlayers(0));
    for (const auto& [event, handler] : GamePlayScreen::Broadcasts()) {
        // Three kinds of bad packet for each event: a number where an object belongs, text that is
        // not JSON, and an object whose fields have the wrong types.
        Game().BroadcastRaw(event, "[\"" + std::string(event) + "\", 42]");
        Game().BroadcastRaw(event, "not json");
        Game().BroadcastRaw(event, "[\"" + std::string(event) + "\", {\"boardId\": 5, \"playerId\": []}]");
    }
    // Frames are run before the checks so that anything a bad packet had left for a later update
    // would show up.
    Frame();
    Frame();
    EXPECT_TRUE(ScreenShown());
    EXPECT_TRUE(SeatAt(0)->GetNode().ActiveSelf());
}

}  // namespace
}  // namespace matchtest
