// The opponent search on the whole app with a fake game server: the countdown and its back button,
// "JoinRoom" and its answers, the server's "startTimer", "gameStart" and "backToLobby", the re-join
// after a reconnection, and that money is never committed twice or after backing out.
#include "tests/lobby/SearchingFixture.h"
#include "tests/support/LogWatch.h"

namespace lobbytest {
namespace {

// ---- the countdown ----

TEST_F(SearchTest, TheBackButtonWorksDuringTheFiveSecondCountdownOnlyThenTheJoinGoesOut) {
    // OpenSearch has already run one frame, so the 4.8 seconds below end just short of the
    // five-second countdown and the 0.3 after them carry it past the end.
    OpenSearch(2);
    ASSERT_TRUE(SearchShown());
    EXPECT_EQ(Search().myUserNameTxt->GetText(), "Rahul Sharma");
    EXPECT_EQ(Search().Timer->GetText(), "00:00");
    EXPECT_TRUE(BackWorks());
    app->Run(4.8);
    EXPECT_TRUE(BackWorks());
    EXPECT_EQ(JoinsSent(), 0u);
    // A fill that grows evenly stands near 0.96 after 4.8 of 5 seconds, so 0.9 leaves room for
    // frame steps.
    EXPECT_GT(Search().timerBlock->FillAmount(), 0.9f);
    app->Run(0.3);
    EXPECT_FALSE(BackWorks());
    ASSERT_EQ(JoinsSent(), 1u);
    const auto& join = Game().EmitsOf("JoinRoom")[0]->arg;
    EXPECT_EQ(join["tableId"], kTable);
    EXPECT_EQ(join["userSelectGoti"], "red");
    EXPECT_EQ(join["playerId"], "P-42");
    EXPECT_EQ(Root().EmitsOf("JoinRoom").size(), 0u) << "the join goes to the game namespace";
    // Ten more seconds without an answer must neither repeat the join nor give the back button
    // back, since the player's money may already be committed.
    app->Run(10);
    EXPECT_EQ(JoinsSent(), 1u);
    EXPECT_FALSE(BackWorks());
}

TEST_F(SearchTest, ASearchResumedFromHomeSkipsTheCountdownAndItsBackButtonNeverWorks) {
    ResumeSearch(3, "green");
    EXPECT_EQ(qirova::GameStaticData::playerCount, 3);
    EXPECT_FALSE(BackWorks());
    EXPECT_FLOAT_EQ(Search().timerBlock->FillAmount(), 1.0f);
    // One frame beyond the one inside ResumeSearch is enough for the join, which shows that no
    // countdown ran first.
    app->Run(1.0 / 60);
    ASSERT_EQ(JoinsSent(), 1u);
    EXPECT_EQ(Game().EmitsOf("JoinRoom")[0]->arg["userSelectGoti"], "green");
    // The button is sampled every half second over five seconds, because a countdown started by
    // mistake would enable it only for a while and one check at the end would miss that.
    for (int i = 0; i < 10; ++i) {
        app->Run(0.5);
        EXPECT_FALSE(BackWorks());
    }
}

TEST_F(SearchTest, AGameStillWaitingOnTheServerTakesHomeStraightBackToTheSearch) {
    OpenHome();
    // An empty boardId with gameStarted false describes a game that still waits for players, so
    // home has to reopen the search and not the match.
    ordered_json waiting = Room("");
    waiting["gameStarted"] = false;
    waiting["playerCount"] = 4;
    waiting["selectedGoti"] = "blue";
    // The namespace differs from the fixture's "normal" on purpose: the join must follow the
    // room's own namespace, and Game(), which looks at "/normal", must see none.
    waiting["nameSpace"] = "normal4";
    ASSERT_TRUE(app->Answer("checkRunningGame",
                            Envelope("success", {{"gamestart", waiting}, {"gameType", "4 Player game"}})));
    // The namespace is only known from the answer above, so the sockets are connected after it.
    app->fake->ConnectAll();
    app->Run(1.0 / 60);
    EXPECT_FALSE(HomeShown());
    ASSERT_TRUE(SearchShown());
    EXPECT_TRUE(qirova::MyExtension::IsShown(Search().luckyDrawPanelForFour));
    EXPECT_FALSE(BackWorks());
    net::FakeSocket* named = app->fake->Find("/normal4");
    ASSERT_NE(named, nullptr);
    ASSERT_EQ(named->EmitsOf("JoinRoom").size(), 1u);
    EXPECT_EQ(named->EmitsOf("JoinRoom")[0]->arg["userSelectGoti"], "blue");
    EXPECT_EQ(JoinsSent(), 0u);
}

TEST_F(SearchTest, BackingOutDuringTheCountdownGoesHomeAndNeverJoins) {
    OpenSearch(2);
    app->Run(2);
    TapBack();
    EXPECT_FALSE(SearchShown());
    EXPECT_TRUE(HomeShown());
    // Ten seconds is twice the countdown, so a countdown left running after the tap would have
    // sent its join by now.
    app->Run(10);
    EXPECT_EQ(JoinsSent(), 0u);
    // a reconnection now has no search to re-join
    Reconnect();
    EXPECT_EQ(JoinsSent(), 0u);
}

TEST_F(SearchTest, MoveToHomeRunsTheOpenHomeScreensChecksAndClosesTheMatchScreen) {
    OpenHome();
    OpenSearch(4);
    match->SetActive(true);
    // The count is taken after home and the search have opened, so the check below measures only
    // what MoveToHome itself asks.
    const std::size_t checks = Count("checkRunningGame");
    Search().MoveToHome();
    app->Run(1.0 / 60);
    EXPECT_EQ(Count("checkRunningGame"), checks + 1);
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(Shown(match));
    EXPECT_FALSE(SearchShown());
}

// ---- "startTimer" ----

TEST_F(SearchTest, StartTimerShowsMinutesAndSecondsAndEndsTheCountdown) {
    struct Case {
        int seconds;
        const char* shown;
    };
    // Minutes start again at each full hour: 3700 seconds is one hour and 100 seconds, shown as
    // "01:40". A negative time is shown as zero.
    const Case cases[] = {{75, "01:15"}, {3700, "01:40"}, {59, "00:59"}, {0, "00:00"}, {-20, "00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // Each case opens the search anew, because the "startTimer" of the case before ended the
        // countdown and with it the back button that is checked two lines below.
        OpenSearch(2);
        app->Run(1);
        ASSERT_TRUE(BackWorks());
        Ui().OpenLoader(true, "");
        StartTimer(c.seconds);
        EXPECT_EQ(Search().Timer->GetText(), c.shown);
        EXPECT_FALSE(LoaderShown());
        EXPECT_FALSE(BackWorks()) << "the countdown is over";
    }
}

TEST_F(SearchTest, ABrokenStartTimerChangesNothingButTheCountdown) {
    OpenSearch(2);
    app->Run(1);
    // This text parses as JSON but has the wrong types, a word for the timer and an object for the
    // joiners. The second broadcast below is cut off and does not parse at all.
    Root().BroadcastRaw("startTimer", R"(["startTimer",{"timer":"soon","joiners":{"a":1}}])");
    app->Run(1.0 / 60);
    EXPECT_EQ(Search().Timer->GetText(), "00:00");
    Root().BroadcastRaw("startTimer", R"(["startTimer",)");
    app->Run(1.0 / 60);
    EXPECT_TRUE(SearchShown());
    EXPECT_TRUE(Search().JoinersPLayers.empty());
}

// ---- the "JoinRoom" answer ----

TEST_F(SearchTest, AJoinAnswerWithARunningBoardStartsTheMatchAtOnce) {
    OpenSearch(2);
    listing->SetActive(true);
    // The answer helper needs a "JoinRoom" that has gone out, so the test first runs past the
    // five-second countdown.
    app->Run(5.1);
    ASSERT_TRUE(AnswerJoin(Joined(Room("B-77"))));
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0]["boardId"], "B-77");
    EXPECT_EQ(rooms[0]["tableId"], kTable);
    EXPECT_FALSE(SearchShown());
    EXPECT_FALSE(Shown(listing));
}

TEST_F(SearchTest, AJoinAnswerWithoutABoardWaitsForTheServer) {
    OpenSearch(2);
    app->Run(5.1);
    // The empty boardId means that the join counted but no match is running yet. The panel notes
    // this in isJoined and stays open until the server sends more.
    ASSERT_TRUE(AnswerJoin(Joined(Room(""))));
    EXPECT_TRUE(Search().isJoined);
    EXPECT_TRUE(rooms.empty());
    EXPECT_TRUE(SearchShown());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(BackWorks());
}

TEST_F(SearchTest, ARefusedJoinShowsTheServersMessageAndOkGoesHome) {
    OpenSearch(2);
    app->Run(5.1);
    ASSERT_TRUE(AnswerJoin(Envelope("fail", {}, "Insufficient Balance.")));
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Insufficient Balance.");
    // The refusal leaves the search open behind the message; only the OK button takes the player
    // home.
    EXPECT_TRUE(SearchShown());
    PressOk();
    EXPECT_FALSE(SearchShown());
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(JoinsSent(), 1u);
}

TEST_F(SearchTest, ARefusalDuringTheCountdownStopsItsJoinAndAReconnectionSendsNone) {
    OpenSearch(2);
    app->Run(1);
    Reconnect();  // the re-join goes out at once
    ASSERT_EQ(JoinsSent(), 1u);
    ASSERT_TRUE(AnswerJoin(Envelope("fail", {}, "Table is full")));
    ASSERT_TRUE(PanelShown());
    // One second had passed before the reconnection, so six more go beyond the moment when the
    // countdown would have sent its own join.
    app->Run(6);
    // A search that was refused must not be joined again by a later reconnection, so the count
    // stays at the one join already answered.
    Reconnect();
    EXPECT_EQ(JoinsSent(), 1u);
}

// ---- "gameStart" and "backToLobby" ----

TEST_F(SearchTest, GameStartHandsTheRoomToTheMatchAndClosesSearchListingAndHome) {
    OpenHome();
    OpenSearch(3);
    listing->SetActive(true);
    app->Run(5.1);
    Ui().OpenLoader(true, "");
    // The start comes in on Root(), while the join went out through Game(), so the panel has to
    // listen on one socket and send on the other.
    Root().Broadcast("gameStart", Room("B-9"));
    app->Run(1.0 / 60);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0]["boardId"], "B-9");
    EXPECT_EQ(rooms[0]["uniqueId"], "U-5");
    EXPECT_FALSE(SearchShown());
    EXPECT_FALSE(Shown(listing));
    EXPECT_FALSE(HomeShown());
    EXPECT_FALSE(LoaderShown());
    // closed, the panel hears no more broadcasts
    Root().Broadcast("gameStart", Room("B-10"));
    EXPECT_EQ(rooms.size(), 1u);
}

