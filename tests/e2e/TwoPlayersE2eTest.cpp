// Two copies of the built app, each its own process with its own socket session, sign up, pick
// the same two-seat table, meet in the opponent search and play each other to the end with
// --autoplay; both must have applied the same moves in the same order on the same board.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppProcess.h"
#include "DevServer.h"
#include "DriveSteps.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

constexpr const char* kOtp = "1234";
// Fast enough to keep the match short, slow enough that the server's pause after a move plus
// the next roll still covers the client's 0.2 s a square.
constexpr double kTimerScale = 2;
// Real seconds the first to search waits for the other; computer players would fill the table
// only well after that.
constexpr double kGatherSeconds = 150;
constexpr double kSearchSeconds = 2 * kGatherSeconds * kTimerScale;
// Whoever rolls first takes one pawn home in four turns (a six leaves the yard and rolls again);
// the other moves in between. No two pawns ever share a square, so nothing is captured.
const std::vector<int> kDice = {6, 6, 5, 6, 6, 5, 6, 6, 5, 2, 6, 6, 5, 2, 6, 5};
constexpr double kRunSeconds = 360;  // both processes, from start to exit

struct Player {
    std::string name, phone, colour;
};

std::string DriveFor(const Player& p, const std::filesystem::path& endDump) {
    std::ostringstream d;
    d << SignUpToHomeSteps(p.name, p.phone, kOtp) << FirstTwoSeatTableSteps(p.colour, kGatherSeconds)
      << "wait-for WinnerScreen 240\n"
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

// The last element of every packet the match screen logged after `prefix`, in order.
std::vector<nlohmann::json> Broadcasts(const std::string& log, const std::string& prefix) {
    std::vector<nlohmann::json> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(prefix);
        if (at == std::string::npos) continue;
        auto last = platform::PacketLastElement(std::string_view(line).substr(at + prefix.size()));
        out.push_back(last ? *last : nlohmann::json());
    }
    return out;
}

std::set<std::string> BoardIds(const std::string& log) {
    static const std::regex board("\"boardId\":\"([^\"]+)\"");
    std::set<std::string> ids;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), board); it != std::sregex_iterator(); ++it)
        ids.insert((*it)[1]);
    return ids;
}

std::string Text(const nlohmann::json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : "";
}

}  // namespace

class TwoPlayersE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
};

