/*
 * Gives each session test a wired registry and session with no network or real screens. SetUp
 * fills the settings, builds the node tree, points the registry at it and hooks Lobby's static
 * environment and callbacks to the fixture's members. Nothing connects until Start runs the scene:
 * the registry then calls ConnectToSocket, which creates the fake connection that the socket
 * helpers read. What the session asks of other subsystems is recorded as strings in one list, in
 * call order. As Lobby's state is static, TearDown must undo the hooks before the next test.
 */
#pragma once
// A scene built like the app's, with the registry, the message popup and the busy indicator, the
// request emitter, stand-ins for the screens the session looks at, and the session on a fake
// connection with a virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CatalogueServer.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/net/FakeConnection.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/Ludo.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/Loader.h"
#include "shell/MessagePanel.h"
#include "shell/ShellScreens.h"
#include "shell/UIManager.h"
#include "tests/support/LogWatch.h"

// Screens other subsystems build; plain components stand in for them here.
namespace qirova {
// These can be empty because the tests only look at whether a screen's node is active. They must
// stay separate types, since each registry slot filled in SetUp takes a pointer to its own class.
class SplashScreen : public eng::Component {};
class LoginScreen : public eng::Component {};
class HomeScreen : public eng::Component {};
class UpdateProfile : public eng::Component {};
class GameController : public eng::Component {};
class GamePlayScreen : public eng::Component {};
class CreateRoom : public eng::Component {};
class searchingPanel : public eng::Component {};
class MaintenancePanel : public eng::Component {};
class RegisterPanel : public eng::Component {};
class OTP : public eng::Component {};
class StoreScreen : public eng::Component {};
}  // namespace qirova

namespace sessiontest {

using qirova::Game::Lobby;
using Json = nlohmann::ordered_json;
using LogWatch = qirova::testsupport::LogWatch;

class SessionFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    // Adds a child under `screens`, which must already be set, and puts a T on it; the scene owns
    // both. The node is made inactive before the component goes on, so every screen starts out
    // hidden.
    template <class T>
    T* Screen(const std::string& name) {
        eng::Node* n = screens->AddChild(name);
        n->SetActive(false);
        return n->AddComponent<T>();
    }

    void SetUp() override {
        platform::DebugLog::Instance().SetEnabled(true);
        settings.productName = "QirovaTest";
        settings.version = "9.8.7";
        settings.aesKey = keys.key;
        settings.aesIV = keys.iv;
        settings.origins = {{"Production", "https://prod.example"},
                            {"info", "https://info.example"},
                            {"Staging", "https://staging.example/"},
                            {"Developer", "http://127.0.0.1:3999"}};
        settings.assetOrigins = {{"Production", "https://cdn-prod.example"},
                                 {"info", "https://cdn-info.example"},
                                 {"Staging", "https://cdn-staging.example"},
                                 {"Developer", "http://127.0.0.1:3998/"}};

        eng::Node* app = scene.Root().AddChild("App");
        ui = app->AddChild("Registry")->AddComponent<qirova::UIManager>();
        screens = app->AddChild("Screens");
        splash = Screen<qirova::SplashScreen>("Splash");
        login = Screen<qirova::LoginScreen>("Login");
        home = Screen<qirova::HomeScreen>("Home");
        editor = Screen<qirova::UpdateProfile>("ProfileEditor");
        localMatch = Screen<qirova::GameController>("LocalMatch");
        onlineMatch = Screen<qirova::GamePlayScreen>("OnlineMatch");
        privateRoom = Screen<qirova::CreateRoom>("PrivateRoom");
        search = Screen<qirova::searchingPanel>("Search");
        maintenance = Screen<qirova::MaintenancePanel>("Maintenance");
        registration = Screen<qirova::RegisterPanel>("Register");
        otp = Screen<qirova::OTP>("Otp");
        store = Screen<qirova::StoreScreen>("Store");
        panel = qirova::BuildMessagePanel(*screens);
        loader = qirova::BuildLoader(*screens);
        requests = app->AddChild("Requests")->AddComponent<qirova::SocketGameManager>(settings);
        // A constant instead of the system time, so whatever the emitter derives from it is the
        // same on every run.
        requests->unixNow = [] { return std::int64_t(1700000000); };

        ui->screenRoot = screens;
        ui->messagePanel = panel;
        ui->loader = loader;
        ui->assetOfGame = &asset;
        ui->socketManager = requests;
        ui->splashScreen = splash;
        ui->loginScreen = login;
        ui->homeScreen = home;
        ui->updateProfileScreen = editor;
        ui->LocalGameScreen = localMatch;
        ui->gamePlayScreen = onlineMatch;
        ui->createRoom = privateRoom;
        ui->PlayerSearchPanel = search;
        ui->maintenancePanel = maintenance;
        ui->registerPanel = registration;
        ui->OTPScreen = otp;
        ui->storeScreen = store;
        ui->server = qirova::SERVER::Developer;
        ui->isLogAllEnabled = true;
        ui->services.prefs = &prefs;
        ui->services.settings = &settings;
        ui->calls.signOutGoogle = [this] { calls.push_back("signOutGoogle"); };
        ui->onStartSession = [] { Lobby::ConnectToSocket(); };

        Lobby::environment.registry = ui;
        Lobby::environment.requests = requests;
        // The caller gets ownership of the connection, while `fake` keeps a plain pointer for the
        // test to drive. Another connect moves `fake` and lastOptions to the newest connection and
        // raises connectionsMade, so don't hold on to a pointer taken before a reconnect.
        Lobby::environment.makeConnection = [this](const std::string& url, const net::Options& options) {
            auto connection = std::make_unique<net::FakeConnection>(url);
            fake = connection.get();
            lastOptions = options;
            ++connectionsMade;
            return connection;
        };
        // Reads the member on each call, so a test moves the session's time by assigning `clock`;
        // running scene frames leaves it alone.
        Lobby::environment.now = [this] { return clock; };
        Lobby::environment.deviceId = [] { return std::string("DEV-1"); };
        // Makes a callback that appends its own name to `calls`. It stores just the char pointer,
        // so the name must outlive the callback, as a literal does.
        auto record = [this](const char* name) { return [this, name] { calls.push_back(name); }; };
        Lobby::calls.rePosition = record("rePosition");
        Lobby::calls.AutoLogin = record("AutoLogin");
        Lobby::calls.homeOpeningChecks = record("homeOpeningChecks");
        Lobby::calls.ReconnectPrivateCall = record("ReconnectPrivateCall");
        Lobby::calls.RejoinReconnect = record("RejoinReconnect");
        Lobby::calls.OpenMaintenancePanel = [this](const std::string& text) {
            calls.push_back("OpenMaintenancePanel:" + text);
        };
        Lobby::calls.ReconnectJoinRoomresponse = [this](const std::string& packet) {
            calls.push_back("ReconnectJoinRoomresponse:" + packet);
        };
        // The amount is cut to a whole number before it is recorded: 120.5 becomes
        // "homeChips:120".
        Lobby::calls.homeChips = [this](double v) { calls.push_back("homeChips:" + std::to_string(int(v))); };
        Lobby::calls.tournamentChips = [this](double v) {
            calls.push_back("tournamentChips:" + std::to_string(int(v)));
        };
    }