TEST_F(SearchTest, WithoutAMatchScreenGameStartIsLoggedAndTheSearchStaysOpen) {
    Ui().calls.setRoomDataAndPlay = nullptr;
    OpenSearch(2);
    // The watch is set up before the broadcast so that the line logged while handling it is
    // caught.
    qirova::testsupport::LogWatch log;
    Root().Broadcast("gameStart", Room("B-9"));
    app->Run(1.0 / 60);
    EXPECT_TRUE(SearchShown());
    EXPECT_TRUE(log.Contains("no online match screen"));
}

TEST_F(SearchTest, BackToLobbyShowsTheMessageOkGoesHomeAndTheCountdownSendsNothing) {
    OpenSearch(2);
    app->Run(1);
    Root().Broadcast("backToLobby", {{"message", "No players found. Please try again."}});
    app->Run(1.0 / 60);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "No players found. Please try again.");
    app->Run(6);
    EXPECT_EQ(JoinsSent(), 0u) << "the server called the search off";
    // Elsewhere a re-join after a reconnection closes the open message. Here nothing is re-joined,
    // so the message and its OK button have to stay.
    Reconnect();
    EXPECT_EQ(JoinsSent(), 0u);
    EXPECT_TRUE(PanelShown()) << "the way home stays";
    PressOk();
    EXPECT_FALSE(SearchShown());
    EXPECT_TRUE(HomeShown());
}

