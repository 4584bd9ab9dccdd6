// The roll relay between two copies of the built app at one cash table, over a real mosquitto.
// The apps reach the game server through a proxy that holds every chunk back a little, as on a
// network where the game server is farther away than the broker: each die must then start from
// the relay, once, ahead of the server's "rollingDice". The broker is stopped in the middle of the
// match (the match plays on through the server) and started again on its port (the relay comes
// back).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AppProcess.h"
#include "Broker.h"
#include "DelayProxy.h"
#include "DevServer.h"
#include "DriveSteps.h"
#include "platform/log/DebugLog.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

constexpr const char* kOtp = "1234";
constexpr double kTimerScale = 2;
constexpr double kGatherSeconds = 150;
constexpr double kSearchSeconds = 2 * kGatherSeconds * kTimerScale;
// The game server's link, each way.
constexpr double kServerDelaySeconds = 0.03;
constexpr double kRunSeconds = 420;
// Rolls with every pawn still in the yard pass the turn without a move; then whoever rolls first
// takes one pawn home in four turns, as in the two-player test.
std::vector<int> Dice() {
    std::vector<int> dice;
    for (int i = 0; i < 40; ++i) dice.push_back(1 + i % 5);
    for (int d : {6, 6, 5, 6, 6, 5, 6, 6, 5, 2, 6, 6, 5, 2, 6, 5}) dice.push_back(d);
    return dice;
}

struct Player {
    std::string name, phone, colour;
};

std::string DriveFor(const Player& p) {
    std::ostringstream d;
    d << SignUpToHomeSteps(p.name, p.phone, kOtp) << FirstTwoSeatTableSteps(p.colour, kGatherSeconds)
      << "wait-for WinnerScreen 360\n"
      << "wait 1\n"
      << "quit\n";
    return d.str();
}

long long WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// What one app's log says about each roll key.
struct Roll {
    std::string seat;
    std::string source;  // of the start
    long long startWall = 0;
    int starts = 0;
    int repeats = 0;
    int leadMs = -1;  // of the start over the repeat, when one came
};

struct AppLog {
    std::string ownId;                  // from its own taps
    std::map<std::string, Roll> rolls;  // by "seat key"
    std::vector<std::string> keys;      // in the order of their starts
    int Count(const std::string& part) const {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    std::string text;
};

AppLog Read(const std::string& text) {
    static const std::regex tap(R"(roll tap: seat (\S+) key (\S+))");
    static const std::regex start(R"(roll start: seat (\S+) key (\S+) from (\S+) \(wall (\d+)\))");
    static const std::regex repeat(
        R"(roll repeat: seat (\S+) key (\S+) from (\S+) ignored; (\S+) led by (-?\d+) ms)");
    AppLog log;
    log.text = text;
    std::istringstream in(text);
    std::smatch m;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, m, tap)) {
            log.ownId = m[1];
        } else if (std::regex_search(line, m, start)) {
            // keys are whole seconds: two seats may roll within one, so a roll is its seat's and key's
            const std::string id = m[1].str() + " " + m[2].str();
            Roll& r = log.rolls[id];
            if (r.starts++ == 0) {
                r.seat = m[1];
                r.source = m[3];
                r.startWall = std::stoll(m[4]);
                log.keys.push_back(id);
            }
        } else if (std::regex_search(line, m, repeat)) {
            Roll& r = log.rolls[m[1].str() + " " + m[2].str()];
            ++r.repeats;
            r.leadMs = std::stoi(m[5]);
        }
    }
    return log;
}

class RelayE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
};

