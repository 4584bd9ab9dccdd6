// The session against the reference socket.io server on loopback: the registry starts it, a server
// restart brings every namespace back, and the re-attach request goes out again after its pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "CatalogueServer.h"
#include "engine/Scene.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace sessiontest {
namespace {

using qirova::Game::Lobby;
using Json = nlohmann::json;

class LobbyLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        // A fatal failure in SetUp skips the test body, so nothing runs against a server that did
        // not start.
        ASSERT_TRUE(server.Error().empty()) << server.Error();
        settings.productName = "QirovaTest";
        settings.version = "9.8.7";
        settings.aesKey = keys.key;
        settings.aesIV = keys.iv;
        // The address comes from the running server, and the registry below is set to the
        // Developer choice so that this entry is used.
        settings.origins["Developer"] = server.Origin();
        qirova::PlayerDetails me;
        me.playerId = "P-1";
        asset.SavedLoginData = me;

        eng::Node* app = scene.Root().AddChild("App");
        ui = app->AddChild("Registry")->AddComponent<qirova::UIManager>();
        requests = app->AddChild("Requests")->AddComponent<qirova::SocketGameManager>(settings);
        ui->socketManager = requests;
        ui->assetOfGame = &asset;
        ui->server = qirova::SERVER::Developer;
        ui->services.prefs = &prefs;
        ui->services.settings = &settings;
        ui->onStartSession = [] { Lobby::ConnectToSocket(); };

        // The environment is static and outlives the fixture, while its callbacks capture this
        // fixture. TearDown must therefore clear it.
        Lobby::environment.registry = ui;
        Lobby::environment.now = [this] { return clock; };
        Lobby::environment.deviceId = [] { return std::string("DEV-1"); };
        // shorter pauses between reconnection attempts, so the test does not wait five seconds
        Lobby::environment.makeConnection = [this](const std::string& url, const net::Options& options) {
            // Works on a copy, so apart from the two delays the session's own options reach the
            // real connection.
            net::Options fast = options;
            fast.reconnectionDelayMs = 100;
            fast.reconnectionDelayMaxMs = 300;
            auto connection = net::MakeConnection(url, fast);
            // The listeners are added before the connection is handed back, so the list records
            // events from the first connect on, in the order they arrive.
            for (const char* e : {"connect", "disconnect", "reconnect_attempt", "reconnecting", "reconnect"})
                connection->Root().On(e, [this, e](const std::string&) { events.push_back(e); });
            return connection;
        };
    }
    void TearDown() override {
        // The session is shut down while the environment and the fixture members it uses still
        // exist. Only then are the callbacks dropped.
        Lobby::Shutdown();
        Lobby::environment = {};
    }

    // Network and scene advance only inside this loop, so a test has to wait through it. The limit
    // is wall-clock time, and the virtual clock stands still, which means no retry falls due
    // merely because the loop runs.
    bool PumpUntil(const std::function<bool()>& done, double seconds = 15) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Lobby::Poll();
            scene.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // What the server has received so far.
    Json Received() {
        std::optional<std::string> answer;
        Lobby::socketManager->Root().Emit("received", nlohmann::ordered_json::object(),
                                          [&](const std::string& a) { answer = a; });
        // On a timeout the result is an empty array, which makes a count come out as 0. Otherwise
        // the acknowledgement is an array whose first element is the list of received events.
        if (!PumpUntil([&] { return answer.has_value(); })) return Json::array();
        return Json::parse(*answer)[0];
    }
    static std::size_t Count(const Json& received, const std::string& event) {
        std::size_t n = 0;
        for (const auto& r : received) n += r["event"] == event;
        return n;
    }

    qirova::testing::TestKeys keys;
    // Members are built in declaration order, so the keys must stand above the server that takes
    // them, and the preferences above the asset that points to them. The scene comes last and is
    // destroyed first, before the data its components refer to. The extra arguments make the
    // server refuse a re-attach with a message that leads to a retry.
    qirova::testing::CatalogueServer server{keys.key, keys.iv, {"--reattach", "fail:Table is busy"}};
    platform::AppSettings settings;
    platform::PreferenceStore prefs;
    qirova::AssetOfGame asset{&prefs};
    std::vector<std::string> events;
    double clock = 500;
    qirova::UIManager* ui = nullptr;
    qirova::SocketGameManager* requests = nullptr;
    eng::Scene scene;
};

