// Raw Engine.IO / Socket.IO text frames from a hostile server, fed through our socket.io client into
// a headless app scene whose registry and session listen on that connection, so every broadcast
// handler they register sees them. Nothing may crash or hang, and afterwards a well-formed
// broadcast still reaches the registry. Input: frames separated by 0x1e.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "app/AppScene.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/net/Client.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "session/Lobby.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr std::size_t kMaxFrames = 256;  // per input; the rest of a long input is ignored
constexpr const char* kHandshake = R"(0{"sid":"fuzz","pingInterval":25000,"pingTimeout":20000})";

double now = 0;                  // one virtual clock for the scene, the session and the client
std::deque<std::string> frames;  // the input's frames not yet sent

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
        if (text.rfind("40", 0) == 0) wire_->answers.push_back(text + R"({"sid":"fuzz"})");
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

void Run(qirova::AppScene& app, int steps) {
    for (int i = 0; i < steps; ++i) {
        now += kStep;
        app.GetScene().Frame(kStep);
    }
}

bool RootConnected() {
    return qirova::Game::Lobby::socketManager && qirova::Game::Lobby::socketManager->Root().IsConnected();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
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
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    platform::DebugLog::Instance().SetEnabled(false);
    frames.clear();

    platform::AppSettings settings;
    settings.server = platform::kServerDeveloper;
    settings.version = "1.4";
    settings.aesKey = "00112233445566778899AABBCCDDEEFF";
    settings.aesIV = "0123456789ABCDEF";
    settings.origins = {{"Developer", "http://127.0.0.1:9"}};
    settings.assetOrigins = {{"Developer", "http://127.0.0.1:9"}};
    platform::PreferenceStore prefs;  // in memory
    QuietShell shell;
    qirova::AppServices services;
    services.prefs = &prefs;
    services.settings = &settings;
    services.system = &shell;
    {
        qirova::AppScene app(settings, services, qirova::AppScene::Options{true});
        app.Start();
        Run(app, 3);  // handshake and namespaces

        for (std::size_t start = 0; start <= input.size() && frames.size() < kMaxFrames;) {
            std::size_t end = input.find('\x1e', start);
            if (end == std::string_view::npos) end = input.size();
            frames.emplace_back(input.substr(start, end - start));
            start = end + 1;
        }
        for (int i = 0; i < int(kMaxFrames) && !frames.empty(); ++i) Run(app, 1);
        Run(app, 120);  // what the broadcasts started: sequences, timers, reconnection

        // The connection still carries a well-formed broadcast to the registry.
        qirova::UIManager* registry = qirova::UIManager::instance;
        if (RootConnected() && registry && registry->messagePanel && registry->messagePanel->message) {
            frames.clear();
            frames.emplace_back(R"(42["maxPlayerReached",{"message":"fuzz canary"}])");
            Run(app, 2);
            if (registry->messagePanel->message->GetText() != "fuzz canary") std::abort();
        }
    }
    frames.clear();
    return 0;
}
