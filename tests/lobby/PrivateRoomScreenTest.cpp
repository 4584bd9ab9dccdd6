// The private room on the whole app with a fake game server: the subscription, the room's
// details as the server announces them (creator and guest), starting, leaving, the room closed by
// the server, the re-attach after a reconnection, the match hand-over and sharing the code.
#include <functional>

#include "shell/AssetOfGame.h"
#include "shell/TextLimits.h"
#include "tests/lobby/PrivateRoomFixture.h"

namespace lobbytest {
namespace {

using net::AckFailure;

// ---- opening ----

TEST_F(PrivateRoomTest, OpeningHidesEverythingListensOnTheRoomsNamespaceAndSubscribesBehindTheLoader) {
    OpenRoom();
    ASSERT_TRUE(RoomShown());
    EXPECT_FALSE(Shown(Room().BackButton));
    EXPECT_FALSE(Shown(Room().CancelButton));
    EXPECT_FALSE(Shown(Room().StartGameButton));
    EXPECT_FALSE(StartClickable());
    EXPECT_FALSE(Room().CreatorProfileImage->GetNode().ActiveSelf());
    EXPECT_EQ(Room().RoomCode->GetText(), "");
    // A count of exactly one matters: registered twice, a handler would run twice for each
    // announcement, and registered nowhere the room would stay blank.
    for (const char* event : {"PrivateRoomDetails", "LeavePrivateRoom", "gameStart"}) {
        EXPECT_EQ(Game()->HandlerCount(event), 1u) << event;
        // The other two events must have no handler on the root connection. For gameStart the
        // second half of the condition is false, so this line passes whatever the root listens to.
        EXPECT_FALSE(Root().HasHandler(event) && std::string(event) != "gameStart") << event;
    }
    ASSERT_EQ(GameEmits("SubscribePrivateRoom"), 1u);
    const auto& subscribe = Game()->EmitsOf("SubscribePrivateRoom")[0]->arg;
    EXPECT_EQ(subscribe["playerId"], "P-42");
    EXPECT_EQ(subscribe["boardId"], kBoard);
    EXPECT_TRUE(LoaderShown());
    // The loader belongs to the subscription: it goes when the answer arrives, although no details
    // have come yet and the buttons stay as they were.
    ASSERT_TRUE(AnswerOnGame("SubscribePrivateRoom", Envelope("success", ordered_json::object())));
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(RoomShown());

    // Closing has to take the three handlers off again. One left behind would act on a closed room
    // at the next announcement, and opening the room again would add a second.
    qirova::MyExtension::Close(&Room());
    app->Run(1.0 / 60);
    for (const char* event : {"PrivateRoomDetails", "LeavePrivateRoom", "gameStart"})
        EXPECT_EQ(Game()->HandlerCount(event), 0u) << event;
}

TEST_F(PrivateRoomTest, ARefusedSubscriptionShowsTheMessageAndOkGoesHomeWhateverTheLeaveAnswer) {
    OpenRoom();
    // A refusal does not close the room by itself. The message lies over the room, and pressing OK
    // is what sends the leave.
    ASSERT_TRUE(
        AnswerOnGame("SubscribePrivateRoom", Envelope("fail", ordered_json::object(), "Room is full")));
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Room is full");
    EXPECT_TRUE(RoomShown());
    ASSERT_NO_FATAL_FAILURE(PressOk());
    ASSERT_EQ(GameEmits("LeavePrivateRoom"), 1u);
    EXPECT_EQ(Game()->EmitsOf("LeavePrivateRoom")[0]->arg["boardId"], kBoard);
    // The leave is refused as well, since the player never got in. Going home must not depend on
    // this answer, or the player would be stuck in a room that does not exist.
    ASSERT_TRUE(
        AnswerOnGame("LeavePrivateRoom", Envelope("fail", ordered_json::object(), "Private room not found")));
    EXPECT_FALSE(RoomShown());
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(PanelShown()) << "the refusal to leave a room that is gone is not shown";
}

TEST_F(PrivateRoomTest, ASubscriptionNeverAnsweredLeavesTheBackButtonAsAWayOut) {
    OpenRoom();
    // One second past the waiting limit, so the wait has given up by itself with no answer from
    // the server. Back appears here without any details, which otherwise decide who sees it.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Shown(Room().BackButton));
    // The message is put away directly and not through OK, so the single leave counted below can
    // come from nothing but the Back button.
    Panel().Hide();
    TapButton(Room().BackButton);
    ASSERT_EQ(GameEmits("LeavePrivateRoom"), 1u);
    ASSERT_TRUE(AnswerOnGame("LeavePrivateRoom", Envelope("success", ordered_json::object())));
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(RoomShown());
}

// ---- the details ----

TEST_F(PrivateRoomTest, TheCreatorSeesCancelAndStartWhichWorksOnlyOnceASecondPlayerIsIn) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    // The second argument is the creator's id. P-42 is the id this player subscribed with, so the
    // room shows its creator side; in the guest tests it is F-0.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me()}), "P-42"));
    EXPECT_EQ(Room().RoomCode->GetText(), "4711");
    EXPECT_EQ(Room().CreatorName->GetText(), "Rahul from server");
    EXPECT_TRUE(Room().CreatorProfileImage->GetNode().ActiveSelf());
    EXPECT_EQ(Room().CreatorProfileImage->GetSprite(), Ui().assetOfGame->Avatar(4));
    EXPECT_FALSE(Shown(Room().BackButton));
    EXPECT_TRUE(Shown(Room().CancelButton));
    EXPECT_TRUE(Shown(Room().StartGameButton));
    // Shown and clickable are separate states: the creator sees Start from the first details on,
    // but with one player in the list it does not react.
    EXPECT_FALSE(StartClickable()) << "alone in the room";
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(SeatTaken(i));