// ---- reconnections ----

TEST_F(SearchTest, AReconnectionAfterTheJoinWasAnsweredSendsNothing) {
    OpenSearch(2);
    app->Run(5.1);
    ASSERT_TRUE(AnswerJoin(Joined(Room(""))));
    // The connection drops only after the answer, so no join is waiting and the reconnection has
    // nothing to repeat.
    app->fake->DisconnectAll();
    Reconnect();
    EXPECT_EQ(JoinsSent(), 1u);
}

TEST_F(SearchTest, AReconnectionDuringTheCountdownJoinsAtOnceAndTheCountdownSendsNoSecond) {
    // answered before the countdown ends, as the server normally does
    OpenSearch(2);
    app->Run(1);
    Reconnect();
    ASSERT_EQ(JoinsSent(), 1u);
    EXPECT_FALSE(BackWorks()) << "the join is out";
    ASSERT_TRUE(AnswerJoin(Joined(Room(""))));
    // Together with the first second this runs past the countdown's end, where a countdown still
    // alive would send a second join.
    app->Run(6);
    EXPECT_EQ(JoinsSent(), 1u);
}

TEST_F(SearchTest, AReJoinStillUnansweredWhenTheCountdownEndsIsNotSentTwice) {
    OpenSearch(2);
    app->Run(1);
    Reconnect();
    ASSERT_EQ(JoinsSent(), 1u);
    app->Run(6);  // the countdown's moment passes with the re-join still out
    EXPECT_EQ(JoinsSent(), 1u);
    ASSERT_TRUE(AnswerJoin(Joined(Room(""))));
    EXPECT_TRUE(Search().isJoined);
    EXPECT_EQ(JoinsSent(), 1u);
}

