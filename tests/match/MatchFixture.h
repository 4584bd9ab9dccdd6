/*
 * Gives the match tests a running app they can drive like a game server and inspect like a player.
 * Free functions build the JSON payloads, and MatchTest broadcasts them on the fake socket of the
 * current game namespace. SetUp must run first, then Open to hand over the room, then Seat to send
 * the players; after that a test sends events and advances the virtual clock with Frame or Run.
 * The payload builders and the saved login share one player id and one board id, which is how
 * messages, seats and the signed-in player match up. TearDown drops the app and then puts back the
 * static state that would otherwise reach the next test.
 */
#pragma once
// The whole app on a fake game server with a signed-in player and the online match screen opened
// on a board; broadcasts are pushed on the game namespace's fake socket, time runs on the virtual
// clock. Sounds and vibrations are recorded.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/PartOfBoard.h"
#include "board/PathElement.h"
#include "board/PawnControl.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "match/skipStepScreen.h"
#include "platform/interfaces/AudioOutput.h"
#include "platform/interfaces/Vibrator.h"
#include "platform/log/DebugLog.h"
#include "protocol/Ludo.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/GameStaticData.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/LogWatch.h"

namespace matchtest {

using nlohmann::ordered_json;
using qirova::GamePlayScreen;
using qirova::LudoPlayer;
using qirova::PartOfBoard;
using qirova::PawnControl;
using qirova::UIManager;
using qirova::testing::AppUnderTest;

// Doubles as the login's playerId and as the id in the seat list, so both must change together.
inline constexpr const char* kMe = "ME";
inline constexpr const char* kBoard = "B-1";

// Counts how often each synthesized cue started.
class RecordingAudio : public platform::AudioOutput {
public:
    // The returned id is the clip's index in names, which lets Play turn it back into a name.
    // Loading one name twice gives two ids whose plays are counted together.
    platform::ClipId Load(const std::string& name, const std::vector<float>&, int) override {
        names.push_back(name);
        return platform::ClipId(names.size() - 1);
    }
    void Play(platform::ClipId clip, float) override {
        // An id that Load never gave out is counted under "?" instead of reading outside the list.
        ++plays[clip >= 0 && size_t(clip) < names.size() ? names[size_t(clip)] : "?"];
    }
    void Stop(platform::ClipId) override {}
    bool IsPlaying(platform::ClipId) const override { return false; }
    void SetVolume(platform::ClipId, float) override {}
    // Looks the name up without inserting it, and gives 0 for a cue that never started. The count
    // runs from the start of the test, so a test that has already caused sounds compares before
    // and after.
    int Plays(const std::string& name) const {
        auto it = plays.find(name);
        return it == plays.end() ? 0 : it->second;
    }

private:
    std::vector<std::string> names;
    std::map<std::string, int> plays;
};

class RecordingVibrator : public platform::Vibrator {
public:
    void Vibrate(int) override { ++count; }
    int count = 0;
};

// Without a result the envelope carries an empty object, not null.
inline ordered_json Envelope(const std::string& status, ordered_json result = ordered_json::object(),
                             const std::string& message = "") {
    return {{"status", status}, {"message", message}, {"result", std::move(result)}};
}

// Distance 0 means the pawn is in its yard; from 1 on it counts the squares of the seat's path, so
// distance 5 is path[4].
inline ordered_json Token(int id, int distance) {
    return {{"id", id}, {"startPos", 0}, {"currentPos", 0}, {"distance", distance}, {"inAtTurn", 0}};
}

// Four tokens with ids base..base+3 at the given distances.
inline ordered_json Tokens(int base, std::array<int, 4> distances = {0, 0, 0, 0}) {
    ordered_json t = ordered_json::array();
    for (int i = 0; i < 4; ++i) t.push_back(Token(base + i, distances[size_t(i)]));
    return t;
}

// An empty name becomes "Player " plus the id. The seat index also ends the mobile number and
// serves as the avatar, so these differ from seat to seat.
inline ordered_json Entry(const std::string& id, int seatIndex, int colorIndex, ordered_json tokens,
                          const std::string& name = "") {
    return {{"username", name.empty() ? "Player " + id : name},
            {"mobile", "98xxxx" + std::to_string(seatIndex)},
            {"id", id},
            {"seatIndex", seatIndex},
            {"avatar", seatIndex},
            {"profilePic", ""},
            {"tokenColor", ""},
            {"colorIndex", colorIndex},
            {"tokens", std::move(tokens)}};
}

// The player and pawn counts are fixed texts and don't follow the number of entries passed in.
inline ordered_json List(ordered_json entries, ordered_json prizes = ordered_json::array(),
                         const std::string& board = kBoard) {
    return {{"boardId", board},
            {"playerInfo", std::move(entries)},
            {"gamePlayercounts", "4 Players"},
            {"gamePlaySelectedGoti", "4 Goti"},
            {"winnerPrizeData", std::move(prizes)}};
}

// Four players, server seat s with colour s; the signed-in player at `own` (-1: not listed).
// Tokens of seat s have ids 10 * s + 1 ..
inline ordered_json FourPlayers(int own) {
    // The signed-in player replaces the letter of the seat taken: FourPlayers(1) lists A, ME, C
    // and D, with no B, and ME owns tokens 11 to 14.
    static const char* ids[4] = {"A", "B", "C", "D"};
    ordered_json entries = ordered_json::array();
    for (int s = 0; s < 4; ++s) entries.push_back(Entry(s == own ? kMe : ids[s], s, s, Tokens(10 * s + 1)));
    return entries;
}

// Ranks start at 1 and follow the order of the amounts: {50, 20} gives rank 1 the 50 and rank 2
// the 20.
inline ordered_json Prizes(std::vector<double> amounts) {
    ordered_json p = ordered_json::array();
    for (size_t i = 0; i < amounts.size(); ++i) p.push_back({{"Rank", int(i + 1)}, {"amount", amounts[i]}});
    return p;
}

inline ordered_json TurnTimer(const std::string& player, float timer, float maxTimer = 30,
                              bool rolled = false) {
    return {
        {"playerId", player},   {"boardId", kBoard},
        {"timer", timer},       {"maxTimer", maxTimer},
        {"diceRolled", rolled}, {"turnPlayerData", {{"diceValue", 0}, {"tokens", ordered_json::array()}}}};
}

inline ordered_json RollDetails(const std::string& player, int value, std::vector<int> ready) {
    // Created as an array so that a roll with no movable token sends an empty list rather than
    // null. The ids {1, 2} become two objects, each with an "id".
    ordered_json r = ordered_json::array();
    for (int id : ready) r.push_back({{"id", id}});
    return {{"readyToMove", r},
            {"boardId", kBoard},
            {"playerId", player},
            {"diceValue", value},
            {"isRoll", true}};
}

// The distance is where the token stands before the move, not where it ends: 5 with 3 steps ends
// at distance 8, which is path[7].
inline ordered_json Action(const std::string& player, int token, int distance, int steps) {
    return {{"tokenId", token},
            {"currentDistance", distance},
            {"stepsToMove", steps},
            {"boardId", kBoard},
            {"playerId", player}};
}

inline ordered_json Journey(const std::string& player, const std::string& key = "") {
    return {{"playerId", player}, {"boardId", kBoard}, {"diceKey", key}};
}

class MatchTest : public ::testing::Test {
protected:
    std::unique_ptr<AppUnderTest> app;
    qirova::SessionCalls savedSessionCalls;
    GamePlayScreen* screen = nullptr;
    // The app's services hold plain pointers to this recorder and the vibrator below, so both must
    // live until the app is gone.
    RecordingAudio audio;
    RecordingVibrator vibrator;
    std::string nameSpace = "normal";

    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    void SetUp() override {
        // The calls are static and outlive the test, so they are copied before the app is created
        // and put back in TearDown.
        savedSessionCalls = qirova::Game::Lobby::calls;
        app = std::make_unique<AppUnderTest>(AppUnderTest::Options{.fakeServer = true});
        ASSERT_TRUE(app->Ready());
        app->HideAllScreens();
        app->ConnectServer();
        screen = Ui().gamePlayScreen;
        ASSERT_NE(screen, nullptr);
        qirova::PlayerDetails me;
        me.username = "Me Myself";
        me.playerId = kMe;
        // The login is stored before any room is opened, so that the seat list can be matched
        // against this player id.
        Ui().assetOfGame->SavedLoginData = me;
        Ui().services.audio = &audio;
        Ui().services.vibrator = &vibrator;
    }