    // The creator's entry is at index 0 and takes no seat, so Friend(0) at index 1 lands in seat 0
    // and seat 1 stays free. Two players are enough to start.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42"));
    EXPECT_TRUE(StartClickable());
    EXPECT_EQ(SeatName(0), "Asha");
    EXPECT_EQ(Room().PrivatePlayers[0]->ProfilePic->GetSprite(), Ui().assetOfGame->Avatar(1));
    EXPECT_FALSE(SeatTaken(1));
}

TEST_F(PrivateRoomTest, AGuestSeesOnlyTheBackButtonAndItsOwnSeat) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    // The same rule seen from the other side: the creator Friend(0) is at index 0, and this player
    // at index 1 fills seat 0 under the name the server sent.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Friend(0), Me()}), "F-0"));
    EXPECT_EQ(Room().CreatorName->GetText(), "Asha");
    EXPECT_TRUE(Shown(Room().BackButton));
    EXPECT_FALSE(Shown(Room().CancelButton));
    EXPECT_FALSE(Shown(Room().StartGameButton));
    EXPECT_TRUE(Room().guestLine->ActiveSelf());
    EXPECT_EQ(SeatName(0), "Rahul from server");
    // more players never show the creator's buttons to a guest
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Friend(0), Me(), Friend(1), Friend(2)}), "F-0"));
    // Four players would be enough to start, so it is the creator's id and not the number of
    // players that decides who gets the button.
    EXPECT_FALSE(Shown(Room().StartGameButton));
    EXPECT_FALSE(Shown(Room().CancelButton));
    EXPECT_EQ(SeatName(2), "Meera");
}

TEST_F(PrivateRoomTest, DetailsOfAnotherBoardAreIgnoredAndOnesWithoutABoardApply) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    // The last argument is the board the message speaks of. It differs from kBoard, so nothing of
    // the message may show: the code, the buttons and the seats all stay as they were at opening.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42", "1234", "B-other"));
    EXPECT_EQ(Room().RoomCode->GetText(), "");
    EXPECT_FALSE(Shown(Room().StartGameButton));
    EXPECT_FALSE(SeatTaken(0));
    // The same players and code with an empty board id. An empty id counts as meant for this room,
    // so now everything applies.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42", "1234", ""));
    EXPECT_EQ(Room().RoomCode->GetText(), "1234");
    EXPECT_TRUE(StartClickable());
    EXPECT_EQ(SeatName(0), "Asha");
}

TEST_F(PrivateRoomTest, TheCreatorsOwnEntryLeavesItsSeatEmptyAndSeatsAreResetOnEachDetails) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    // joiner k goes to seat k-1; the creator repeated later in the list keeps its seat empty
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0), Me(), Friend(2)}), "P-42"));
    EXPECT_EQ(SeatName(0), "Asha");
    // An entry that is skipped still uses up its place. Friend(2) at index 3 goes to seat 2 and
    // does not move up into the empty seat 1.
    EXPECT_FALSE(SeatTaken(1));
    EXPECT_EQ(SeatName(1), "");
    EXPECT_TRUE(Room().PrivatePlayers[1]->waitingLine->ActiveSelf());
    EXPECT_EQ(SeatName(2), "Meera");

    // The list shrinks from four entries to two. Seat 2 held Meera a moment ago, so seats the new
    // list does not reach must be cleared, the picture included, or a player who left would still
    // seem to be there.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(1)}), "P-42"));
    EXPECT_EQ(SeatName(0), "Vikram");
    EXPECT_FALSE(SeatTaken(2));
    EXPECT_EQ(SeatName(2), "");
    EXPECT_EQ(Room().PrivatePlayers[2]->ProfilePic->GetSprite(), Room().PrivatePlayers[2]->DefaultSprite);

    // more players than seats: the rest is skipped, nothing reads past the seats
    ASSERT_NO_FATAL_FAILURE(
        Details(ordered_json::array({Me(), Friend(0), Friend(1), Friend(2), Friend(3), Friend(4)}), "P-42"));
    // The list has six entries: indexes 1 to 3 fill seats 0 to 2, and indexes 4 and 5 have no seat
    // to go to.
    EXPECT_EQ(SeatName(2), "Meera");
    EXPECT_TRUE(StartClickable());
}

