/*
 * Gives each test a newly built app: SetUp connects it to the fake server, stores a signed-in
 * player and leaves the home screen closed until OpenHome. Tests then act through Tap or the
 * screen's own buttons, read the requests back from the root socket, and reply with packets built
 * by Envelope. The helpers reach everything through the app pointer, so they work between SetUp
 * and TearDown. The Lobby call table is static and outlives the app, which is why it is saved
 * first and put back last.
 */
#pragma once
// The whole app on a fake game server with a signed-in player and the home screen, plus stand-ins
// for screens of other subsystems that this build may not have (found by address, as the registry
// finds every screen).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "lobby/TopPlayerInfo.h"
#include "platform/log/DebugLog.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

namespace lobbytest {

using nlohmann::ordered_json;
using qirova::HomeScreen;
using qirova::UIManager;
using qirova::testing::AppUnderTest;

// Has no behaviour of its own. It gives Fill a component whose address can occupy a registry slot.
struct StandIn : eng::Component {};

// The shape of a server answer. A result given as {} is sent as null, and the message is empty
// unless a refusal needs one.
inline ordered_json Envelope(const std::string& status, ordered_json result,
                             const std::string& message = "") {
    return {{"status", status}, {"result", std::move(result)}, {"message", message}};
}

class HomeTest : public ::testing::Test {
protected:
    std::unique_ptr<AppUnderTest> app;
    qirova::SessionCalls savedSessionCalls;
    // Owned by the app, so it must be read again whenever the app is rebuilt.
    HomeScreen* home = nullptr;

    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    void SetUp() override {
        // Copied before the app exists, so that anything its start installs there is undone
        // afterwards.
        savedSessionCalls = qirova::Game::Lobby::calls;
        app = std::make_unique<AppUnderTest>(AppUnderTest::Options{.fakeServer = true});
        ASSERT_TRUE(app->Ready());
        app->HideAllScreens();
        app->ConnectServer();
        home = Ui().homeScreen;
        ASSERT_NE(home, nullptr);
        SignIn(User());
    }

    void TearDown() override {
        // The app goes first, while the calls it ran with are still in place. Calling this twice
        // does no harm, which matters because one test rebuilds the app itself.
        app.reset();
        qirova::Game::Lobby::calls = savedSessionCalls;
    }

    static qirova::PlayerDetails User() {
        qirova::PlayerDetails u;
        u.username = "Rahul Sharma";
        u.playerId = "P-42";
        u.totalBalance = 250.75;
        u.isWalletEnable = true;
        u.whatsappUrl = "https://wa.me/911111111111";
        u.telegramUrl = "https://t.me/qirova_support";
        u.youtubeUrl = "https://youtube.com/@qirova";
        u.customerCareNumber = "+911234567890";
        u.refferal_code = "RAHUL42";
        u.updatedAPKLink = "https://qirova.example/app.apk";
        return u;
    }

    // Replaces the stored record and nothing else. Buttons that an open home screen has already
    // set up follow after OpeningChecks or a new opening.
    void SignIn(const qirova::PlayerDetails& user) { Ui().assetOfGame->SavedLoginData = user; }

    UIManager& Ui() { return app->Registry(); }
    net::FakeSocket& Root() { return *app->Root(); }
    bool HomeShown() { return qirova::MyExtension::IsShown(home); }

    void OpenHome() {
        Ui().ShowHomeScreen();
        app->Run(1.0 / 60);
    }

    // Root emits of the events the home screen sends, in order.
    std::vector<std::string> HomeRequests() {
        // Other traffic, such as the profile refresh, is filtered out so that tests can compare
        // the exact order.
        static const std::vector<std::string> kHome = {"GetServerMaintenanceStatus", "updateUserSocketId",
                                                       "checkRunningGame", "onlineUserList"};
        std::vector<std::string> out;
        for (const auto& e : Root().Emits())
            if (std::find(kHome.begin(), kHome.end(), e.event) != kHome.end()) out.push_back(e.event);
        return out;
    }
    std::size_t Count(const std::string& event) { return Root().EmitsOf(event).size(); }

    // A stand-in screen under the screen root, hidden, for a slot of a subsystem not built here.
    template <class T>
    eng::Node* Fill(T*& slot, const std::string& name) {
        // Hidden at first, so that a test seeing the node active knows that the tapped action
        // opened it.
        eng::Node* n = Ui().screenRoot->AddChild(name);
        slot = reinterpret_cast<T*>(n->AddComponent<StandIn>());
        n->SetActive(false);
        return n;
    }

    // A missing node or button fails the test but does not end it, hence the null checks. The
    // result is null in that case.
    eng::Button* Tap(const std::string& path) {
        eng::Node* n = Ui().screenRoot->Find(path);
        EXPECT_NE(n, nullptr) << path;
        auto* b = n ? n->GetComponent<eng::Button>() : nullptr;
        EXPECT_NE(b, nullptr) << path;
        if (b) b->Click();
        return b;
    }

    qirova::MessagePanel& Panel() { return *Ui().messagePanel; }
    bool PanelShown() { return Panel().IsShown(); }
    std::string PanelText() { return Panel().message ? Panel().message->GetText() : ""; }
};

}  // namespace lobbytest
