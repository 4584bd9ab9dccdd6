// The join-by-code screen on the whole app with a fake game server: the home tile, the rooms'
// namespace from "PlayerWithFriend" (nothing works before it), the keypad, creating and joining
// a room and their answers.
#include "session/Lobby.h"
#include "tests/lobby/PrivateRoomFixture.h"

namespace lobbytest {
namespace {

// Skips null entries and gives false for an empty list, so a false result says something only when
// the list is known to hold buttons.
bool AnyWorks(const std::vector<eng::Button*>& buttons) {
    for (eng::Button* b : buttons)
        if (b && b->interactable) return true;
    return false;
}
// Stricter than AnyWorks: a single null entry makes it false.
bool AllWork(const std::vector<eng::Button*>& buttons) {
    for (eng::Button* b : buttons)
        if (!b || !b->interactable) return false;
    // An empty list is not a pass, or a screen whose buttons were never filled in would look as if
    // all of them worked.
    return !buttons.empty();
}

// ---- the way in and the namespace ----

TEST_F(PrivateRoomTest, TheHomeTileOpensTheJoinScreenWhichStaysInertUntilTheNamespaceIsNamed) {
    OpenJoinFromHome();
    EXPECT_FALSE(HomeShown());
    ASSERT_TRUE(JoinShown());
    EXPECT_FALSE(PanelShown()) << "the tile no longer says \"Coming Soon\": " << PanelText();
    ASSERT_EQ(Count("PlayerWithFriend"), 1u);
    EXPECT_EQ(Root().EmitsOf("PlayerWithFriend")[0]->arg["playerId"], "P-42");
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(Join().IsReady());
    // The size is checked first because AnyWorks is also false for an empty list, which would make
    // the next check pass for the wrong reason.
    EXPECT_EQ(Join().numpadbuttons.size(), 12u);
    EXPECT_FALSE(AnyWorks(Join().numpadbuttons));
    EXPECT_FALSE(AnyWorks(Join().roomButtons));
    // what a player does meanwhile has no effect
    Join().NumPressOperation("7");
    // These direct calls bypass the inert buttons, so what is tested is the guard inside each
    // method.
    Join().OpenJoinRoom();
    Join().OpenCreateRoom();
    EXPECT_EQ(ShownCode(), "");
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(GameEmits("JoinRoom"), 0u);
    // The root socket is checked as well, in case a join went out there while no room namespace
    // was known.
    EXPECT_EQ(Root().EmitsOf("JoinRoom").size(), 0u);

    ASSERT_NO_FATAL_FAILURE(AnswerFriend(Envelope("success", {{"nameSpace", "private"}})));
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Join().IsReady());
    // Called without an argument, SetSocketNamespace reads the current namespace back, with a
    // leading slash: "private" becomes "/private".
    EXPECT_EQ(qirova::Game::Lobby::SetSocketNamespace(), "/private");
    EXPECT_TRUE(AllWork(Join().numpadbuttons));
    EXPECT_TRUE(AllWork(Join().roomButtons));
}

TEST_F(PrivateRoomTest, ARefusedOrEmptyNamespaceAnswerKeepsEverythingInert) {
    struct Case {
        const char* what;
        ordered_json envelope;
        const char* message;  // shown; null for none
    };
    // Only the refusal carries text for the player. The other two are marked as successes but hold
    // no usable namespace: they show no message, yet must leave the screen just as inert.
    const Case cases[] = {
        {"refused", Envelope("fail", ordered_json::object(), "Private rooms are closed today"),
         "Private rooms are closed today"},
        {"no namespace", Envelope("success", {{"nameSpace", ""}}), nullptr},
        {"not a record", Envelope("success", "private"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The namespace is shared state that outlives an opening, so each pass puts it back to a
        // known value; the "/normal" check below then shows that the bad answer did not touch it.
        qirova::Game::Lobby::SetSocketNamespace("normal");
        OpenJoinFromHome();
        ASSERT_NO_FATAL_FAILURE(AnswerFriend(c.envelope));
        EXPECT_FALSE(LoaderShown());
        EXPECT_FALSE(Join().IsReady());
        EXPECT_EQ(qirova::Game::Lobby::SetSocketNamespace(), "/normal");
        // Comparing the two truth values covers both directions: a message must appear when one is
        // expected, and no panel may appear otherwise.
        EXPECT_EQ(PanelShown(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(PanelText(), c.message);
        }
        Panel().Hide();
        EXPECT_FALSE(AnyWorks(Join().numpadbuttons));
        Join().OpenJoinRoom();
        EXPECT_FALSE(PanelShown()) << "not even \"Code is Empty!\" before the namespace";
        // Closes the screen so that the next pass again starts from home with a fresh request.
        Join().CloseButtonTap();
        app->Run(1.0 / 60);
    }
}

TEST_F(PrivateRoomTest, AnAnswerForAnEarlierOpeningOfTheJoinScreenIsDropped) {
    OpenJoinFromHome();
    Join().CloseButtonTap();
    app->Run(1.0 / 60);
    EXPECT_TRUE(HomeShown());
    ASSERT_TRUE(qirova::MyExtension::IsShown(&Join()) == false);
    // The home screen is already back after the close, so the tile is tapped directly. Two
    // PlayerWithFriend requests are now waiting, one from each opening.
    Tap("HomeScreen/Modes/PrivateRoom/Face");
    app->Run(1.0 / 60);
    ASSERT_EQ(Count("PlayerWithFriend"), 2u);
    // the first answer belongs to the opening that was closed
    ASSERT_NO_FATAL_FAILURE(AnswerFriend(Envelope("success", {{"nameSpace", "private"}})));
    // Answers go to the oldest waiting request first. This one was a valid success, yet the screen
    // is not ready, because it was meant for the closed opening; the second answer makes it ready.
    EXPECT_FALSE(Join().IsReady());
    ASSERT_NO_FATAL_FAILURE(AnswerFriend(Envelope("success", {{"nameSpace", "private"}})));
    EXPECT_TRUE(Join().IsReady());
}

// ---- the keypad ----

TEST_F(PrivateRoomTest, TheKeypadTypesAtMostEightDigitsAndItsBackAndClearKeysEdit) {
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    struct Case {
        std::vector<std::string> keys;
        std::string code;
    };
    // In the third case eight digits fill the code, the back key leaves 1234567, and 0 fits again
    // to give 12345670. The last case keeps both zeros, since the code is text and not a number.
    const Case cases[] = {
        {{"1", "2", "3"}, "123"},
        {{"9", "8", "7", "6", "5", "4", "3", "2", "1"}, "98765432"},  // a ninth digit does nothing
        {{"1", "2", "3", "4", "5", "6", "7", "8", "btnBack", "0"}, "12345670"},
        {{"btnBack"}, ""},  // nothing to remove
        {{"btnBack", "btnBack", "4"}, "4"},
        {{"5", "0", "btnBack"}, "5"},
        {{"3", "1", "btnClear"}, ""},
        {{"3", "btnClear", "0", "0"}, "00"},
    };
    for (const Case& c : cases) {
        // All cases run on the same open screen, so each starts by clearing what the one before it
        // typed.
        Key("btnClear");
        for (const std::string& k : c.keys) Key(k);
        EXPECT_EQ(Join().inputstr, c.code) << ::testing::PrintToString(c.keys);
        EXPECT_EQ(ShownCode(), c.code);
        // The hint must be visible exactly when the code is empty, including after the back or
        // clear key has emptied it.
        EXPECT_EQ(Join().codeHint->ActiveSelf(), c.code.empty());
    }
    EXPECT_FALSE(Join().connectingHint->ActiveSelf());
}

TEST_F(PrivateRoomTest, ClosingEmptiesTheCodeAndDetachesTheKeypadAndReopeningAsksAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    TypeCode("42");
    // Opened on purpose, so that the check after closing proves the popup is put away together
    // with the screen.
    Join().confirmationPopupOn();
    Tap("JoinRoom/TitleBar/Back");  // the close button
    app->Run(1.0 / 60);
    EXPECT_FALSE(JoinShown());
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(Join().inputstr, "");
    EXPECT_FALSE(Join().Popup->ActiveSelf());
    // Listeners left behind here would be joined by a second set on reopening, and one tap would
    // then type its digit twice. The count of 1 after reopening checks the same rule from the
    // other side.
    for (eng::Button* b : Join().numpadbuttons) EXPECT_EQ(b->ListenerCount(), 0u);

    Tap("HomeScreen/Modes/PrivateRoom/Face");
    app->Run(1.0 / 60);
    EXPECT_EQ(Count("PlayerWithFriend"), 2u);
    // Being ready does not carry over from the last opening, even though the namespace was already
    // named once.
    EXPECT_FALSE(Join().IsReady());
    EXPECT_TRUE(Join().connectingHint->ActiveSelf());
    for (eng::Button* b : Join().numpadbuttons) EXPECT_EQ(b->ListenerCount(), 1u);
}

// ---- joining and creating ----

TEST_F(PrivateRoomTest, JoiningWithoutACodeSaysCodeIsEmptyAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    Tap("JoinRoom/JoinCard/Join");
    app->Run(1.0 / 60);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Code is Empty!");
    EXPECT_EQ(GameEmits("JoinRoom"), 0u);
    EXPECT_FALSE(LoaderShown());
}

TEST_F(PrivateRoomTest, JoiningWithTheTypedCodeOpensTheRoomOfTheAnsweredBoard) {
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    TypeCode("4711");
    Tap("JoinRoom/JoinCard/Join");
    app->Run(1.0 / 60);
    ASSERT_EQ(GameEmits("JoinRoom"), 1u);
    const auto& join = Game()->EmitsOf("JoinRoom")[0]->arg;
    EXPECT_EQ(join["playerId"], "P-42");
    // joinType tells the two uses of JoinRoom apart: true joins by code, false creates a room.
    EXPECT_EQ(join["joinType"], true);
    EXPECT_EQ(join["passcode"], "4711");
    EXPECT_TRUE(LoaderShown());
    // one room request at a time
    EXPECT_FALSE(AnyWorks(Join().roomButtons));
    // The room buttons are inert by now, so the method is called directly to show that it also
    // refuses a second request by itself.
    Join().OpenJoinRoom();
    EXPECT_EQ(GameEmits("JoinRoom"), 1u);

    // "tableId" comes as a number here: nothing else of the answer depends on it
    ASSERT_TRUE(AnswerJoinRoom(Joined("B-77")));
    EXPECT_FALSE(JoinShown());
    ASSERT_TRUE(RoomShown());
    // The board id from the answer must reach both places: the room screen's own field and the
    // subscription it sends.
    EXPECT_EQ(Room().privateRoomBoardId, "B-77");
    ASSERT_EQ(GameEmits("SubscribePrivateRoom"), 1u);
    EXPECT_EQ(Game()->EmitsOf("SubscribePrivateRoom")[0]->arg["boardId"], "B-77");
    EXPECT_FALSE(PanelShown());
}

TEST_F(PrivateRoomTest, CreatingGoesThroughThePopupAndSendsAnEmptyCode) {
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    // A code is typed beforehand so that the empty passcode checked at the end proves creating
    // ignores it.
    TypeCode("99");
    Tap("JoinRoom/CreateCard/Create");
    app->Run(1.0 / 60);
    ASSERT_TRUE(Join().Popup->ActiveInHierarchy());
    // Opening the popup sends nothing, and neither does Cancel; only the popup's own Create button
    // sends the request.
    EXPECT_EQ(GameEmits("JoinRoom"), 0u);
    Tap("JoinRoom/CreatePopup/Card/Buttons/Cancel");
    app->Run(1.0 / 60);
    EXPECT_FALSE(Join().Popup->ActiveInHierarchy());
    EXPECT_EQ(GameEmits("JoinRoom"), 0u);

    Tap("JoinRoom/CreateCard/Create");
    app->Run(1.0 / 60);
    Tap("JoinRoom/CreatePopup/Card/Buttons/Create");
    app->Run(1.0 / 60);
    EXPECT_FALSE(Join().Popup->ActiveInHierarchy());
    ASSERT_EQ(GameEmits("JoinRoom"), 1u);
    const auto& create = Game()->EmitsOf("JoinRoom")[0]->arg;
    EXPECT_EQ(create["joinType"], false);
    EXPECT_EQ(create["passcode"], "");
    ASSERT_TRUE(AnswerJoinRoom(Joined("B-9")));
    EXPECT_TRUE(RoomShown());
    EXPECT_EQ(Room().privateRoomBoardId, "B-9");
}

TEST_F(PrivateRoomTest, ARefusedOrUnusableJoinAnswerKeepsTheJoinScreenAndItsControlsWorkAgain) {
    struct Case {
        const char* what;
        ordered_json envelope;
        const char* message;
    };
    // The second answer is a success without a board id. There is no room to open and no message
    // to show, so the player simply stays on the join screen.
    const Case cases[] = {
        {"refused", Envelope("fail", ordered_json::object(), "Invalid room code"), "Invalid room code"},
        {"no board", Envelope("success", {{"boardId", ""}}), nullptr},
    };
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The code survives a failed answer, so without this key the second pass would type 12
        // after 12 and end with 1212.
        Key("btnClear");
        TypeCode("12");
        Join().OpenJoinRoom();
        app->Run(1.0 / 60);
        ASSERT_TRUE(AnswerJoinRoom(c.envelope));
        EXPECT_FALSE(LoaderShown());
        EXPECT_TRUE(JoinShown());
        EXPECT_FALSE(RoomShown());
        EXPECT_EQ(PanelShown(), c.message != nullptr);
        if (c.message) {
            EXPECT_EQ(PanelText(), c.message);
        }
        // Puts the refusal's message away, so that the next pass, which expects none, does not
        // find the old one still showing.
        Panel().Hide();
        EXPECT_TRUE(AllWork(Join().roomButtons));
        EXPECT_EQ(Join().inputstr, "12") << "the code stays for a second try";
    }
}

TEST_F(PrivateRoomTest, AJoinThatIsNeverAnsweredGivesUpAndLetsThePlayerTryAgain) {
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    TypeCode("5");
    Join().OpenJoinRoom();
    app->Run(1.0 / 60);
    // Runs one second past the limit, so the wait has surely ended when the checks below are made.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    // The room buttons come back as soon as the wait gives up, unlike the computer panel's start
    // button, which stays inert until its request ends.
    EXPECT_TRUE(AllWork(Join().roomButtons));
}

TEST_F(PrivateRoomTest, AJoinAnsweredAfterTheScreenClosedOpensNoRoom) {
    ASSERT_NO_FATAL_FAILURE(OpenReadyJoin());
    TypeCode("5");
    Join().OpenJoinRoom();
    app->Run(1.0 / 60);
    // The screen closes while JoinRoom is still unanswered, and the request is not withdrawn: the
    // answer below still finds it waiting.
    Join().CloseButtonTap();
    app->Run(1.0 / 60);
    ASSERT_TRUE(AnswerJoinRoom(Joined("B-3")));
    EXPECT_FALSE(RoomShown());
    // The late success must not pull the player out of the home screen into a room they have
    // turned away from.
    EXPECT_TRUE(HomeShown());
}

}  // namespace
}  // namespace lobbytest