TEST_F(PrivateRoomTest, DetailsWithoutJoinersOnlyUpdateTheCode) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42", "4711"));
    // An empty list is not read as an empty room. Unlike a shorter list, which clears seats, it
    // leaves the creator, the seats and the buttons from the message before and replaces just the
    // code.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array(), "P-42", "5812"));
    EXPECT_EQ(Room().RoomCode->GetText(), "5812");
    EXPECT_EQ(Room().CreatorName->GetText(), "Rahul from server");
    EXPECT_EQ(SeatName(0), "Asha");
    EXPECT_TRUE(StartClickable());
    EXPECT_TRUE(Shown(Room().CancelButton));
}

TEST_F(PrivateRoomTest, TextFromTheServerIsCutAndACodeThatIsNotDigitsIsNotShown) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    // A good code goes in first, so that every bad one below has a shown value it could wrongly
    // replace or clear.
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me()}), "P-42", "4711"));
    const std::string longName(500, 'x');
    // Markup, nine digits, a blank between digits and nothing at all. The nine digits are refused
    // for their length, as four and five digits are accepted elsewhere in these tests.
    for (const char* code : {"<b>12</b>", "123456789", "12 34", ""}) {
        SCOPED_TRACE(code);
        ASSERT_NO_FATAL_FAILURE(Details(
            ordered_json::array({Joiner(longName, "P-42", 2), Joiner("<color=#FF0000>Red</color>", "F-1")}),
            "P-42", code));
        EXPECT_EQ(Room().RoomCode->GetText(), "4711");
        EXPECT_EQ(Room().ShownCode(), "4711");
        EXPECT_EQ(Room().CreatorName->GetText(), eng::CutText(longName, qirova::limits::kName));
        // The line above compares with the limit itself and would still pass if that limit grew.
        // This one sets a fixed bound, so 500 letters can never reach the label.
        EXPECT_LT(Room().CreatorName->GetText().size(), 40u);
        // With rich text off, tags in a name are drawn as typed and cannot colour or resize the
        // label.
        EXPECT_FALSE(Room().CreatorName->richText);
        EXPECT_EQ(SeatName(0), "<color=#FF0000>Red</color>") << "shown as plain text";
        // A bad code spoils the code alone. The two players of the same message are still taken
        // over, which is why Start reacts.
        EXPECT_TRUE(StartClickable()) << "the rest of the details applies";
    }
}

TEST_F(PrivateRoomTest, APictureAddressOffTheAssetOriginShowsTheAvatar) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    // Both pictures name another host, one with a scheme and one with two leading slashes, which
    // takes over the scheme of the page or origin. The avatar numbers 3 and 99 show what is used
    // in their place.
    ASSERT_NO_FATAL_FAILURE(
        Details(ordered_json::array({Joiner("Asha", "P-42", 3, "https://evil.example/x.png"),
                                     Joiner("Ravi", "F-1", 99, "//evil.example/y.png")}),
                "P-42"));
    EXPECT_EQ(Room().CreatorProfileImage->GetSprite(), Ui().assetOfGame->Avatar(3));
    // an avatar number outside the list shows the default picture
    EXPECT_EQ(Room().PrivatePlayers[0]->ProfilePic->GetSprite(), Ui().assetOfGame->spDefaultImage);
}

// ---- starting ----

TEST_F(PrivateRoomTest, StartSendsTheBoardStaysInertWhileOutAndARefusalShowsTheMessage) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42"));
    TapButton(Room().StartGameButton);
    ASSERT_EQ(GameEmits("StartGame"), 1u);
    EXPECT_EQ(Game()->EmitsOf("StartGame")[0]->arg["boardId"], kBoard);
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(StartClickable());
    // Calling the method goes round the inert button. The count must stay at one, so StartGame
    // itself has to refuse while a request is out.
    Room().StartGame();
    EXPECT_EQ(GameEmits("StartGame"), 1u);
    ASSERT_TRUE(
        AnswerOnGame("StartGame", Envelope("fail", ordered_json::object(), "Only the creator can start")));
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Only the creator can start");
    // A refusal gives the button back. If it stayed inert, the creator could not try again without
    // leaving the room.
    EXPECT_TRUE(StartClickable());
    EXPECT_TRUE(RoomShown());
}

