/*
 * Builds a new app for each test and puts the process-wide session calls back afterwards. Empty
 * screen slots get hidden placeholders, so flows that switch screens can run and be checked
 * through Shown. Derived fixtures call this SetUp first, then change calls or settings on the live
 * app. Tests step app time with app->Run, and use PumpUntil when an answer depends on real time.
 */
#pragma once
// The whole app on a fake game server, with stand-ins for the screens of other subsystems that
// this build may not have yet (found by address, as the registry finds every screen).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "session/Lobby.h"
#include "shell/Loader.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "shell/flow/Settings.h"
#include "shell/flow/SplashScreen.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/LogWatch.h"

namespace flowtest {

using qirova::UIManager;
using qirova::testing::AppUnderTest;
using LogWatch = qirova::testsupport::LogWatch;

struct StandIn : eng::Component {};

class FlowTest : public ::testing::Test {
protected:
    std::unique_ptr<AppUnderTest> app;
    qirova::SessionCalls savedSessionCalls;

    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    void SetUp() override {
        savedSessionCalls = qirova::Game::Lobby::calls;
        app = std::make_unique<AppUnderTest>(AppUnderTest::Options{.fakeServer = true});
        // A failed ASSERT in SetUp makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(app->Ready());
        UIManager& ui = Ui();
        ASSERT_NE(ui.splashScreen, nullptr);
        ASSERT_NE(ui.settings, nullptr);
        Fill(ui.loginScreen, "LoginStandIn");
        Fill(ui.homeScreen, "HomeStandIn");
        Fill(ui.gameRules, "RulesStandIn");
        Fill(ui.policy, "PolicyStandIn");
        Fill(ui.tnc, "TermsStandIn");
        if (!ui.places.homePlayerPicture) {
            // This slot gets a real Image, unlike the screens, so its members can be used.
            eng::Node* n = ui.screenRoot->AddChild("HomePictureStandIn");
            ui.places.homePlayerPicture = n->AddComponent<eng::Image>();
        }
    }

    void TearDown() override {
        // The app goes first, so its shutdown still sees the calls it ran with.
        app.reset();
        qirova::Game::Lobby::calls = savedSessionCalls;
    }

    UIManager& Ui() { return app->Registry(); }
    qirova::SplashScreen& Splash() { return *Ui().splashScreen; }
    qirova::Settings& SettingsScreen() { return *Ui().settings; }

    template <class T>
    bool Shown(T* slot) {
        return Ui().IsSlotShown(slot);
    }
    bool LoaderShown() { return qirova::MyExtension::IsShown(Ui().loader); }
    bool PopupShown() { return qirova::MyExtension::IsShown(Ui().messagePanel); }
    std::string PopupText() { return Ui().messagePanel->message->GetText(); }

    size_t EmitCount(const std::string& event) {
        net::FakeSocket* root = app->Root();
        return root ? root->EmitsOf(event).size() : 0;
    }

    // Runs frames in real time until pred holds (HTTP answers arrive on their own schedule).
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 8000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            // Each turn gives the app 1/60 s but sleeps only 2 ms, so app timers can run ahead of
            // the real clock.
            app->Run(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more so that a condition met by the last frame counts; pred must therefore
        // bear being called again.
        return pred();
    }

    void SignedInBefore(const std::string& number) {
        app->prefs.SetInt("user_login", 1);
        app->prefs.SetString("player_number", number);
    }

private:
    // Points an empty slot at a hidden stand-in screen.
    template <class T>
    void Fill(T*& slot, const char* name) {
        if (slot) return;
        eng::Node* n = Ui().screenRoot->AddChild(name);
        n->Stretch(0);
        n->SetActive(false);
        eng::Component* c = n->AddComponent<StandIn>();
        // The object is a StandIn, not a T: the pointer serves as an address to compare or look
        // up, and T's members must not be used through it.
        slot = reinterpret_cast<T*>(c);
    }
};

}  // namespace flowtest