    // The app goes first, while the recorders it points to still exist. The statics are reset
    // after that, so nothing the app does while closing can set them again.
    void TearDown() override {
        app.reset();
        qirova::Game::Lobby::calls = savedSessionCalls;
        PawnControl::onlineMatchShown = nullptr;
        qirova::Ludo::Clear();
        qirova::GameStaticData::commingBackFromGame = false;
    }

    UIManager& Ui() { return app->Registry(); }

    static ordered_json Room(const std::string& ns, const std::string& board = kBoard) {
        return {{"gameStarted", true}, {"selectedGoti", "red"},  {"playerCount", 4},  {"tableId", "T-1"},
                {"boardId", board},    {"tournamentId", "TR-1"}, {"uniqueId", "U-1"}, {"nameSpace", ns}};
    }

    // Hands the room record over as the matchmaking screens do, with the game namespace joined.
    void Open(const std::string& ns = "normal", const std::string& board = kBoard) {
        // An empty namespace still goes into the room record, but the tests keep using the socket
        // of the namespace set before.
        if (!ns.empty()) nameSpace = ns;
        Ui().calls.setRoomDataAndPlay(Room(ns, board).dump());
        app->fake->ConnectAll();
        Frame();
    }

    // Looks the socket up on each call, so after Open with another namespace the messages go to
    // that one.
    net::FakeSocket& Game() {
        net::FakeSocket* s = app->fake->Find("/" + nameSpace);
        EXPECT_NE(s, nullptr) << nameSpace;
        return *s;
    }
    void Send(const std::string& event, const ordered_json& payload) { Game().Broadcast(event, payload); }
    // May be sent again during a match: the tests use a second list to put pawns at other
    // distances.
    void Seat(ordered_json entries, ordered_json prizes = ordered_json::array()) {
        Send("playerInfoList", List(std::move(entries), std::move(prizes)));
    }
    void Frame() { app->Run(1.0 / 60); }
    void Run(double seconds) { app->Run(seconds); }