TEST_F(PrivateRoomTest, GameStartHandsTheRoomToTheMatchAndClosesTheRoomAndTheListing) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42"));
    // The listing is switched on by hand, so that finding it off later proves the hand-over closed
    // it.
    listing->SetActive(true);
    TapButton(Room().StartGameButton);
    // The match is announced while the StartGame request is still unanswered, so the hand-over
    // cannot wait for that answer and has to take the loader down itself.
    Game()->Broadcast("gameStart", {{"gameStarted", true},
                                    {"playerCount", 2},
                                    {"tableId", "PT-1"},
                                    {"boardId", kBoard},
                                    {"tournamentId", ""},
                                    {"uniqueId", "U-5"},
                                    {"nameSpace", "private"}});
    app->Run(1.0 / 60);
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0]["boardId"], kBoard);
    EXPECT_EQ(rooms[0]["nameSpace"], "private");
    EXPECT_FALSE(RoomShown());
    EXPECT_FALSE(listing->ActiveSelf());
    EXPECT_FALSE(HomeShown());
    EXPECT_FALSE(LoaderShown());
    // the late answer to the start finds the room closed
    ASSERT_TRUE(AnswerOnGame("StartGame", Envelope("success", ordered_json::object())));
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(RoomShown());
}

TEST_F(PrivateRoomTest, AGameStartThatCannotBeReadKeepsTheRoom) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    // The event arrives with a string where a record belongs. Closing the room on it would leave
    // the player with neither a room nor a match.
    Game()->BroadcastRaw("gameStart", R"(["gameStart","not a record"])");
    app->Run(1.0 / 60);
    EXPECT_TRUE(rooms.empty());
    EXPECT_TRUE(RoomShown());
}

// ---- leaving ----

TEST_F(PrivateRoomTest, CancelAsksFirstAndARefusedLeaveKeepsTheRoomWithoutAMessage) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42"));
    TapButton(Room().CancelButton);
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Are you sure you want Exit?");
    // Saying No must send nothing: the leave goes out with OK and not with the first tap on
    // Cancel.
    ASSERT_NO_FATAL_FAILURE(PressNo());
    EXPECT_EQ(GameEmits("LeavePrivateRoom"), 0u);

    TapButton(Room().CancelButton);
    ASSERT_NO_FATAL_FAILURE(PressOk());
    ASSERT_EQ(GameEmits("LeavePrivateRoom"), 1u);
    EXPECT_TRUE(LoaderShown());
    // Here a refused leave keeps the room, because the player is still in it. That differs from
    // the leave after a refused subscription or a closed room, which goes home on any answer.
    ASSERT_TRUE(
        AnswerOnGame("LeavePrivateRoom", Envelope("fail", ordered_json::object(), "Try again later")));
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(RoomShown());
    EXPECT_FALSE(PanelShown());

    // The second try shows that a refusal leaves nothing locked: Cancel asks again and the leave
    // is sent again.
    TapButton(Room().CancelButton);
    ASSERT_NO_FATAL_FAILURE(PressOk());
    ASSERT_TRUE(AnswerOnGame("LeavePrivateRoom", Envelope("success", ordered_json::object())));
    EXPECT_FALSE(RoomShown());
    EXPECT_TRUE(HomeShown());
}

