// The socket session over the fake connection: connecting, the session handlers and their loader
// rules, the re-attach procedure with its back-off, forced logout and the maintenance broadcasts.
#include <algorithm>

#include "SessionFixture.h"
#include "engine/Button.h"

namespace sessiontest {
namespace {

using qirova::SERVER;

// Takes its whole setup from the shared fixture and exists to give these tests their own suite
// name.
class LobbyTest : public SessionFixture {};

TEST_F(LobbyTest, TheRegistryStartsTheSessionWithTheFixedOptionsAndHandlers) {
    LogWatch log;
    Start();
    ASSERT_EQ(connectionsMade, 1);
    EXPECT_EQ(fake->Url(), "http://127.0.0.1:3999/socket.io/");
    EXPECT_EQ(Lobby::deviceUniqueID, "DEV-1");
    // These checks pin the values handed to the connection factory, so a change in reconnection
    // behaviour has to be made here too.
    EXPECT_TRUE(lastOptions.reconnection);
    EXPECT_TRUE(lastOptions.autoConnect);
    EXPECT_EQ(lastOptions.reconnectionAttempts, 600);
    EXPECT_EQ(lastOptions.reconnectionDelayMs, 60000);
    EXPECT_EQ(lastOptions.reconnectionDelayMaxMs, 5000);
    EXPECT_EQ(lastOptions.randomizationFactor, 0.5);
    EXPECT_EQ(lastOptions.timeoutMs, 5000);
    // Event names are case sensitive: the session handles "forceLogOut", while "forceLogout" is a
    // different event that the registry listens to only while connected.
    for (const char* event : {"connect", "reconnect", "reconnecting", "reconnect_attempt", "reconnect_failed",
                              "disconnect", "forceLogOut", "maintenanceServer", "maintenanceOver",
                              "maintenanceForceLogout", "adminNotification"})
        EXPECT_TRUE(Root().HasHandler(event)) << event;
    EXPECT_TRUE(log.Contains("URL: http://127.0.0.1:3999/socket.io/"));
    // requests go out on this session's sockets
    requests->GetProfile({});
    // The request was made through the request component but shows up on the fake root socket,
    // which proves that the two are wired together.
    EXPECT_EQ(Sent("Playerprofile"), 1u);
    EXPECT_EQ(Json::parse(Root().LastEmit("Playerprofile")->payload)["deviceId"], "DEV-1");
}

// The Custom choice reads its origin from the preferences. With nothing stored the origin is empty
// and only the path is left, as the last row shows.
TEST_F(LobbyTest, TheServerChoicePicksTheOrigin) {
    struct Case {
        SERVER server;
        const char* customUrl;  // null: not stored
        const char* url;
    };
    const Case cases[] = {
        {SERVER::Production, nullptr, "https://prod.example/socket.io/"},
        {SERVER::info, nullptr, "https://info.example/socket.io/"},
        {SERVER::Staging, nullptr, "https://staging.example/socket.io/"},
        {SERVER::Developer, nullptr, "http://127.0.0.1:3999/socket.io/"},
        {SERVER::Custom, "ws://10.0.0.5:4000", "ws://10.0.0.5:4000/socket.io/"},
        {SERVER::Custom, nullptr, "/socket.io/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        ui->server = c.server;
        // The key is deleted for rows without an address, otherwise the custom address of one row
        // would still be there for the next.
        if (c.customUrl)
            prefs.SetString("CUSTOM_URL", c.customUrl);
        else
            prefs.DeleteKey("CUSTOM_URL");
        EXPECT_EQ(Lobby::BuildUrl(), c.url);
    }
}

TEST_F(LobbyTest, ConnectHidesTheLoaderAndTheRegistryListensWhileConnected) {
    Start();
    int initialisations = 0;
    // Counts how often the session announces a connection: once for the first and once more after
    // the drop, so 2 at the end.
    auto subscription = Lobby::SocketConnectionInitialization.Subscribe([&] { ++initialisations; });
    ui->OpenLoader(true, "busy");
    fake->ConnectAll();
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(initialisations, 1);
    for (const char* event : {"tourStartTimer", "test", "maxPlayerReached", "forceLogout"})
        EXPECT_EQ(Root().HandlerCount(event), 1u) << event;

    // Whether a disconnect shows the loader depends on the open screen. Home is one where it does
    // so at once.
    Only(home);
    fake->DisconnectAll();
    EXPECT_TRUE(LoaderShown());
    EXPECT_EQ(LoaderText(), "Reconnecting...");
    // The registry has to let go of its listeners here. If it did not, the next connect would add
    // a second set and the counts below would be 2.
    for (const char* event : {"tourStartTimer", "test", "maxPlayerReached", "forceLogout"})
        EXPECT_EQ(Root().HandlerCount(event), 0u) << event;

    fake->ConnectAll();
    EXPECT_EQ(initialisations, 2);
    for (const char* event : {"tourStartTimer", "test", "maxPlayerReached", "forceLogout"})
        EXPECT_EQ(Root().HandlerCount(event), 1u) << event;
    // the session's own handlers are still there once each
    EXPECT_EQ(Root().HandlerCount("forceLogOut"), 1u);
}

// The sign-in screen tolerates three attempts before the loader covers it. The event
// "reconnect_attempt" raises the counter before comparing, so a start of 3 becomes 4 and shows the
// loader, while "disconnect" compares the counter as it stands. An upload holds the loader back
// only for "reconnecting" over the editor. The local match needs no server, and the loader stays
// away there even at 9.
TEST_F(LobbyTest, LoaderRules) {
    enum class Open { None, SignIn, Editor, LocalMatch };
    struct Case {
        const char* name;
        Open open;
        int attemptsBefore;
        bool uploading;
        const char* event;
        bool shown;
    };
    const Case cases[] = {
        {"attempt 1 over sign-in", Open::SignIn, 0, false, "reconnect_attempt", false},
        {"attempt 3 over sign-in", Open::SignIn, 2, false, "reconnect_attempt", false},
        {"attempt 4 over sign-in", Open::SignIn, 3, false, "reconnect_attempt", true},
        {"attempt 4 over sign-in while uploading", Open::SignIn, 3, true, "reconnect_attempt", true},
        {"reconnecting over the editor at 5 while uploading", Open::Editor, 5, true, "reconnecting", false},
        {"reconnecting over the editor at 5", Open::Editor, 5, false, "reconnecting", true},
        {"reconnecting over the editor at 3", Open::Editor, 3, false, "reconnecting", false},
        {"attempt over the editor at 5 while uploading", Open::Editor, 5, true, "reconnect_attempt", true},
        {"disconnect over sign-in at 3", Open::SignIn, 3, false, "disconnect", false},
        {"disconnect over sign-in at 4", Open::SignIn, 4, false, "disconnect", true},
        {"disconnect on home", Open::None, 0, false, "disconnect", true},
        {"reconnecting on home while uploading", Open::None, 0, true, "reconnecting", true},
        {"attempt on home", Open::None, 0, false, "reconnect_attempt", true},
        {"disconnect in the local match", Open::LocalMatch, 9, false, "disconnect", false},
        {"reconnecting in the local match", Open::LocalMatch, 9, false, "reconnecting", false},
        {"attempt in the local match", Open::LocalMatch, 9, false, "reconnect_attempt", false},
        {"failed on home", Open::None, 9, false, "reconnect_failed", false},
    };
    Start();
    fake->ConnectAll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The screens have different component types, so each branch is cast to the common base to
        // give the expression one type.
        Only(c.open == Open::SignIn       ? static_cast<eng::Component*>(login)
             : c.open == Open::Editor     ? static_cast<eng::Component*>(editor)
             : c.open == Open::LocalMatch ? static_cast<eng::Component*>(localMatch)
                                          : static_cast<eng::Component*>(home));
        // Each row starts with a closed loader and its own counter value, so the outcome does not
        // depend on the rows before it.
        ui->OpenLoader(false, "");
        Lobby::timerattampts = c.attemptsBefore;
        ui->isUploadImage = c.uploading;
        // A disconnect is produced by changing the state of the root socket, while the other
        // events are sent through the connection with an attempt number.
        if (std::string(c.event) == "disconnect")
            Root().SetConnected(false);
        else
            fake->SessionEvent(c.event, "1");
        EXPECT_EQ(LoaderShown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(LoaderText(), "Reconnecting...");
        }
        // Puts the socket back to connected, so that a following disconnect row is a real change
        // of state.
        Root().SetConnected(true);
    }
}

TEST_F(LobbyTest, FourthAttemptOverSignInShowsTheLoaderAndReconnectResetsTheCount) {
    Start();
    Only(login);
    // Both events of an attempt are sent, but only "reconnect_attempt" counts. Three rounds leave
    // the counter at 3, and the next attempt makes it 4, not 7.
    for (int i = 1; i <= 3; ++i) {
        fake->SessionEvent("reconnect_attempt", std::to_string(i));
        fake->SessionEvent("reconnecting", std::to_string(i));
        EXPECT_FALSE(LoaderShown()) << i;
    }
    fake->SessionEvent("reconnect_attempt", "4");
    EXPECT_TRUE(LoaderShown());
    EXPECT_EQ(Lobby::timerattampts, 4);
    // The reset matters for the next outage, which again gets three quiet attempts over the
    // sign-in screen.
    fake->SessionEvent("reconnect", "4");
    EXPECT_EQ(Lobby::timerattampts, 0);
    EXPECT_FALSE(LoaderShown());
}

TEST_F(LobbyTest, ReconnectOnTheSignInScreenSignsInAgainInsteadOfReattaching) {
    Connected(login);
    // Leaves traces of the interrupted session behind: an upload flag, a message and an open
    // loader. The reconnection has to remove all three before the new sign-in.
    ui->isUploadImage = true;
    panel->DisplayMessage("stale");
    ui->OpenLoader(true, "Reconnecting...");
    fake->SessionEvent("reconnect", "2");
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(ui->isUploadImage);
    EXPECT_EQ(calls, (std::vector<std::string>{"AutoLogin"}));
    EXPECT_FALSE(panel->IsShown());
    // Nobody is signed in on this screen, so there is no player to re-attach and the request must
    // not go out.
    EXPECT_EQ(Sent("ReconnectPlayer"), 0u);
}

TEST_F(LobbyTest, ReconnectElsewhereReattachesAndRefreshesTheScreensThatAskForIt) {
    struct Case {
        eng::Component* open;
        std::vector<std::string> calls;
    };
    Connected();
    const Case cases[] = {
        {splash, {"rePosition"}},
        {home, {"homeOpeningChecks"}},
        {onlineMatch, {}},
    };
    for (const auto& c : cases) {
        Only(c.open);
        calls.clear();
        // Earlier requests are dropped, so the count of one below belongs to this row alone. No
        // row answers its request, and the next reconnection still sends a new one.
        Root().ClearEmits();
        fake->SessionEvent("reconnect", "1");
        EXPECT_EQ(calls, c.calls);
        ASSERT_EQ(Sent("ReconnectPlayer"), 1u);
        EXPECT_EQ(Json::parse(Root().LastEmit("ReconnectPlayer")->payload)["playerId"], "P-1");
    }
}

TEST_F(LobbyTest, ASuccessfulReattachRejoinsWhatIsOpenInOrder) {
    Connected(onlineMatch);
    // Opens the private room and the search on top of the online match, so that one successful
    // answer has to resume all three.
    privateRoom->GetNode().SetActive(true);
    search->GetNode().SetActive(true);
    // The namespace and the board id must be set before the answer arrives, because the rejoin
    // request is sent to that namespace with that id.
    Lobby::SetSocketNamespace("normal");
    qirova::Ludo::boardId = "B-42";
    int reconnected = 0;
    auto subscription = Lobby::OnSocketReconnected.Subscribe([&] {
        ++reconnected;
        calls.push_back("OnSocketReconnected");
    });
    Lobby::ReconnectPlayerCall();
    ASSERT_TRUE(Root().Answer("ReconnectPlayer", R"([{"status":"success","message":"","result":""}])"));
    // The order is part of the contract: subscribers hear about the reconnection only after the
    // private room and the search have resumed.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ReconnectPrivateCall", "RejoinReconnect", "OnSocketReconnected"}));
    EXPECT_EQ(reconnected, 1);

    // "ReconnectGame" went to the game namespace, and its answer goes to the match screen
    net::FakeSocket* game = fake->Find("/normal");
    ASSERT_NE(game, nullptr);
    // The rejoin request goes out on the game namespace, not on the root socket that carried the
    // re-attach.
    ASSERT_EQ(game->EmitsOf("ReconnectGame").size(), 1u);
    EXPECT_EQ(Json::parse(game->LastEmit("ReconnectGame")->payload)["boardId"], "B-42");
    // The match screen receives the raw answer even when it is a failure. A refused rejoin is left
    // to that screen and does not schedule another re-attach.
    ASSERT_TRUE(game->Answer("ReconnectGame", R"([{"status":"fail","message":"gone"}])"));
    EXPECT_EQ(calls.back(), R"(ReconnectJoinRoomresponse:[{"status":"fail","message":"gone"}])");
    EXPECT_FALSE(Lobby::ReattachRetryPending());
}

// Two fixed messages and an empty or missing one end the procedure, and the other refusals here
// are retried. The status is compared case sensitively: "SUCCESS" is not a success and leads to a
// retry.
TEST_F(LobbyTest, RefusalsThatEndTheProcedureAndOnesThatRetry) {
    struct Case {
        const char* answer;
        bool retries;
    };
    const Case cases[] = {
        {R"([{"status":"fail","message":"No Running Game Found!"}])", false},
        {R"([{"status":"fail","message":"forceLogout"}])", false},
        {R"([{"status":"fail","message":""}])", false},
        {R"([{"status":"fail"}])", false},
        {R"([{"status":"fail","message":"Table is busy"}])", true},
        {R"([{"status":"maintenance","message":"Back soon"}])", true},
        {R"([{"status":"SUCCESS","message":"x"}])", true},
    };
    Connected(home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        Root().ClearEmits();
        Lobby::ReconnectPlayerCall();
        ASSERT_TRUE(Root().Answer("ReconnectPlayer", c.answer));
        EXPECT_EQ(Lobby::ReattachRetryPending(), c.retries);
        // The longest pause is 30 seconds, so 31 makes a pending retry due whatever step the
        // back-off has reached. The count is then 2, the first request and its retry, or stays at
        // 1.
        clock += 31;
        Lobby::Poll();
        EXPECT_EQ(Sent("ReconnectPlayer"), c.retries ? 2u : 1u);
    }
}

TEST_F(LobbyTest, RefusedReattachBacksOffFromOneSecondDoublingToThirtyWithoutALimit) {
    Connected(home);
    const char* refused = R"([{"status":"fail","message":"Table is busy"}])";
    Lobby::ReconnectPlayerCall();
    // Each refusal doubles the pause: 1, 2, 4, 8, 16. The next would be 32 and is held at 30 from
    // then on, with no last attempt.
    const double expected[] = {1, 2, 4, 8, 16, 30, 30, 30, 30, 30, 30, 30};
    for (double delay : expected) {
        SCOPED_TRACE(delay);
        const std::size_t before = Sent("ReconnectPlayer");
        ASSERT_TRUE(Root().Answer("ReconnectPlayer", refused));
        ASSERT_TRUE(Lobby::ReattachRetryPending());
        EXPECT_DOUBLE_EQ(Lobby::ReattachRetryDue() - clock, delay);
        // Stops just short of the due time. For a pause of 4 the poll at 3.99 must send nothing,
        // and the poll at 4 sends the request.
        clock += delay - 0.01;
        Lobby::Poll();
        EXPECT_EQ(Sent("ReconnectPlayer"), before) << "not before the pause is over";
        clock += 0.01;
        Lobby::Poll();
        EXPECT_EQ(Sent("ReconnectPlayer"), before + 1);
        // Polling again at the same moment must not repeat the request, because the retry is used
        // up once it has been sent.
        Lobby::Poll();
        EXPECT_EQ(Sent("ReconnectPlayer"), before + 1) << "one request per pause";
    }

    // a success starts the pause over at one second
    ASSERT_TRUE(Root().Answer("ReconnectPlayer", R"([{"status":"success"}])"));
    // The pause before the success was 30. The next two refusals wait 1 and 2 seconds, so the
    // success reset the sequence and did not just shorten one pause.
    Lobby::ReconnectPlayerCall();
    ASSERT_TRUE(Root().Answer("ReconnectPlayer", refused));
    EXPECT_DOUBLE_EQ(Lobby::ReattachRetryDue() - clock, 1);
    clock += 1;
    Lobby::Poll();
    ASSERT_TRUE(Root().Answer("ReconnectPlayer", refused));
    EXPECT_DOUBLE_EQ(Lobby::ReattachRetryDue() - clock, 2);

    // so does a new connection: the pending retry is dropped and the reconnection asks at once
    const std::size_t before = Sent("ReconnectPlayer");
    // At this point a retry is pending with a pause of 2. The reconnection cancels it and sends
    // its own request without waiting, and the next refusal is back at 1 second.
    fake->SessionEvent("reconnect", "1");
    EXPECT_FALSE(Lobby::ReattachRetryPending());
    EXPECT_EQ(Sent("ReconnectPlayer"), before + 1);
    ASSERT_TRUE(Root().Answer("ReconnectPlayer", refused));
    EXPECT_DOUBLE_EQ(Lobby::ReattachRetryDue() - clock, 1);
}

TEST_F(LobbyTest, AnAnswerOfAnEarlierReattachIsIgnored) {
    Connected(home);
    Lobby::ReconnectPlayerCall();
    fake->SessionEvent("reconnect", "1");  // a second run starts before the first is answered
    ASSERT_EQ(Sent("ReconnectPlayer"), 2u);
    // Index 0 is the answer to the first run, which the reconnection has replaced. Its message
    // would normally schedule a retry, so without the check for the current run the two would
    // overlap.
    ASSERT_TRUE(Root().AnswerAt(0, R"([{"status":"fail","message":"Table is busy"}])"));
    EXPECT_FALSE(Lobby::ReattachRetryPending());
    int reconnected = 0;
    auto subscription = Lobby::OnSocketReconnected.Subscribe([&] { ++reconnected; });
    // The answer to the current run still counts, even though an outdated one came in before it.
    ASSERT_TRUE(Root().AnswerAt(1, R"([{"status":"success"}])"));
    EXPECT_EQ(reconnected, 1);
}

TEST_F(LobbyTest, AnUnreadableReattachAnswerIsLoggedAndEndsTheProcedure) {
    Connected(home);
    // The cases are cut-off JSON, an empty array, an array holding null, and an object where an
    // array is expected. None of them may schedule a retry, although the object does carry a
    // failure status.
    for (const char* bad : {"[\"trunc", "[]", "[null]", "{\"status\":\"fail\"}"}) {
        SCOPED_TRACE(bad);
        LogWatch log;
        Lobby::ReconnectPlayerCall();
        ASSERT_TRUE(Root().Answer("ReconnectPlayer", bad));
        EXPECT_TRUE(log.Contains("GetReconnect  : "));
        EXPECT_TRUE(log.Contains("exception  : "));
        EXPECT_FALSE(Lobby::ReattachRetryPending());
    }
}

TEST_F(LobbyTest, ForcedLogoutOfTheSignedInPlayer) {
    Connected(home);
    // Stored login data is put in place first, so that the checks below show it being cleared and
    // not merely missing.
    prefs.SetString("player_number", "9876543210");
    prefs.SetInt("user_login", 1);
    ui->SetProfilePic(5);
    Root().Broadcast("forceLogOut", {{"playerId", "P-1"}, {"message", "Signed in elsewhere"}});
    EXPECT_EQ(ui->ProfilePic(), 0);
    EXPECT_FALSE(prefs.HasKey("player_number"));
    // The default of -1 tells a stored 0 from a missing key: the login flag is set to 0, while the
    // phone number is removed altogether.
    EXPECT_EQ(prefs.GetInt("user_login", -1), 0);
    EXPECT_TRUE(Shown(login));
    EXPECT_FALSE(Shown(home));
    ASSERT_TRUE(panel->IsShown());
    EXPECT_EQ(MessageText(), "Signed in elsewhere");
    // The Google sign-out waits until the player confirms the message. Until the click no outside
    // call has been made.
    EXPECT_TRUE(calls.empty());
    panel->btnYes->Click();
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(calls, (std::vector<std::string>{"signOutGoogle"}));
    EXPECT_EQ(fake->closeCalls, 0) << "the connection stays";
}

// The message only decides whether the panel appears. The logout itself happens either way.
TEST_F(LobbyTest, ForcedLogoutWithoutAMessageIsSilent) {
    Connected(home);
    Root().Broadcast("forceLogOut", {{"playerId", "P-1"}});
    EXPECT_TRUE(Shown(login));
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(LobbyTest, ForcedLogoutsThatAreNotForUsChangeNothing) {
    // The logout needs a text id equal to the signed-in player's. The packets carry another id, no
    // id, a numeric id, no payload, an array as payload and plain text that is not JSON.
    const std::vector<std::string> packets = {
        R"(["forceLogOut",{"playerId":"P-2","message":"bye"}])",
        R"(["forceLogOut",{"message":"bye"}])",
        R"(["forceLogOut",{"playerId":1}])",
        R"(["forceLogOut"])",
        R"(["forceLogOut",[1,2]])",
        R"(not json)",
    };
    Connected(home);
    prefs.SetString("player_number", "9876543210");
    for (const auto& p : packets) {
        SCOPED_TRACE(p);
        Root().BroadcastRaw("forceLogOut", p);
        EXPECT_TRUE(Shown(home));
        EXPECT_FALSE(Shown(login));
        EXPECT_TRUE(prefs.HasKey("player_number"));
        EXPECT_FALSE(panel->IsShown());
    }
    // nobody signed in: nothing to log out
    asset.SavedLoginData.reset();
    // With no login stored, an empty id in the packet must not be taken as a match for the missing
    // player.
    Root().Broadcast("forceLogOut", {{"playerId", ""}});
    EXPECT_TRUE(Shown(home));
}

TEST_F(LobbyTest, MaintenanceBroadcasts) {
    Connected(home);
    const Json start = {{"status", "maintenance"}, {"message", "Down for 10 minutes"}, {"minutes", 10}};
    Root().Broadcast("maintenanceServer", start);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(MessageText(), "Down for 10 minutes");

    // The same payload now goes to the maintenance panel through a hook that receives the text.
    // Despite the event's name the login data stays.
    Root().Broadcast("maintenanceForceLogout", start);
    EXPECT_EQ(calls, (std::vector<std::string>{"OpenMaintenancePanel:Down for 10 minutes"}));
    EXPECT_TRUE(asset.SavedLoginData.has_value()) << "nobody is logged out";

    // without the panel's text hook the panel still opens
    Lobby::calls.OpenMaintenancePanel = nullptr;
    Root().Broadcast("maintenanceForceLogout", start);
    EXPECT_TRUE(Shown(maintenance));
}

TEST_F(LobbyTest, MaintenanceOverDependsOnTheOpenScreen) {
    struct Case {
        eng::Component* open;
        std::vector<std::string> calls;
        bool message;
    };
    Connected();
    const Case cases[] = {
        {splash, {"rePosition"}, false},
        {login, {}, true},
        {home, {}, false},
    };
    for (const auto& c : cases) {
        Only(c.open);
        // The maintenance panel is opened again for each row, so the final check proves that it
        // closes over every one of the three screens.
        maintenance->GetNode().SetActive(true);
        panel->Hide();
        calls.clear();
        // All rows get the same packet, and only the open screen decides the reaction: the splash
        // screen is repositioned, sign-in shows the message, and home does nothing further.
        Root().Broadcast("maintenanceOver", {{"status", "success"}, {"message", "We are back"}});
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(panel->IsShown(), c.message);
        if (c.message) {
            EXPECT_EQ(MessageText(), "We are back");
        }
        EXPECT_FALSE(Shown(maintenance));
    }
}

TEST_F(LobbyTest, UnreadableMaintenanceBroadcastsChangeNothing) {
    Connected(home);
    for (const char* event : {"maintenanceServer", "maintenanceForceLogout"})
        for (const char* packet : {"[]", "[\"maintenanceServer\",5]", "[\"x", "{}"}) {
            SCOPED_TRACE(std::string(event) + " " + packet);
            LogWatch log;
            Root().BroadcastRaw(event, packet);
            EXPECT_FALSE(panel->IsShown());
            EXPECT_TRUE(calls.empty());
            EXPECT_TRUE(log.Contains("; ignored"));
        }
    // the end of maintenance needs no payload to close the panel
    maintenance->GetNode().SetActive(true);
    Root().BroadcastRaw("maintenanceOver", "[\"maintenanceOver\"]");
    EXPECT_FALSE(Shown(maintenance));
}

TEST_F(LobbyTest, SessionLinesAreLoggedWithPacketsMasked) {
    Connected(home);
    LogWatch log;
    // The packet mixes a harmless title with a token. The title must reach the log in readable
    // form and the token must not, so masking may not simply drop the whole packet.
    Root().Broadcast("adminNotification", {{"title", "Hi"}, {"authToken", "SECRET-TOKEN-VALUE-0001"}});
    fake->SessionEvent("reconnect_failed");
    const auto lines = log.Texts();
    ASSERT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        // A result of 0 from rfind with start 0 means that the line begins with this text.
        return l.rfind("-- OnAdminNotification --[\"adminNotification\",{\"title\":\"Hi\"", 0) == 0;
    }));
    // Checks every recorded line, since a token could also slip out through a line other than the
    // notification's own.
    for (const auto& l : lines) EXPECT_EQ(l.find("SECRET-TOKEN-VALUE"), std::string::npos) << l;
    EXPECT_TRUE(
        log.Contains("<b><color=#d05402>Reconnection Failed:</color></b> http://127.0.0.1:3999/socket.io/"));
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(LobbyTest, GameNamespacesShareTheConnectionAndStayJoined) {
    Start();
    // There is no game socket until a namespace has been chosen, so callers have to expect null
    // here.
    EXPECT_EQ(Lobby::GameSocket(), nullptr);
    Lobby::SetSocketNamespace("normal");
    net::Socket* normal = Lobby::GameSocket();
    ASSERT_NE(normal, nullptr);
    // Called without an argument, the function returns the current namespace with its leading
    // slash and changes nothing.
    EXPECT_EQ(Lobby::SetSocketNamespace(), "/normal");
    Lobby::SetSocketNamespace("private");
    EXPECT_EQ(Lobby::SetSocketNamespace(), "/private");
    EXPECT_NE(fake->Find("/normal"), nullptr) << "the earlier namespace stays joined";
    Lobby::SetSocketNamespace("normal");
    EXPECT_EQ(Lobby::GameSocket(), normal) << "same namespace, same socket";
    Lobby::SetComputerSocketNamespace("computer");
    EXPECT_EQ(Lobby::SetComputerSocketNamespace(), "/computer");
    // The namespaces are listed in the order they were joined. "/normal" was chosen twice but
    // appears once, because choosing it again reuses its socket.
    EXPECT_EQ(fake->Namespaces(), (std::vector<std::string>{"/", "/normal", "/private", "/computer"}));

    // The computer game keeps its namespace apart from the online one. Its join goes to
    // "/computer", while leaving a room still goes to "/normal", which was chosen last on the
    // online side.
    requests->JoinComputerRoom(2, "red", {});
    requests->LeaveRoom({});
    EXPECT_EQ(fake->Find("/computer")->EmitsOf("JoinRoom").size(), 1u);
    EXPECT_EQ(fake->Find("/normal")->EmitsOf("LeaveRoom").size(), 1u);
}

TEST_F(LobbyTest, LogoutReplacesTheConnection) {
    Connected(home);
    Lobby::SetSocketNamespace("normal");
    // Keeps the old connection at hand, because connecting again makes the fixture's pointer refer
    // to the new one. The old object may only be read until the next poll, which releases it.
    net::FakeConnection* old = fake;
    Lobby::CloseConnection();
    EXPECT_EQ(old->closeCalls, 1);
    EXPECT_EQ(old->FakeRoot().HandlerCount("forceLogout"), 0u) << "the registry let go of the old socket";
    Lobby::ConnectToSocket();
    ASSERT_NE(fake, old);
    EXPECT_EQ(connectionsMade, 2);
    // The chosen namespace belonged to the old connection, so the new session starts without a
    // game socket.
    EXPECT_EQ(Lobby::GameSocket(), nullptr);
    Lobby::Poll();  // the old connection goes now
    fake->ConnectAll();
    EXPECT_EQ(Root().HandlerCount("forceLogout"), 1u);
    requests->GetProfile({});
    EXPECT_EQ(Sent("Playerprofile"), 1u);
    // The single poll above went to the new connection and not to the one being released.
    EXPECT_EQ(fake->pollCalls, 1);
}

TEST_F(LobbyTest, LogoutFromInsideAHandlerIsSafe) {
    Connected(home);
    // a handler that replaces the connection while the connection runs it
    Root().On("logoutNow", [](const std::string&) {
        // This runs inside a callback owned by the connection it closes. Destroying that
        // connection here would pull the running handler away, so its release is put off until the
        // next poll.
        Lobby::CloseConnection();
        Lobby::ConnectToSocket();
    });
    net::FakeConnection* old = fake;
    Root().Broadcast("logoutNow", Json::object());
    EXPECT_EQ(connectionsMade, 2);
    EXPECT_EQ(old->closeCalls, 1) << "the old connection lives until the next poll";
    Lobby::Poll();
    Lobby::Poll();
    // Both polls reached the new connection, the first of them while it also released the old one.
    EXPECT_EQ(fake->pollCalls, 2);
}

TEST_F(LobbyTest, EveryHandlerSurvivesGarbage) {
    Connected(home);
    const char* events[] = {
        "connect",          "reconnect",   "reconnecting",      "reconnect_attempt", "reconnect_failed",
        "disconnect",       "forceLogOut", "maintenanceServer", "maintenanceOver",   "maintenanceForceLogout",
        "adminNotification"};
    // The packets range from empty text to well-formed JSON of the wrong shape. The last one looks
    // right but carries an array where the message text belongs. Eleven events with eight packets
    // make 88 combinations.
    const char* packets[] = {"", "[", "[]", "null", "[{]", "\"text\"", "[1,2,3]", "[\"e\",{\"message\":[]}]"};
    for (const char* e : events)
        for (const char* p : packets) EXPECT_NO_FATAL_FAILURE(Root().BroadcastRaw(e, p)) << e << " " << p;
}

}  // namespace
}  // namespace sessiontest

namespace sessiontest {
namespace {

TEST_F(LobbyTest, ThePollerServicesTheSessionEveryFrame) {
    scene.Root().AddChild("Poller")->AddComponent<qirova::Game::LobbyPoller>();
    Start();
    // Taken after the start, so polls made while starting do not count. Advancing 0.5 s in steps
    // of 0.1 makes five frames with one poll each.
    const int before = fake->pollCalls;
    scene.Advance(0.5, 0.1);
    EXPECT_EQ(fake->pollCalls, before + 5);
}

}  // namespace
}  // namespace sessiontest