TEST_F(RelayE2e, EachDieStartsFromTheRelayAheadOfTheServerAndTheRelaySurvivesTheBrokersRestart) {
    if (pushtest::MosquittoBinary().empty()) GTEST_SKIP() << "mosquitto is not installed";
    DevServer server(DevServer::Options{.timerScale = kTimerScale, .fixedOtp = kOtp});
    ASSERT_EQ(server.Error(), "");
    pushtest::Broker broker;
    ASSERT_EQ(broker.Error(), "");
    testsupport::DelayProxy proxy({.targetPort = server.Port(), .delaySeconds = kServerDelaySeconds});
    ASSERT_EQ(proxy.Error(), "");
    ASSERT_FALSE(server.Control("POST", "search-seconds", {{"seconds", kSearchSeconds}}).contains("error"));
    ASSERT_FALSE(server.Control("POST", "dice", {{"values", Dice()}}).contains("error"));

    // the game server behind the proxy, the relay on the broker
    nlohmann::json settings;
    std::ifstream(server.ClientSettingsFile()) >> settings;
    const std::string proxied = "http://127.0.0.1:" + std::to_string(proxy.Port());
    for (const char* name : {"Production", "info", "Staging", "Developer"})
        settings["origins"][name] = proxied;
    settings["chat"] = {
        {"host", "127.0.0.1"}, {"port", broker.Port()}, {"tls", false}, {"topicPrefix", "asia/qirova-e2e"}};
    const auto settingsFile = server.Folder() / "relay-client-settings.json";
    std::ofstream(settingsFile) << settings.dump(2);

    const Player players[2] = {{"Asha Rao", "9876500201", "ColorYellow"},
                               {"Ravi Kumar", "9876500202", "ColorRed"}};
    std::vector<std::unique_ptr<AppProcess>> apps;
    for (int k = 0; k < 2; ++k) {
        const std::string tag = k == 0 ? "a" : "b";
        const auto drive = server.Folder() / (tag + ".drive");
        std::ofstream(drive) << DriveFor(players[k]);
        apps.push_back(std::make_unique<AppProcess>(
            QIROVA_APP_BINARY,
            std::vector<std::string>{"--headless", "--settings", settingsFile.string(), "--data-dir",
                                     (server.Folder() / tag).string(), "--autoplay", "--drive",
                                     drive.string()},
            server.Folder() / (tag + ".log")));
        ASSERT_TRUE(apps.back()->Started()) << QIROVA_APP_BINARY;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kRunSeconds);
    auto waitFor = [&](const std::function<bool(const AppLog&, const AppLog&)>& done) {
        while (std::chrono::steady_clock::now() < deadline) {
            if (done(Read(apps[0]->Output()), Read(apps[1]->Output()))) return true;
            if (!apps[0]->Running() || !apps[1]->Running()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };

    // the match runs on the relay for a while; then the broker goes
    ASSERT_TRUE(waitFor([](const AppLog& a, const AppLog& b) {
        return a.keys.size() >= 8 && b.keys.size() >= 8;
    })) << Tail(apps[0]->Output())
        << "\n----\n"
        << Tail(apps[1]->Output());
    const long long stopped = WallMs();
    broker.Stop();
    ASSERT_TRUE(waitFor([](const AppLog& a, const AppLog& b) {
        return a.Count("chat: lost the broker") >= 1 && b.Count("chat: lost the broker") >= 1;
    })) << Tail(apps[0]->Output());
    // rolls go on through the server alone
    auto serverRollsSince = [](const AppLog& log, long long since) {
        int n = 0;
        for (const auto& [key, roll] : log.rolls) n += roll.startWall > since && roll.source == "server";
        return n;
    };
    ASSERT_TRUE(waitFor([&](const AppLog& a, const AppLog& b) {
        return serverRollsSince(a, stopped) >= 4 && serverRollsSince(b, stopped) >= 4;
    })) << Tail(apps[0]->Output());

    // the relay is back for one app when it reconnects, for both once the second one has
    const long long restarted = WallMs();
    ASSERT_TRUE(broker.Start()) << broker.Error();
    long long firstBack = 0;
    ASSERT_TRUE(waitFor([&](const AppLog& a, const AppLog& b) {
        const bool ra = a.Count("connected to the broker at") >= 2,
                   rb = b.Count("connected to the broker at") >= 2;
        if ((ra || rb) && !firstBack) firstBack = WallMs();
        return ra && rb;
    })) << Tail(apps[0]->Output());
    const long long back = WallMs();
    ASSERT_GE(firstBack, restarted);

    std::string out[2];
    for (int k = 0; k < 2; ++k) {
        const double left =
            std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        const int code = apps[size_t(k)]->Wait(std::max(left, 1.0));
        out[k] = apps[size_t(k)]->Output();
        EXPECT_EQ(code, 0) << players[k].name << " (-1: still running, -2: a signal):\n" << Tail(out[k]);
    }
    if (HasFailure()) return;

    const AppLog logs[2] = {Read(out[0]), Read(out[1])};
    ASSERT_FALSE(logs[0].ownId.empty() || logs[1].ownId.empty() || logs[0].ownId == logs[1].ownId);
    std::vector<int> leads;
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(players[k].name);
        const AppLog& log = logs[k];
        const std::string& other = logs[1 - k].ownId;
        int beforeStop = 0, whileAway = 0, afterBack = 0;
        for (const std::string& key : log.keys) {
            const Roll& r = log.rolls.at(key);
            SCOPED_TRACE("roll " + key);
            EXPECT_EQ(r.starts, 1);  // a die never starts twice for one roll
            if (r.startWall < stopped) {
                ++beforeStop;
                EXPECT_EQ(r.source, "relay");
                // every roll also comes from the server, later
                EXPECT_EQ(r.repeats, 1);
                if (r.seat == other && r.leadMs >= 0) leads.push_back(r.leadMs);
            } else if (r.startWall > back + 1000) {
                ++afterBack;
                EXPECT_EQ(r.source, "relay");
                if (r.seat == other && r.leadMs >= 0) leads.push_back(r.leadMs);
            } else if (r.startWall > stopped + 200 && r.startWall < restarted) {
                ++whileAway;
                EXPECT_EQ(r.source, "server");
            }
        }
        EXPECT_GE(beforeStop, 8);
        EXPECT_GE(whileAway, 4);
        EXPECT_GE(afterBack, 4);
        // the other player's rolls were among the relayed ones
        EXPECT_TRUE(std::any_of(log.keys.begin(), log.keys.end(), [&](const std::string& key) {
            const Roll& r = log.rolls.at(key);
            return r.seat == other && r.source == "relay";
        }));
        EXPECT_EQ(log.Count("OnGameFinished Broadcast: "), 1) << "the match was played to its end";
    }
    ASSERT_FALSE(leads.empty());
    std::sort(leads.begin(), leads.end());
    const int median = leads[leads.size() / 2];
    std::printf(
        "relay lead over the server's rollingDice (server link %.0f ms each way): median %d ms, min %d ms, "
        "max %d ms over %zu rolls\n",
        kServerDelaySeconds * 1000, median, leads.front(), leads.back(), leads.size());
    RecordProperty("relay_lead_median_ms", median);
    for (int lead : leads) EXPECT_GT(lead, 0);
}

}  // namespace