TEST_F(PrivateRoomTest, TheRoomClosedByTheServerShowsItsMessageAndOkGoesHomeWhateverTheAnswer) {
    enum class Answer { Success, Refused, ConnectionLost, Never };
    const std::pair<const char*, Answer> cases[] = {{"success", Answer::Success},
                                                    {"refused", Answer::Refused},
                                                    {"connection lost", Answer::ConnectionLost},
                                                    {"never answered", Answer::Never}};
    for (const auto& [what, answer] : cases) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
        ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Friend(0), Me()}), "F-0"));
        // The same event name serves both directions. Sent by the server it means the room is
        // closed, and its message is shown before anything is left.
        Game()->Broadcast("LeavePrivateRoom", {{"message", "The room was closed by its creator"}});
        app->Run(1.0 / 60);
        ASSERT_TRUE(PanelShown());
        EXPECT_EQ(PanelText(), "The room was closed by its creator");
        // The sends add up over the passes of the loop, so the test compares with the count just
        // before OK and not with a fixed number.
        const std::size_t before = GameEmits("LeavePrivateRoom");
        ASSERT_NO_FATAL_FAILURE(PressOk());
        ASSERT_EQ(GameEmits("LeavePrivateRoom"), before + 1);
        switch (answer) {
            case Answer::Success:
                ASSERT_TRUE(AnswerOnGame("LeavePrivateRoom", Envelope("success", ordered_json::object())));
                break;
            case Answer::Refused:
                ASSERT_TRUE(AnswerOnGame("LeavePrivateRoom",
                                         Envelope("fail", ordered_json::object(), "Not in a room")));
                break;
            case Answer::ConnectionLost:
                // A count above zero proves that the leave was still waiting when the connection
                // failed. With nothing pending this case would test nothing.
                ASSERT_GT(Game()->FailPending(AckFailure::ConnectionLost), 0u);
                app->Run(1.0 / 60);
                break;
            case Answer::Never:
                app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
                break;
        }
        EXPECT_FALSE(RoomShown());
        EXPECT_TRUE(HomeShown());
        EXPECT_FALSE(LoaderShown());
        // None of the four endings may show a second message: the player has already read why the
        // room closed.
        EXPECT_FALSE(PanelShown());
        // The home screen is put away so that the next pass cannot be satisfied by one left open
        // from this pass.
        Ui().HideHomeScreen();
        app->Run(1.0 / 60);
    }
}

// ---- after a reconnection ----

TEST_F(PrivateRoomTest, AfterAReconnectionTheRoomIsAskedForAgainAndARefusalLeavesIt) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me(), Friend(0)}), "P-42"));
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_EQ(GameEmits("ReconnectPrivateDashboard"), 1u);
    EXPECT_EQ(Game()->EmitsOf("ReconnectPrivateDashboard")[0]->arg["boardId"], kBoard);
    ASSERT_TRUE(AnswerOnGame("ReconnectPrivateDashboard", Envelope("success", ordered_json::object())));
    EXPECT_TRUE(RoomShown());
    EXPECT_FALSE(PanelShown());
    // A successful re-attach brings no new details here, so Start reacts because the players from
    // before the break are still held.
    EXPECT_TRUE(StartClickable());

    ASSERT_NO_FATAL_FAILURE(Reconnect());
    ASSERT_EQ(GameEmits("ReconnectPrivateDashboard"), 2u);
    ASSERT_TRUE(AnswerOnGame("ReconnectPrivateDashboard",
                             Envelope("fail", ordered_json::object(), "Private room not found")));
    // The refusal takes the same way out as a refused subscription: message, OK, leave, then home,
    // even though that leave is refused too.
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Private room not found");
    ASSERT_NO_FATAL_FAILURE(PressOk());
    ASSERT_EQ(GameEmits("LeavePrivateRoom"), 1u);
    ASSERT_TRUE(
        AnswerOnGame("LeavePrivateRoom", Envelope("fail", ordered_json::object(), "Private room not found")));
    EXPECT_FALSE(RoomShown());
    EXPECT_TRUE(HomeShown());

    // with the room closed a reconnection asks for nothing
    ASSERT_NO_FATAL_FAILURE(Reconnect());
    // Still two, from the two reconnections above. A room that kept listening after closing would
    // ask a third time for a board it has left.
    EXPECT_EQ(GameEmits("ReconnectPrivateDashboard"), 2u);
}

// ---- sharing ----

TEST_F(PrivateRoomTest, ShareSendsTheShownCodeWithTheStoreLink) {
    ASSERT_NO_FATAL_FAILURE(OpenSubscribedRoom());
    TapButton(Room().ShareButton);
    // Subscribing alone brings no code, so a tap before the first details must not open the share
    // sheet with an empty code.
    EXPECT_TRUE(app->shell.shared.empty()) << "no code to share yet";
    ASSERT_NO_FATAL_FAILURE(Details(ordered_json::array({Me()}), "P-42", "80421"));
    TapButton(Room().ShareButton);
    ASSERT_EQ(app->shell.shared.size(), 1u);
    const auto& [subject, text] = app->shell.shared[0];
    EXPECT_EQ(subject, app->settings.productName);
    const std::string start =
        "Hey, I play Ludo with friends @ Qirova app. Come and join my Private Room! My Room code : 80421 ";
    // The opening words and the code are compared exactly. What follows is checked by length
    // alone, so the test does not depend on the link's text.
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_GT(text.size(), start.size()) << "the store link follows";
}

}  // namespace
}  // namespace lobbytest
