/*
 * Wraps one app instance for the content tests. The constructor brings it to a known state; a test
 * then feeds server answers in through Answer, counts outgoing events with Sent and moves time on
 * with Run or RunUntil. Construction can stop early, so Ready has to be checked before anything
 * else is used. Envelope builds the status, message and result object that those answers carry.
 */
#pragma once
// The app with the fake server, connected, all screens hidden and a wallet-enabled player signed in.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

namespace qirova::testing {

class ContentApp {
public:
    explicit ContentApp(bool walletEnabled = true) {
        app = std::make_unique<AppUnderTest>(AppUnderTest::Options{.fakeServer = true});
        // Leaves the object half set up without failing; Ready then returns false and the test's
        // own assertion reports it.
        if (!app->Ready()) return;
        app->HideAllScreens();
        app->ConnectServer();
        PlayerDetails player;
        player.playerId = "P-7";
        player.isWalletEnable = walletEnabled;
        Ui().assetOfGame->SavedLoginData = player;
        // Counts taken with Sent start here, without whatever was emitted while connecting.
        Root().ClearEmits();
    }
    bool Ready() const { return app && app->Ready() && app->Root(); }
    UIManager& Ui() { return app->Registry(); }
    net::FakeSocket& Root() { return *app->Root(); }
    size_t Sent(const std::string& event) { return Root().EmitsOf(event).size(); }
    bool Answer(const std::string& event, const nlohmann::ordered_json& envelope) {
        return app->Answer(event, envelope);
    }
    void Run(double seconds) { app->Run(seconds); }
    // Runs frames (with a little wall time for loopback transfers) until pred holds; false after 5 s.
    bool RunUntil(const std::function<bool()>& pred) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            if (pred()) return true;
            app->Run(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // One last look after the deadline, so a condition met by the final frame still counts.
        return pred();
    }
    bool Tap(const eng::Node* node) { return app->Scene().TapNode(node); }
    bool MessageShown() { return Ui().messagePanel && Ui().messagePanel->IsShown(); }

    std::unique_ptr<AppUnderTest> app;
};

inline nlohmann::ordered_json Envelope(const std::string& status, const nlohmann::ordered_json& result,
                                       const std::string& message = "") {
    return {{"status", status}, {"message", message}, {"result", result}};
}

}  // namespace qirova::testing