TEST_F(SearchTest, AJoinLostWithTheConnectionIsSentAgainAfterTheReconnection) {
    OpenSearch(2);
    app->Run(5.1);
    ASSERT_EQ(JoinsSent(), 1u);
    // The join is out but unanswered when the connection drops. Its wait ends with the
    // no-connection message, and the re-join may then send it again.
    app->fake->DisconnectAll();
    app->Run(1.0 / 60);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoConnectionText);
    Reconnect();
    EXPECT_FALSE(PanelShown()) << "the re-join closes the message";
    EXPECT_EQ(JoinsSent(), 2u);
    ASSERT_TRUE(AnswerJoin(Joined(Room("B-3"))));
    ASSERT_EQ(rooms.size(), 1u);
}

// JoinsSent counts joins handed to the socket, also those not yet on the wire. The join made
// offline already counts as one with its sent flag false, and the reconnection must deliver that
// same join and not add another.
TEST_F(SearchTest, AJoinWaitingForTheConnectionIsNotDoubledByTheReJoin) {
    app->fake->DisconnectAll();
    app->Run(1.0 / 60);
    OpenSearch(2);
    app->Run(5.1);
    ASSERT_EQ(JoinsSent(), 1u);
    EXPECT_FALSE(Game().EmitsOf("JoinRoom")[0]->sent) << "it waits for the connection";
    Reconnect();
    EXPECT_EQ(JoinsSent(), 1u);
    EXPECT_TRUE(Game().EmitsOf("JoinRoom")[0]->sent);
}

// ---- a server that does not answer ----

TEST_F(SearchTest, AnUnansweredJoinLetsThePlayerLeaveAndItsLateAnswerIsIgnored) {
    OpenSearch(2);
    app->Run(5.1);
    ASSERT_FALSE(BackWorks());
    // After this wait the answer is given up: the message appears and the back button, off since
    // the join went out, works again.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    PressOk();
    EXPECT_TRUE(SearchShown()) << "the player may still wait";
    ASSERT_TRUE(BackWorks());
    TapBack();
    EXPECT_FALSE(SearchShown());
    EXPECT_TRUE(HomeShown());
    // The fake can still answer the old join, so this returns true, but the panel must not start a
    // match for a player who went home.
    ASSERT_TRUE(AnswerJoin(Joined(Room("B-5"))));
    EXPECT_TRUE(rooms.empty()) << "the player has left that search";
}

TEST_F(SearchTest, AnEarlierJoinStillOutBlocksTheNextSearchsJoinUntilItIsAnswered) {
    OpenSearch(2);
    app->Run(5.1);
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds);
    Panel().Hide();
    TapBack();
    // The new search is for the same table, kTable, whose first join has not been answered. A
    // second join could commit the fee twice, so it is held back even though a resumed search has
    // no countdown.
    ResumeSearch(2);
    app->Run(1);
    EXPECT_EQ(JoinsSent(), 1u) << "one join of the table is still out";
    ASSERT_TRUE(AnswerJoin(Joined(Room("B-6"))));
    ASSERT_EQ(rooms.size(), 1u) << "its answer counts for the search of the same table";
    EXPECT_FALSE(SearchShown());
    EXPECT_EQ(JoinsSent(), 1u);
}

}  // namespace
}  // namespace lobbytest
