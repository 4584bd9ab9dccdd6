#pragma once
// The harness of the app-scene fuzz targets: a socket.io server that answers the handshake and
// the namespaces and then sends one input frame per poll, on one virtual clock shared by the
// scene, the session and the client. Input: frames separated by 0x1e. The answer targets also
// answer the client's requests of chosen events with pieces of the input (see QueueInput).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppScene.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/net/Client.h"
#include "platform/net/Packet.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/PlayerDetails.h"
#include "shell/UIManager.h"

namespace fuzzapp {

inline constexpr double kStep = 1.0 / 60;
inline constexpr std::size_t kMaxFrames = 256;  // per input; the rest of a long input is ignored
inline constexpr const char* kHandshake = R"(0{"sid":"fuzz","pingInterval":25000,"pingTimeout":20000})";

inline double now = 0;                  // one virtual clock for the scene, the session and the client
inline std::deque<std::string> frames;  // the input's frames not yet sent
inline std::deque<std::string> acks;    // the input's answers not yet given, in the order asked
inline std::set<std::string> answered;  // events whose requests take the input's answers
inline int quietFrames = 0;             // frames since the client last took an answer
inline bool trace = std::getenv("QIROVA_FUZZ_TRACE") != nullptr;  // prints what the client asks

struct Wire {
    net::TransportEvents events;
    bool alive = true;
    bool opened = false;
    std::deque<std::string> answers;  // the server's replies to what the client sent
};

class FuzzTransport final : public net::Transport {
public:
    explicit FuzzTransport(Wire* wire) : wire_(wire) {}
    ~FuzzTransport() override { wire_->alive = false; }
    // The server lets the client into every namespace it asks for.
    void Send(std::string text) override {
        if (text.rfind("40", 0) == 0) {
            wire_->answers.push_back(text + R"({"sid":"fuzz"})");
            return;
        }
        net::wire::Frame frame;
        if (net::wire::DecodeFrame(text, frame) != net::wire::DecodeError::None ||
            frame.type != net::wire::EioType::Message || frame.packet.type != net::wire::SioType::Event ||
            !frame.packet.id)
            return;
        const std::string& event = frame.packet.eventName;
        const bool take = answered.count(event) && !acks.empty();
        if (trace) std::fprintf(stderr, "asked %s %s\n", event.c_str(), take ? "(answered)" : "");
        if (!take) return;  // never answered: the request times out on the virtual clock
        const std::string nsp = frame.packet.nsp == "/" ? "" : frame.packet.nsp + ",";
        quietFrames = 0;
        wire_->answers.push_back("43" + nsp + std::to_string(*frame.packet.id) + acks.front());
        acks.pop_front();
    }
    void Close() override {}

private:
    Wire* wire_;
};

// Each connection gets the handshake and its namespace answers first, then one input frame per poll.
class FuzzServer final : public net::TransportFactory {
public:
    std::unique_ptr<net::Transport> Connect(const net::Url&, net::TransportEvents events) override {
        wires_.emplace_back();
        wires_.back().events = std::move(events);
        return std::make_unique<FuzzTransport>(&wires_.back());
    }
    void Poll(double) override {
        if (wires_.empty()) return;
        Wire* wire = &wires_.back();  // a deque keeps it in place while handlers connect again
        if (!wire->alive) return;
        if (!wire->opened) {
            wire->opened = true;
            wire->events.onOpen();
            if (wire->alive) wire->events.onText(kHandshake);
        }
        while (wire->alive && !wire->answers.empty()) {
            const std::string text = std::move(wire->answers.front());
            wire->answers.pop_front();
            wire->events.onText(text);
        }
        if (wire->alive && !frames.empty()) {
            const std::string text = std::move(frames.front());
            frames.pop_front();
            wire->events.onText(text);
        }
    }

private:
    std::deque<Wire> wires_;
};

struct QuietShell final : platform::SystemShell {
    bool OpenUrl(const std::string&) override { return true; }
    void ShareText(const std::string&, const std::string&) override {}
    bool SetClipboardText(const std::string&) override { return true; }
    std::string GetClipboardText() override { return {}; }
};

inline void Run(qirova::AppScene& app, int steps) {
    for (int i = 0; i < steps; ++i) {
        now += kStep;
        app.GetScene().Frame(kStep);
    }
}

inline bool RootConnected() {
    return qirova::Game::Lobby::socketManager && qirova::Game::Lobby::socketManager->Root().IsConnected();
}

// Points the session at the fuzzing server on the one virtual clock.
inline void InstallServer() {
    platform::DebugLog::Instance().SetStderrEnabled(false);
    using qirova::Game::Lobby;
    Lobby::environment.makeConnection = [](const std::string& url, const net::Options& options) {
        net::Options o = options;
        o.now = [] { return now; };
        o.random = [] { return 0.5; };
        return std::unique_ptr<net::Connection>(
            std::make_unique<net::Client>(url, std::move(o), std::make_unique<FuzzServer>()));
    };
    Lobby::environment.now = [] { return now; };
    Lobby::environment.deviceId = [] { return std::string("FUZZ-DEVICE"); };
}

// The settings of a developer build on a server that is never reached but through the fuzzer.
inline platform::AppSettings Settings() {
    platform::AppSettings settings;
    settings.server = platform::kServerDeveloper;
    settings.version = "1.4";
    settings.aesKey = "00112233445566778899AABBCCDDEEFF";
    settings.aesIV = "0123456789ABCDEF";
    settings.origins = {{"Developer", "http://127.0.0.1:9"}};
    settings.assetOrigins = {{"Developer", "http://127.0.0.1:9"}};
    return settings;
}

// Splits the input into frames at 0x1e, at most kMaxFrames.
inline void QueueFrames(std::string_view input) {
    for (std::size_t start = 0; start <= input.size() && frames.size() < kMaxFrames;) {
        std::size_t end = input.find('\x1e', start);
        if (end == std::string_view::npos) end = input.size();
        frames.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
}

// Splits the input at 0x1e like QueueFrames: a piece that starts with '[' is the next answer to a
// request of an `answered` event, any other piece a frame sent as it stands.
inline void QueueInput(std::string_view input) {
    for (std::size_t start = 0, pieces = 0; start <= input.size() && pieces < kMaxFrames; ++pieces) {
        std::size_t end = input.find('\x1e', start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view piece = input.substr(start, end - start);
        (!piece.empty() && piece[0] == '[' ? acks : frames).emplace_back(piece);
        start = end + 1;
    }
}

// Runs frames until the input's frames are sent and the client has taken the answers it asks for
// (or has asked for nothing for half a second), then a few more for what they started.
inline void Settle(qirova::AppScene& app) {
    quietFrames = 0;
    for (int i = 0; i < 4 * int(kMaxFrames) && (!frames.empty() || (!acks.empty() && quietFrames < 30));
         ++i) {
        ++quietFrames;
        Run(app, 1);
    }
    Run(app, 10);
}

inline void ClearInput() {
    frames.clear();
    acks.clear();
    answered.clear();
}

// Feeds the queued frames, one a frame, then runs what they started.
inline void FeedFrames(qirova::AppScene& app) {
    for (int i = 0; i < int(kMaxFrames) && !frames.empty(); ++i) Run(app, 1);
    Run(app, 120);  // sequences, timers, reconnection
}

// The connection still carries a well-formed broadcast to the registry.
inline void CheckRegistryStillListens(qirova::AppScene& app) {
    qirova::UIManager* registry = qirova::UIManager::instance;
    if (RootConnected() && registry && registry->messagePanel && registry->messagePanel->message) {
        frames.clear();
        frames.emplace_back(R"(42["maxPlayerReached",{"message":"fuzz canary"}])");
        Run(app, 2);
        if (registry->messagePanel->message->GetText() != "fuzz canary") std::abort();
    }
}

// The signed-in player of the answer targets, with a wallet so that every wallet screen opens.
inline void SignIn(qirova::UIManager& ui) {
    if (!ui.assetOfGame) return;
    qirova::PlayerDetails user;
    user.playerId = "P-1";
    user.username = "Fuzz";
    user.totalBalance = 250;
    user.isWalletEnable = true;
    ui.assetOfGame->SavedLoginData = user;
}

// One headless app scene on the fuzzing server with in-memory preferences, started; its
// services live as long as it does.
struct FuzzScene {
    FuzzScene() : settings(Settings()), app(settings, Services(), qirova::AppScene::Options{true}) {
        app.Start();
    }
    qirova::AppServices Services() {
        qirova::AppServices services;
        services.prefs = &prefs;
        services.settings = &settings;
        services.system = &shell;
        return services;
    }
    platform::AppSettings settings;
    platform::PreferenceStore prefs;  // in memory
    QuietShell shell;
    qirova::AppScene app;
};

// One way through a family of screens: which requests take the input's answers and what the
// player does, with Settle between the steps that wait for an answer.
struct Scenario {
    const char* name;
    std::vector<std::string> events;
    void (*play)(qirova::AppScene& app, qirova::UIManager& ui);
};

// The answer target's own scenarios; fuzz_answers_main.cpp holds the entry points that play them.
extern const std::vector<Scenario> kAnswerScenarios;

// The answer targets' input: one byte choosing the scenario (its letter, 'a' first), then pieces
// as QueueInput reads them. Nothing may crash or hang, and the registry still hears the root
// socket afterwards.
inline void PlayScenario(const std::vector<Scenario>& table, std::string_view input) {
    if (input.empty() || table.empty()) return;
    platform::DebugLog::Instance().SetEnabled(false);
    ClearInput();
    const Scenario& scenario = table[std::uint8_t(input[0] - 'a') % table.size()];
    {
        FuzzScene scene;
        qirova::AppScene& app = scene.app;
        qirova::UIManager& ui = app.Registry();
        SignIn(ui);
        Run(app, 3);  // handshake and namespaces
        answered.insert(scenario.events.begin(), scenario.events.end());
        QueueInput(input.substr(1));
        if (trace) std::fprintf(stderr, "scenario %s\n", scenario.name);
        scenario.play(app, ui);
        Settle(app);
        Run(app, 120);  // sequences, timers, time-outs of what was not answered
        CheckRegistryStillListens(app);
    }
    ClearInput();
}

}  // namespace fuzzapp