    // k is the slot on the screen, not the server's seat index. The two agree in tests that seat
    // the signed-in player at 0.
    LudoPlayer* SeatAt(int k) { return screen->GamePlayers[size_t(k)]; }
    PartOfBoard* Quarter(int colour) { return screen->QuarterOfColour(colour); }
    // A null node counts as not shown.
    bool Shown(const eng::Node* n) { return n && n->ActiveInHierarchy(); }
    bool Shown(const eng::Component* c) { return c && c->GetNode().ActiveInHierarchy(); }
    bool ScreenShown() { return qirova::MyExtension::IsShown(screen); }
    // Counts what the app sent to the server on the game socket, not what the test broadcast.
    size_t Count(const std::string& event) { return Game().EmitsOf(event).size(); }

    // Where a seat's path square or yard slot is on the canvas.
    eng::Vec2 SquareAt(LudoPlayer* seat, int distance) {
        // The path must be set up before it is indexed.
        seat->OnPathSetUpComplete();
        // Distance 1 is the first square, path[0], so the distance must be at least 1 here.
        return seat->path[size_t(distance - 1)]->GetNode().WorldPosition();
    }
    // Compares each axis on its own, so the tolerance is a square around the point; a difference
    // equal to the tolerance still counts as near.
    static bool Near(eng::Vec2 a, eng::Vec2 b, float tolerance = 0.5f) {
        return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
    }

    qirova::MessagePanel& Panel() { return *Ui().messagePanel; }
    std::string PanelText() { return Panel().message ? Panel().message->GetText() : ""; }
    // A missing button fails the test but returns only from this helper; the caller goes on.
    void Confirm(bool yes) {
        eng::Button* b = yes ? Panel().btnYes : Panel().btnNo;
        ASSERT_NE(b, nullptr);
        b->Click();
    }
};

}  // namespace matchtest
