// The app scene as the app builds it, with a scripted push service: the FCM component sits on the
// services node and the token it keeps rides on the first sign-in request.
#include <gtest/gtest.h>

#include <memory>

#include "app/AppScene.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/PushService.h"
#include "platform/log/DebugLog.h"
#include "platform/net/FakeConnection.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/FCM.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"

namespace {

using platform::PushMessage;

// Hands the token over on the first Poll after registration, as the desktop service does.
class TokenOnRegister : public platform::PushService {
public:
    // Public so that a test can compare what the app stored and sent with this exact value.
    std::string token = "5feceb66ffc86f38d952786c6d696c79";
    // Setting this to false makes CheckAndFixDependencies report failure; a test must do so before
    // Build.
    bool available = true;
    int registrations = 0;
    Status CheckAndFixDependencies() override { return {available, available ? "" : "no broker"}; }
    // Only stores the callbacks and arms pending. Nothing is called back from in here, so the
    // token reaches the app on a later Poll.
    void Register(std::function<void(const std::string&)> t,
                  std::function<void(const PushMessage&)> m) override {
        ++registrations;
        onToken = std::move(t);
        onMessage = std::move(m);
        pending = true;
    }
    void Unregister() override {
        onToken = nullptr;
        onMessage = nullptr;
    }
    void Poll() override {
        // The flag is cleared before the callback runs, so one registration yields one token even
        // if the callback polls again.
        if (pending && onToken) {
            pending = false;
            onToken(token);
        }
        // The queue is emptied before delivery, so a message queued by a handler waits for the
        // next Poll. Messages polled while no handler is set are dropped.
        for (auto& m : std::exchange(messages, {}))
            if (onMessage) onMessage(m);
    }
    std::vector<PushMessage> messages;

private:
    bool pending = false;
    std::function<void(const std::string&)> onToken;
    std::function<void(const PushMessage&)> onMessage;
};

// SetUp prepares settings, fonts and the static Lobby environment but builds no scene, so each
// test can still change the push script before it calls Build.
class PushAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    void SetUp() override {
        settings.server = platform::kServerDeveloper;
        settings.aesKey = "00112233445566778899AABBCCDDEEFF";
        settings.aesIV = "0123456789ABCDEF";
        settings.origins = {{"Developer", "http://127.0.0.1:3999"}};
        platform::sdl::FrontendOptions fo;
        fo.headless = true;
        fo.log = [](const std::string&) {};
        frontend = platform::sdl::SdlFrontend::Create(fo);
        ASSERT_TRUE(frontend);
        // The environment is static and this lambda captures the fixture, so TearDown has to reset
        // it before the fixture is destroyed.
        qirova::Game::Lobby::environment.makeConnection = [this](const std::string& url,
                                                                 const net::Options&) {
            auto connection = std::make_unique<net::FakeConnection>(url);
            // Ownership passes to the caller. This raw pointer is valid only while that connection
            // lives, and stays null until one is made.
            fake = connection.get();
            return connection;
        };
        qirova::Game::Lobby::environment.deviceId = [] { return std::string("DEVICE-TEST"); };
    }

    // The services hold pointers to fixture members, not copies, so those members must outlive the
    // scene. The font provider is set before Start.
    void Build() {
        qirova::AppServices services;
        services.prefs = &prefs;
        services.settings = &settings;
        services.push = &push;
        scene = std::make_unique<qirova::AppScene>(settings, services, qirova::AppScene::Options{true});
        scene->GetScene().SetFontProvider(&frontend->Fonts());
        scene->Start();
    }

    void TearDown() override {
        scene.reset();  // before the push service goes
        qirova::Game::Lobby::environment = {};
    }

    void Run(double seconds) { scene->GetScene().Advance(seconds, 1.0 / 60); }

    // Members are destroyed in reverse order, so scene, declared after everything it points to,
    // would go first even without the reset in TearDown.
    platform::AppSettings settings;
    platform::PreferenceStore prefs;
    TokenOnRegister push;
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<qirova::AppScene> scene;
    net::FakeConnection* fake = nullptr;
};

TEST_F(PushAppTest, ServicesNodeHoldsTheComponentAndTheFirstSignInCarriesTheToken) {
    Build();
    qirova::UIManager& ui = scene->Registry();
    eng::Node* node = ui.GetNode().Find("Services/FCM");
    ASSERT_TRUE(node);
    auto* fcm = node->GetComponent<qirova::FCM>();
    ASSERT_TRUE(fcm);
    // No frame has run yet, so registration must happen while the scene is built and started.
    EXPECT_TRUE(fcm->IsRegistered());
    EXPECT_EQ(push.registrations, 1);

    // The token is handed over by Poll, so frames have to pass before it can be in the
    // preferences.
    Run(0.1);
    EXPECT_EQ(prefs.GetString("FCMToken"), push.token);

    ASSERT_TRUE(fake);
    fake->ConnectAll();
    Run(1.0 / 60);
    // None of the arguments carries the token, so finding it in fcmId shows that the sign-in path
    // added it from what the app keeps.
    ui.socketManager->checkMobileNumberSocket("", "9876543210", "", "", "", false, nullptr);
    const net::FakeSocket::SentEmit* sent = fake->Find("/")->LastEmit("checkMobileNumberSocket");
    ASSERT_TRUE(sent);
    // A missing fcmId reads as an empty string here and fails the comparison.
    EXPECT_EQ(sent->arg.value("fcmId", std::string()), push.token);
}

TEST_F(PushAppTest, NotificationOverTheRunningAppShowsItsBody) {
    Build();
    // Lets registration finish first, because a message polled without a handler would be lost.
    Run(0.1);
    PushMessage m;
    m.from = push.token;
    m.title = "Wallet";
    m.body = "Your withdrawal was approved";
    // Queued directly in the fake; the single frame that follows must both poll it and show the
    // panel.
    push.messages = {m};
    Run(1.0 / 60);
    qirova::MessagePanel* panel = scene->Registry().messagePanel;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(panel->message->GetText(), "Your withdrawal was approved");
}

TEST_F(PushAppTest, UnavailablePushLeavesTheAppWithoutATokenOnly) {
    push.available = false;
    Build();
    // Twice the time in which the first test sees its token stored, so its absence is not a matter
    // of checking too early.
    Run(0.2);
    EXPECT_EQ(push.registrations, 0);
    EXPECT_FALSE(prefs.HasKey("FCMToken"));
    EXPECT_FALSE(scene->Registry().messagePanel->IsShown());
}

}  // namespace