TEST_F(LobbyLoopback, AServerRestartBringsEveryNamespaceBackAndReattaches) {
    scene.Start();
    ASSERT_TRUE(Lobby::socketManager);
    EXPECT_EQ(Lobby::Url(), server.Origin() + "/socket.io/");
    ASSERT_TRUE(PumpUntil([] { return Lobby::socketManager->Root().IsConnected(); }));
    Lobby::SetSocketNamespace("normal");
    ASSERT_TRUE(PumpUntil([] { return Lobby::GameSocket()->IsConnected(); }));
    // The first connection must not ask for a re-attach. This zero is the baseline for the counts
    // below.
    EXPECT_EQ(Count(Received(), "ReconnectPlayer"), 0u);

    int reattached = 0;
    auto subscription = Lobby::OnSocketReconnected.Subscribe([&] { ++reattached; });
    // Forgets the events of the first connection, so that the list begins with the disconnect
    // caused by the restart.
    events.clear();
    ASSERT_TRUE(server.Restart(300));
    // the first re-attach after the reconnection is refused, and a retry waits for its pause
    ASSERT_TRUE(PumpUntil([] { return Lobby::ReattachRetryPending(); }));
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front(), "disconnect");
    // An attempt is announced by two events in a row. The final reconnect is only searched for
    // after them, because a server that is still starting can cost several attempts.
    const auto attempt = std::find(events.begin(), events.end(), "reconnect_attempt");
    ASSERT_NE(attempt, events.end());
    EXPECT_EQ(*(attempt + 1), "reconnecting");
    EXPECT_NE(std::find(attempt, events.end(), "reconnect"), events.end());
    ASSERT_TRUE(PumpUntil([] { return Lobby::GameSocket()->IsConnected(); })) << "the game namespace is back";

    // Fetching the list polls the session many times, yet the count stays at one request because
    // the virtual clock has not moved.
    EXPECT_EQ(Count(Received(), "ReconnectPlayer"), 1u);
    EXPECT_TRUE(Lobby::ReattachRetryPending()) << "no retry before the virtual clock moves";
    // One second is the first pause of the back-off, so the retry is now due. This time the server
    // accepts it.
    clock += 1.0;
    ASSERT_TRUE(PumpUntil([&] { return reattached == 1; }));
    EXPECT_FALSE(Lobby::ReattachRetryPending());

    const Json received = Received();
    ASSERT_EQ(Count(received, "ReconnectPlayer"), 2u);
    for (const auto& r : received) {
        if (r["event"] != "ReconnectPlayer") continue;
        EXPECT_EQ(r["nsp"], "/");
        // The payload must begin right after the event name, at position 19, with its keys in
        // exactly this order. Parsed JSON could not show the order, so the raw text is searched.
        EXPECT_EQ(r["raw"].get<std::string>().find(
                      R"({"playerId":"P-1","deviceId":"DEV-1","productName":"QirovaTest","authToken":")"),
                  std::string("[\"ReconnectPlayer\",").size());
        EXPECT_EQ(r["token"]["value"]["userId"], "P-1");
        // The timestamp inside the token may differ from the server's own time by at most 1 in
        // either direction.
        EXPECT_LE(
            std::llabs(r["token"]["value"]["timestamp"].get<std::int64_t>() - r["now"].get<std::int64_t>()),
            1);
    }
}

}  // namespace
}  // namespace sessiontest