TEST_F(TwoPlayersE2e, TwoAppsAtOneCashTablePlayEachOtherToTheEndAndSeeTheSameMoves) {
    DevServer server(DevServer::Options{.timerScale = kTimerScale, .fixedOtp = kOtp});
    ASSERT_EQ(server.Error(), "");
    auto answer = server.Control("POST", "search-seconds", {{"seconds", kSearchSeconds}});
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    answer = server.Control("POST", "dice", {{"values", kDice}});
    ASSERT_FALSE(answer.contains("error")) << answer.dump();

    const Player players[2] = {{"Asha Rao", "9876500101", "ColorYellow"},
                               {"Ravi Kumar", "9876500102", "ColorRed"}};
    std::filesystem::path logs[2], dumps[2];
    std::vector<std::unique_ptr<AppProcess>> apps;
    for (int k = 0; k < 2; ++k) {
        const std::string tag = k == 0 ? "a" : "b";
        const auto drive = server.Folder() / (tag + ".drive");
        logs[k] = server.Folder() / (tag + ".log");
        dumps[k] = server.Folder() / (tag + "-end.txt");
        std::ofstream(drive) << DriveFor(players[k], dumps[k]);
        apps.push_back(std::make_unique<AppProcess>(
            QIROVA_APP_BINARY,
            std::vector<std::string>{"--headless", "--settings", server.ClientSettingsFile().string(),
                                     "--data-dir", (server.Folder() / tag).string(), "--autoplay", "--drive",
                                     drive.string()},
            logs[k]));
        ASSERT_TRUE(apps.back()->Started()) << QIROVA_APP_BINARY;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRunSeconds);
    std::string out[2];
    for (int k = 0; k < 2; ++k) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        const int code = apps[size_t(k)]->Wait(std::max(left, 1.0));
        out[k] = apps[size_t(k)]->Output();
        EXPECT_EQ(code, 0) << players[k].name << " (-1: still running, -2: a signal):\n" << Tail(out[k]);
    }
    if (HasFailure()) return;

    // one board, the same on both, with the two of them and nobody else
    const std::set<std::string> boards[2] = {BoardIds(out[0]), BoardIds(out[1])};
    ASSERT_EQ(boards[0].size(), 1u) << ::testing::PrintToString(boards[0]);
    ASSERT_EQ(boards[0], boards[1]) << "they did not meet at one table";
    const std::string boardId = *boards[0].begin();
    const nlohmann::json state = server.Control("GET", "state");
    std::string ids[2];
    for (const auto& account : state.value("accounts", nlohmann::json::array()))
        for (int k = 0; k < 2; ++k)
            if (Text(account, "phno") == players[k].phone) ids[k] = Text(account, "playerId");
    ASSERT_FALSE(ids[0].empty() || ids[1].empty()) << state.dump();
    std::set<std::string> seated;
    std::string phase;
    for (const auto& match : state.value("matches", nlohmann::json::array())) {
        if (Text(match, "boardId") != boardId) continue;
        phase = Text(match, "phase");
        for (const auto& seat : match.value("seats", nlohmann::json::array()))
            seated.insert(Text(seat, "playerId"));
    }
    EXPECT_EQ(seated, (std::set<std::string>{ids[0], ids[1]})) << "a computer player took a seat";
    EXPECT_EQ(phase, "finished");

    // every move the server made, in its order, on both screens
    const std::string movePrefix = "OnPlayerActionDetails Broadcast: ";
    const std::vector<nlohmann::json> moves[2] = {Broadcasts(out[0], movePrefix),
                                                  Broadcasts(out[1], movePrefix)};
    ASSERT_FALSE(moves[0].empty()) << Tail(out[0]);
    EXPECT_EQ(moves[0], moves[1]);
    std::vector<int> steps;
    std::set<std::string> movers;
    for (const auto& m : moves[0]) {
        EXPECT_EQ(Text(m, "boardId"), boardId) << m.dump();
        steps.push_back(m.value("stepsToMove", -1));
        movers.insert(Text(m, "playerId"));
    }
    // each forced roll had a pawn to move, and nothing was left to roll after the last
    EXPECT_EQ(steps, kDice);
    EXPECT_EQ(movers, seated);

    // the same winner on both, each seeing the screen for its side
    const std::string endPrefix = "OnGameFinished Broadcast: ";
    const std::vector<nlohmann::json> ends[2] = {Broadcasts(out[0], endPrefix),
                                                 Broadcasts(out[1], endPrefix)};
    ASSERT_EQ(ends[0].size(), 1u);
    ASSERT_EQ(ends[1], ends[0]);
    const nlohmann::json winner = ends[0][0].value("winners", nlohmann::json::object());
    const std::string winnerId = Text(winner, "playerId");
    ASSERT_TRUE(winnerId == ids[0] || winnerId == ids[1]) << winner.dump();
    for (int k = 0; k < 2; ++k) {
        const std::string dump = Read(dumps[k]);
        const bool won = winnerId == ids[k];
        EXPECT_NE(dump.find(won ? "\"You Won\"" : "\"Better luck next time\""), std::string::npos)
            << players[k].name << ":\n"
            << dump;
        EXPECT_NE(dump.find("PlayerName \"" + Text(winner, "playerName") + "\""), std::string::npos)
            << players[k].name << ":\n"
            << dump;
    }

    const nlohmann::json audit = server.Control("GET", "audit");
    ASSERT_TRUE(audit.contains("problems")) << audit.dump();
    EXPECT_TRUE(audit["problems"].empty()) << audit.dump();
}
