// The headless app against the local game server, as a player meets it.
#include <gtest/gtest.h>

#include "DevServer.h"
#include "E2eApp.h"
#include "platform/log/DebugLog.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/UIManager.h"

using namespace qirova;
using namespace qirova::e2e;

class SignInE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override {
        server = std::make_unique<DevServer>(DevServer::Options{});
        ASSERT_EQ(server->Error(), "");
        dataDir = server->Folder() / "client";
    }
    std::unique_ptr<E2eApp> StartApp() {
        auto app = std::make_unique<E2eApp>(server->ClientSettings(), dataDir);
        EXPECT_TRUE(app->Ready());
        return app;
    }
    std::unique_ptr<DevServer> server;
    std::filesystem::path dataDir;
};

TEST_F(SignInE2e, TheSessionConnectsAndARequestIsAnswered) {
    auto app = StartApp();
    ASSERT_TRUE(app->RunUntil(
        [] { return Game::Lobby::socketManager && Game::Lobby::socketManager->Root().IsConnected(); }, 10));
    std::string answer;
    app->Registry().socketManager->GetServerMaintenanceStatus(
        [&](const std::string& packet) { answer = packet; });
    ASSERT_TRUE(app->RunUntil([&] { return !answer.empty(); }, 10));
    EXPECT_NE(answer.find("\"status\""), std::string::npos) << answer;
}
