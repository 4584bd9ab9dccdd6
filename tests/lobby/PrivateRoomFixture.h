/*
 * Drives the private-room screens for the tests by tapping nodes or calling screen methods, and
 * plays the server by answering requests or broadcasting on the fake sockets. There are two ways
 * in: OpenReadyJoin walks from the home tile through the answer that names the namespace, while
 * OpenRoom sets that namespace itself and skips the join screen. Requests about rooms go over the
 * /private socket, which is looked up afresh on each use because it is not there from the start.
 * Helpers that tap, answer or broadcast finish with a 1/60 s frame, so their effects can be
 * checked at once. The hand-off to the match screen is replaced by a recorder that fills rooms.
 */
#pragma once
// The whole app on the fake game server with a signed-in player, for the private rooms: the home
// tile into the join screen, the rooms' namespace "private" once "PlayerWithFriend" has named
// it, the room screen on it, and the rooms handed to the match screen recorded.
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/CreateRoom.h"
#include "lobby/JoinRoom.h"
#include "lobby/privateJoiners.h"
#include "protocol/ExtantionMethods.h"
#include "shell/Loader.h"
#include "tests/lobby/HomeFixture.h"

namespace lobbytest {

using qirova::CreateRoom;
using qirova::JoinRoom;

class PrivateRoomTest : public HomeTest {
protected:
    static constexpr const char* kBoard = "B-501";
    std::vector<nlohmann::json> rooms;  // handed to the match screen
    eng::Node* listing = nullptr;       // the table listing's stand-in
    eng::Node* match = nullptr;         // the match screen's stand-in

    void SetUp() override {
        HomeTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built app.
        if (HasFatalFailure()) return;
        listing = Fill(Ui().playOnline, "PlayOnlineStandIn");
        match = Fill(Ui().gamePlayScreen, "GamePlayStandIn");
        Panel().Hide();  // whatever start-up put up
        Ui().calls.setRoomDataAndPlay = [this](const std::string& text) {
            auto room = qirova::ExtantionMethods::ParseJson(text);
            // Text that does not parse is stored as a null JSON value instead of being skipped, so
            // rooms.size() still counts every hand-off.
            rooms.push_back(room ? *room : nlohmann::json());
        };
    }

    JoinRoom& Join() { return *Ui().joinRoom; }
    CreateRoom& Room() { return *Ui().createRoom; }
    bool JoinShown() { return qirova::MyExtension::IsShown(&Join()); }
    bool RoomShown() { return qirova::MyExtension::IsShown(&Room()); }
    bool LoaderShown() { return qirova::MyExtension::IsShown(Ui().loader); }
    net::FakeSocket* Game() { return app->fake->Find("/private"); }
    // Reads as 0 while the namespace has no socket, which lets a test assert that nothing was sent
    // before the namespace was named.
    std::size_t GameEmits(const std::string& event) { return Game() ? Game()->EmitsOf(event).size() : 0; }

    // ---- the join screen ----

    // The home screen's private-room tile.
    void OpenJoinFromHome() {
        OpenHome();
        Tap("HomeScreen/Modes/PrivateRoom/Face");
        app->Run(1.0 / 60);
    }
    // The answer to "PlayerWithFriend"; the named namespace connects.
    void AnswerFriend(const ordered_json& envelope) {
        // The request is answered first, because the answer is what names the namespace; only then
        // is there a new socket for ConnectAll to connect.
        ASSERT_TRUE(app->Answer("PlayerWithFriend", envelope));
        app->fake->ConnectAll();
        app->Run(1.0 / 60);
    }
    void OpenReadyJoin() {
        OpenJoinFromHome();
        ASSERT_TRUE(JoinShown());
        // The wrapper passes a fatal failure inside AnswerFriend on to this helper, which would
        // otherwise carry on to the next check.
        ASSERT_NO_FATAL_FAILURE(AnswerFriend(Envelope("success", {{"nameSpace", "private"}})));
        ASSERT_TRUE(Join().IsReady());
    }
    void Key(const std::string& name) {
        // The name is that of the key's node: a digit such as "7", or "btnBack" or "btnClear".
        Tap("JoinRoom/JoinCard/Keypad/" + name);
        app->Run(1.0 / 60);
    }
    void TypeCode(const std::string& digits) {
        // Each digit is a tap and a frame of its own: "42" taps key 4, then key 2.
        for (char c : digits) Key(std::string(1, c));
    }
    std::string ShownCode() { return Join().RoomCode->GetText(); }
    bool AnswerJoinRoom(const ordered_json& envelope) {
        // Without a socket the && stops before Answer is called, and the helper returns false
        // instead of crashing.
        const bool answered = Game() && Game()->Answer("JoinRoom", "[" + envelope.dump() + "]");
        app->Run(1.0 / 60);
        return answered;
    }
    static ordered_json Joined(const std::string& boardId) {
        return Envelope("success", {{"uniqueId", "U-1"},
                                    {"boardId", boardId},
                                    {"tableId", 17},
                                    {"nameSpace", "private"},
                                    {"turnTime", 30}});
    }

