// A private room against the local game server: one player creates the room in the app here,
// a friend on a second copy of the app (its own process and connection) types the room code on
// the keypad and joins, the creator sees the friend arrive and starts, and the two play the match
// to its end (the creator's dice forced short, the friend's pawns kept in the yard).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "AppProcess.h"
#include "DevServer.h"
#include "DriveSteps.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "app/AutoPlayer.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lobby/CreateRoom.h"
#include "lobby/JoinRoom.h"
#include "lobby/privateJoiners.h"
#include "match/GamePlayScreen.h"
#include "match/WinnerScreen.h"
#include "platform/log/DebugLog.h"
#include "shell/UIManager.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

constexpr const char* kOtp = "1234";
// Turns of 6 s: room for the friend's process to roll on a loaded machine.
constexpr double kTimerScale = 5;
constexpr double kFriendJoinSeconds = 180;  // the friend's sign-up and the code on the keypad
constexpr double kMatchSeconds = 300;
constexpr const char* kFriendName = "Ravi Kumar";
constexpr const char* kFriendPhone = "9876520002";

std::string FriendDrive(const std::string& code, const std::filesystem::path& endDump) {
    std::ostringstream d;
    d << SignUpToHomeSteps(kFriendName, kFriendPhone, kOtp) << "tap PrivateRoom/Face\n"
      << "wait-for \"Up to 8 digits\" 30  # the rooms can be reached\n";
    for (char digit : code) d << "tap Keypad/" << digit << "\n";
    d << "tap JoinCard/Join\n"
      << "wait-for gamePlayScreen 240\n"
      << "wait-for WinnerScreen " << kMatchSeconds << "\n"
      << "wait 1\n"
      << "dump " << endDump.string() << "\n"
      << "quit\n";
    return d.str();
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string Text(const nlohmann::json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

}  // namespace

class PrivateRoomE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        platform::DebugLog::Instance().SetCapacity(100000);
    }
};

