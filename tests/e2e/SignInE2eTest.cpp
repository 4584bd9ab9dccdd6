// The headless app against the local game server, as a player meets it: registration with a
// one-time password, the next start, maintenance and forced logout from the control interface.
#include <gtest/gtest.h>

#include "DevServer.h"
#include "E2eApp.h"
#include "Players.h"
#include "account/LoginScreen.h"
#include "account/OTP.h"
#include "account/RegisterPanel.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"

using namespace qirova;
using namespace qirova::e2e;

// Each test gets its own server, and the client's data folder lies inside that server's folder, so
// nothing saved by one test reaches the next. Apps are locals of the test body and the server is a
// fixture member, so an app is destroyed before the server it talks to.
class SignInE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override {
        server = std::make_unique<DevServer>(DevServer::Options{});
        ASSERT_EQ(server->Error(), "");
        dataDir = server->Folder() / "client";
    }
    // Apps started within one test share dataDir, which is how a second start finds what the first
    // one saved. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    std::unique_ptr<E2eApp> StartApp() {
        auto app = std::make_unique<E2eApp>(server->ClientSettings(), dataDir);
        EXPECT_TRUE(app->Ready());
        return app;
    }
    void Register(E2eApp& app, const std::string& phone) { SignUp(app, *server, phone); }
    std::string PlayerId(E2eApp& app) { return PlayerIdOf(app); }
    // Matches a part of the text, and gives false while the panel or its text object is missing or
    // the panel is hidden.
    bool MessageShows(E2eApp& app, const std::string& part) {
        MessagePanel* panel = app.Registry().messagePanel;
        return panel && panel->IsShown() && panel->message &&
               panel->message->GetText().find(part) != std::string::npos;
    }

    std::unique_ptr<DevServer> server;
    std::filesystem::path dataDir;
};

TEST_F(SignInE2e, TheSessionConnectsAndARequestIsAnswered) {
    auto app = StartApp();
    // The pointer is tested before Root() because the predicate already runs while the session may
    // still be starting.
    ASSERT_TRUE(app->RunUntil(
        [] { return Game::Lobby::socketManager && Game::Lobby::socketManager->Root().IsConnected(); }, 10));
    std::string answer;
    // The callback writes into a local by reference, so the wait below has to stay in the same
    // scope as the answer.
    app->Registry().socketManager->GetServerMaintenanceStatus(
        [&](const std::string& packet) { answer = packet; });
    ASSERT_TRUE(app->RunUntil([&] { return !answer.empty(); }, 10));
    EXPECT_NE(answer.find("\"status\""), std::string::npos) << answer;
}

TEST_F(SignInE2e, AFreshStartRegistersThroughTheOneTimePasswordToTheHomeScreen) {
    auto app = StartApp();
    ASSERT_NO_FATAL_FAILURE(Register(*app, "9876543210"));
    // The fallback "error" differs from the expected number, so a key that was never written fails
    // here too.
    EXPECT_EQ(app->Prefs().GetString("player_number", "error"), "9876543210");
    EXPECT_EQ(app->Prefs().GetInt("user_login", 0), 1);
    EXPECT_FALSE(app->Shown(app->Registry().loginScreen));
    EXPECT_FALSE(app->Shown(app->Registry().splashScreen));
    // the server knows the account as signed in with this name
    auto state = server->Control("GET", "state");
    EXPECT_NE(state.dump().find("9876543210"), std::string::npos);
}

TEST_F(SignInE2e, TheNextStartSignsInAutomatically) {
    {
        // The inner scope ends the first app before the second starts, so the two never use the
        // same data folder at once.
        auto first = StartApp();
        ASSERT_NO_FATAL_FAILURE(Register(*first, "9876500001"));
    }
    auto app = StartApp();
    UIManager& ui = app->Registry();
    bool sawLogin = false;
    ASSERT_TRUE(app->RunUntil(
        [&] {
            // The flag keeps its value once set: a sign-in screen that shows for a few frames and
            // is gone before the home screen appears still fails the test.
            sawLogin = sawLogin || app->Shown(ui.loginScreen) || app->Shown(ui.registerPanel);
            return app->Shown(ui.homeScreen);
        },
        15));
    EXPECT_FALSE(sawLogin) << "the sign-in screens showed on the second start";
    EXPECT_EQ(ui.assetOfGame->SavedLoginData->phno, "9876500001");
}

TEST_F(SignInE2e, MaintenanceStartedAndEndedFromTheControlInterface) {
    auto app = StartApp();
    ASSERT_NO_FATAL_FAILURE(Register(*app, "9876500002"));
    UIManager& ui = app->Registry();
    auto started =
        server->Control("POST", "maintenance", {{"active", true}, {"message", "Back in ten minutes"}});
    ASSERT_FALSE(started.contains("error")) << started.dump();
    // The later wait for a hidden panel would hold at once if the panel had never appeared, so it
    // depends on this one having seen it.
    EXPECT_TRUE(app->RunUntil([&] { return app->Shown(ui.maintenancePanel); }, 10)) << "no maintenance panel";
    auto ended = server->Control("POST", "maintenance", {{"active", false}});
    ASSERT_FALSE(ended.contains("error")) << ended.dump();
    EXPECT_TRUE(app->RunUntil([&] { return !app->Shown(ui.maintenancePanel); }, 10)) << "the panel stayed";
}

TEST_F(SignInE2e, AForcedLogoutReturnsToTheSignInScreenAndForgetsTheNumber) {
    auto app = StartApp();
    ASSERT_NO_FATAL_FAILURE(Register(*app, "9876500003"));
    UIManager& ui = app->Registry();
    auto answer = server->Control("POST", "force-logout",
                                  {{"playerId", PlayerId(*app)}, {"message", "Signed in elsewhere"}});
    ASSERT_FALSE(answer.contains("error")) << answer.dump();
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(ui.loginScreen) && !app->Shown(ui.homeScreen); }, 10));
    EXPECT_TRUE(MessageShows(*app, "Signed in elsewhere"));
    // Here the fallback 1 is the opposite of the expected 0, so the logout must have stored a 0.
    // For the number below, getting the fallback back is the expected result: no number is left
    // under that key.
    EXPECT_EQ(app->Prefs().GetInt("user_login", 1), 0);
    EXPECT_EQ(app->Prefs().GetString("player_number", "error"), "error");
}