    // ---- the room screen ----

    // The room opened straight on the rooms' namespace, as the join screen's answer opens it.
    void OpenRoom(const std::string& boardId = kBoard) {
        // The namespace must be set and connected before the room opens, since the room sends its
        // SubscribePrivateRoom there.
        qirova::Game::Lobby::SetSocketNamespace("private");
        app->fake->ConnectAll();
        app->Run(1.0 / 60);
        Room().EnableCreateRoomAndSetData(boardId);
        app->Run(1.0 / 60);
    }
    bool AnswerOnGame(const std::string& event, const ordered_json& envelope) {
        const bool answered = Game() && Game()->Answer(event, "[" + envelope.dump() + "]");
        app->Run(1.0 / 60);
        return answered;
    }
    void OpenSubscribedRoom(const std::string& boardId = kBoard) {
        OpenRoom(boardId);
        // An empty record is enough for a successful subscription; the seats are filled later
        // through Details.
        ASSERT_TRUE(AnswerOnGame("SubscribePrivateRoom", Envelope("success", ordered_json::object())));
    }

    static ordered_json Joiner(const std::string& name, const std::string& id, int avatar = 1,
                               const std::string& pic = "default.png") {
        return {{"id", id}, {"playerName", name}, {"avatar", avatar}, {"profilePic", pic}};
    }
    // Carries P-42, the id the app sends as playerId, so this record is the signed-in player among
    // the joiners.
    static ordered_json Me() { return Joiner("Rahul from server", "P-42", 4); }
    static ordered_json Friend(int n) {
        static const char* const names[] = {"Asha", "Vikram", "Meera", "Kabir"};
        // Names repeat every four but ids do not: Friend(5) has the name of Friend(1), with id F-5
        // and avatar 6. n must not be negative, as it indexes the array.
        return Joiner(names[n % 4], "F-" + std::to_string(n), n + 1);
    }
    void Details(ordered_json joiners, const std::string& createrId, const std::string& passcode = "4711",
                 const std::string& boardId = kBoard) {
        ASSERT_NE(Game(), nullptr);
        // A broadcast needs no waiting request, unlike the Answer helpers, so a test can send new
        // details as often as it likes.
        Game()->Broadcast("PrivateRoomDetails", {{"joiners", std::move(joiners)},
                                                 {"createrId", createrId},
                                                 {"passcode", passcode},
                                                 {"boardId", boardId}});
        app->Run(1.0 / 60);
    }

    // A null button counts as not shown, and so does an active one under a hidden parent.
    static bool Shown(const eng::Button* b) { return b && b->GetNode().ActiveInHierarchy(); }
    bool StartClickable() { return Room().StartGameButton->interactable; }
    std::string SeatName(std::size_t i) { return Room().PrivatePlayers[i]->PlayerName->GetText(); }
    bool SeatTaken(std::size_t i) { return Room().PrivatePlayers[i]->IsTaken(); }

    void PressOk() {
        ASSERT_TRUE(PanelShown());
        ASSERT_TRUE(app->Scene().TapNode(&Panel().btnYes->GetNode()));
        app->Run(1.0 / 60);
    }
    void PressNo() {
        ASSERT_TRUE(PanelShown());
        ASSERT_TRUE(app->Scene().TapNode(&Panel().btnNo->GetNode()));
        app->Run(1.0 / 60);
    }
    void TapButton(eng::Button* b) {
        ASSERT_NE(b, nullptr);
        // Taps through the scene instead of calling the button's listeners, so a button that
        // cannot be reached fails the helper.
        ASSERT_TRUE(app->Scene().TapNode(&b->GetNode()));
        app->Run(1.0 / 60);
    }
    // The session's re-attach after the connection came back: "ReconnectPlayer" answered.
    void Reconnect() {
        // The sockets come up first, then the session event; the frame after it gives the app time
        // to send ReconnectPlayer, which must be waiting before it can be answered.
        app->fake->ConnectAll();
        app->fake->SessionEvent("reconnect", "1");
        app->Run(1.0 / 60);
        ASSERT_TRUE(app->Answer("ReconnectPlayer", Envelope("success", "")));
        app->Run(1.0 / 60);
    }
};

}  // namespace lobbytest