TEST_F(PrivateRoomE2e, AFriendJoinsWithTheCodeTheCreatorStartsAndBothPlayToTheEnd) {
    DevServer server(DevServer::Options{.timerScale = kTimerScale, .fixedOtp = kOtp});
    ASSERT_EQ(server.Error(), "");
    E2eApp app(server.ClientSettings(), server.Folder() / "creator");
    ASSERT_TRUE(app.Ready());
    ASSERT_NO_FATAL_FAILURE(SignUp(app, server, "9876520001"));
    ASSERT_TRUE(ClearHome(app)) << "the home screen stayed covered";
    const std::string own = PlayerIdOf(app);
    UIManager& ui = app.Registry();

    // the home tile, then a new room through the popup
    ASSERT_TRUE(Tap(app, "PrivateRoom/Face"));
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.joinRoom) && ui.joinRoom->IsReady(); }, 15))
        << "the join screen did not get the rooms' namespace";
    ASSERT_TRUE(Tap(app, "CreateCard/Create"));
    ASSERT_TRUE(app.RunUntil([&] { return ui.joinRoom->Popup->ActiveInHierarchy(); }, 5));
    ASSERT_TRUE(Tap(app, &ui.joinRoom->roomButtons.back()->GetNode()));  // the popup's Create
    CreateRoom& room = *ui.createRoom;
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(&room) && !room.ShownCode().empty(); }, 15))
        << "no room code shown";
    EXPECT_FALSE(app.Shown(ui.joinRoom));
    EXPECT_TRUE(room.CancelButton->GetNode().ActiveInHierarchy());
    EXPECT_TRUE(room.StartGameButton->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(room.StartGameButton->interactable) << "alone in the room";
    EXPECT_EQ(room.CreatorName->GetText(), "Asha Rao");

    // the server's room is the one shown
    const std::string code = room.ShownCode();
    nlohmann::json serverRoom;
    for (const auto& r : server.Control("GET", "state").value("rooms", nlohmann::json::array()))
        if (Text(r, "createrId") == own) serverRoom = r;
    ASSERT_TRUE(serverRoom.is_object()) << "the server has no room of the creator";
    EXPECT_EQ(Text(serverRoom, "passcode"), code);
    EXPECT_EQ(Text(serverRoom, "boardId"), room.privateRoomBoardId);

    // the friend's app types the code
    const auto drive = server.Folder() / "friend.drive";
    const auto friendLog = server.Folder() / "friend.log";
    const auto friendDump = server.Folder() / "friend-end.txt";
    std::ofstream(drive) << FriendDrive(code, friendDump);
    AppProcess friendApp(QIROVA_APP_BINARY,
                         {"--headless", "--settings", server.ClientSettingsFile().string(), "--data-dir",
                          (server.Folder() / "friend").string(), "--autoplay", "--drive", drive.string()},
                         friendLog);
    ASSERT_TRUE(friendApp.Started()) << QIROVA_APP_BINARY;

    ASSERT_TRUE(
        app.RunUntil([&] { return room.JoinerCount() == 2 || !friendApp.Running(); }, kFriendJoinSeconds));
    ASSERT_EQ(room.JoinerCount(), 2) << "the friend did not arrive:\n" << friendApp.Output();
    EXPECT_EQ(room.PrivatePlayers[0]->PlayerName->GetText(), kFriendName);
    EXPECT_TRUE(room.StartGameButton->interactable);

    // the creator starts; both play
    eng::Node* autoNode = app.Scene().GetScene().Root().AddChild("AutoPlayer");
    autoNode->AddComponent<AutoPlayer>();
    ASSERT_TRUE(Tap(app, &room.StartGameButton->GetNode()));
    ASSERT_TRUE(app.RunUntil([&] { return app.Shown(ui.gamePlayScreen); }, 20)) << "no match screen";
    EXPECT_FALSE(app.Shown(&room));
    EXPECT_EQ(ui.gamePlayScreen->currentRoomData.nameSpace, "private");
    EXPECT_EQ(ui.gamePlayScreen->currentRoomData.boardId, room.privateRoomBoardId);
    MatchWatch watch(server, own, {});
    ASSERT_TRUE(watch.Attach());

    auto* winner = app.Scene().GetScene().Root().GetComponentInChildren<WinnerScreen>();
    ASSERT_NE(winner, nullptr);
    ASSERT_TRUE(app.RunUntil([&] { return winner->IsActiveAndEnabled(); }, kMatchSeconds))
        << "no end screen after " << watch.Count("rollDiceDetails") << " rolls; " << watch.Problem();
    EXPECT_EQ(watch.Problem(), "");
    const int friendExit = friendApp.Wait(60);
    EXPECT_EQ(friendExit, 0) << "the friend's app (-1: still running, -2: a signal):\n" << friendApp.Output();

    // the server's match: the two of them, the creator's four pawns home first
    const nlohmann::json match = ServerMatch(server, watch.BoardId());
    ASSERT_TRUE(match.is_object());
    EXPECT_EQ(Text(match, "kind"), "private");
    EXPECT_EQ(Text(match, "phase"), "finished");
    std::set<std::string> seated;
    std::string friendId;
    for (const auto& seat : match.value("seats", nlohmann::json::array())) {
        seated.insert(Text(seat, "playerId"));
        if (Text(seat, "playerId") != own) friendId = Text(seat, "playerId");
    }
    EXPECT_EQ(seated.size(), 2u);
    EXPECT_TRUE(seated.count(own));
    EXPECT_EQ(ServerSeat(match, own)["tokens"], nlohmann::json::array({57, 57, 57, 57}));
    const nlohmann::json winners = watch.Last("GameFinished").value("winners", nlohmann::json::object());
    EXPECT_EQ(Text(winners, "playerId"), own) << watch.Last("GameFinished").dump();

    // the friend saw the same end from its side
    const std::string dump = Read(friendDump);
    EXPECT_NE(dump.find("\"Better luck next time\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"Asha Rao\""), std::string::npos) << dump;
}