    void TearDown() override {
        // The hooks capture this fixture, and Lobby's would outlive it if left in place. Shutdown
        // runs while the environment is still set, so the session can still reach the registry and
        // the clock as it closes.
        ui->calls.signOutGoogle = nullptr;
        Lobby::Shutdown();
        Lobby::environment = {};
        Lobby::calls = {};
        qirova::Ludo::Clear();
    }

    // Shows the tree: the registry starts the session and opens the splash screen.
    void Start() {
        scene.Start();
        // The background profile loop makes its first pass in this frame, before the socket is
        // connected, so the next one is due five seconds later.
        scene.Frame(1.0 / 60);
    }
    // Start, connect and sign in, with only `screen` open.
    void Connected(eng::Component* screen = nullptr) {
        // Signing in before ConnectAll puts the player details in place by the time the session
        // reacts to the connection. Only runs last, to override whatever screens were opened on
        // the way.
        Start();
        SignIn();
        fake->ConnectAll();
        Only(screen);
    }
    void SignIn(const std::string& playerId = "P-1") {
        qirova::PlayerDetails me;
        me.playerId = playerId;
        me.totalBalance = 75;
        me.win = 10;
        asset.SavedLoginData = me;
    }
    // Hides every screen but `screen` (and the overlays).
    void Only(eng::Component* screen) {
        // Compares pointers, so null matches nothing and hides all twelve. The message panel and
        // the loader aren't listed and keep their state. The maintenance panel is listed, so a
        // test that wants it over another screen must activate it after this call.
        for (eng::Component* c : std::initializer_list<eng::Component*>{
                 splash, login, home, editor, localMatch, onlineMatch, privateRoom, search, maintenance,
                 registration, otp, store})
            c->GetNode().SetActive(c == screen);
    }
    static bool Shown(const eng::Component* c) { return c->GetNode().ActiveInHierarchy(); }
    bool LoaderShown() const { return Shown(loader); }
    std::string LoaderText() const { return loader->Message ? loader->Message->GetText() : ""; }
    std::string MessageText() const { return panel->message ? panel->message->GetText() : ""; }
    net::FakeSocket& Root() { return fake->FakeRoot(); }
    // A sent payload with its token standing as "<token>".
    static std::string WithoutToken(const std::string& payload) {
        // Json keeps keys in insertion order, so the result can be compared with an exact string:
        // {"playerId":"P-1","authToken":"abc"} comes back with just the token replaced. A payload
        // that isn't JSON makes parse throw.
        Json p = Json::parse(payload);
        if (p.contains("authToken")) p["authToken"] = "<token>";
        return p.dump();
    }
    // A running total for the current connection, so tests compare it with an earlier count or
    // clear the emits first.
    std::size_t Sent(const std::string& event) { return Root().EmitsOf(event).size(); }

    platform::PreferenceStore prefs;
    platform::AppSettings settings;
    qirova::testing::TestKeys keys;
    // Is given the address of prefs, which must stay declared above it.
    qirova::AssetOfGame asset{&prefs};

    qirova::UIManager* ui = nullptr;
    eng::Node* screens = nullptr;
    qirova::MessagePanel* panel = nullptr;
    qirova::Loader* loader = nullptr;
    qirova::SocketGameManager* requests = nullptr;
    qirova::SplashScreen* splash = nullptr;
    qirova::LoginScreen* login = nullptr;
    qirova::HomeScreen* home = nullptr;
    qirova::UpdateProfile* editor = nullptr;
    qirova::GameController* localMatch = nullptr;
    qirova::GamePlayScreen* onlineMatch = nullptr;
    qirova::CreateRoom* privateRoom = nullptr;
    qirova::searchingPanel* search = nullptr;
    qirova::MaintenancePanel* maintenance = nullptr;
    qirova::RegisterPanel* registration = nullptr;
    qirova::OTP* otp = nullptr;
    qirova::StoreScreen* store = nullptr;

    net::FakeConnection* fake = nullptr;
    net::Options lastOptions;
    int connectionsMade = 0;
    double clock = 1000;
    std::vector<std::string> calls;
    eng::Scene scene;  // last, so it goes first and its components never outlive what they point at
};

}  // namespace sessiontest
