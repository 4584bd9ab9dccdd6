#pragma once
// The whole app on a fake game server with a signed-in player, the end screens and the timers,
// a stand-in for the match screen (built by its own subsystem) and the registry calls into it
// recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "match/StartGameTimer.h"
#include "match/TournamentTimer.h"
#include "match/WinnerScreen.h"
#include "match/botsGameFinishScreen.h"
#include "platform/log/DebugLog.h"
#include "protocol/Ludo.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

namespace matchendtest {

using nlohmann::ordered_json;
using qirova::MyExtension;
using qirova::UIManager;
using qirova::testing::AppUnderTest;

// Has no behaviour of its own; it gives a slot something to point at and MyExtension something to
// show and close.
struct StandIn : eng::Component {};

// The order of the arguments is status, result, message, with the message last because most
// answers in these tests have none.
inline ordered_json Envelope(const std::string& status, ordered_json result,
                             const std::string& message = "") {
    return {{"status", status}, {"result", std::move(result)}, {"message", message}};
}

// What the registry calls into the match screen and the search were asked, in order.
struct Calls {
    int leaveRoomDone = 0;
    // The room record as the JSON text that was handed over, so a test can compare it key by key.
    std::vector<std::string> setRoomDataAndPlay;
    // Table id first, then the goti count as text.
    std::vector<std::pair<std::string, std::string>> openSearchAndJoin;
};

class MatchEndTest : public ::testing::Test {
protected:
    // Kept without the leading slash, as SetSocketNamespace is given it; Game() adds the slash to
    // find the socket.
    static constexpr const char* kGameNamespace = "normal";

    // Held by pointer so that TearDown can destroy the app at a chosen moment, ahead of the global
    // state it uses.
    std::unique_ptr<AppUnderTest> app;
    qirova::SessionCalls savedSessionCalls;
    Calls calls;
    eng::Node* matchScreen = nullptr;  // stands for the online match screen
    eng::Node* listing = nullptr;      // stands for the table listing

    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    void SetUp() override {
        // Copied before the app starts, so TearDown puts back what was there before this test.
        savedSessionCalls = qirova::Game::Lobby::calls;
        app = std::make_unique<AppUnderTest>(AppUnderTest::Options{.fakeServer = true});
        // A failure here skips the test body, but googletest still runs TearDown, which therefore
        // has to cope with a half-finished SetUp.
        ASSERT_TRUE(app->Ready());
        app->HideAllScreens();
        app->ConnectServer();
        qirova::Game::Lobby::SetSocketNamespace(kGameNamespace);
        app->fake->ConnectAll();
        app->Run(1.0 / 60);
        Ui().assetOfGame->SavedLoginData = User();
        qirova::Ludo::boardId = "B-77";

        matchScreen = Fill(Ui().gamePlayScreen, "GamePlayStandIn");
        listing = Fill(Ui().playOnline, "PlayOnlineStandIn");
        Ui().calls.leaveRoomDone = [this] { ++calls.leaveRoomDone; };
        Ui().calls.setRoomDataAndPlay = [this](const std::string& room) {
            calls.setRoomDataAndPlay.push_back(room);
        };
        Ui().calls.openSearchAndJoin = [this](const std::string& table, const std::string& goti) {
            calls.openSearchAndJoin.emplace_back(table, goti);
        };
        // The winner screen asks this function for the table when it sends a play again, so
        // requests carry "T-7".
        Winner().currentTableId = [] { return std::string("T-7"); };
    }

    void TearDown() override {
        app.reset();
        qirova::Game::Lobby::calls = savedSessionCalls;
        qirova::Ludo::Clear();
    }

    // Returns a fresh record each time, so a test can change one field and store the result
    // without affecting another test.
    static qirova::PlayerDetails User() {
        qirova::PlayerDetails u;
        u.username = "Rahul Sharma";
        u.playerId = "P-42";
        u.isWalletEnable = true;
        u.refferal_code = "RAHUL42";
        return u;
    }

    UIManager& Ui() { return app->Registry(); }
    net::FakeSocket& Root() { return *app->Root(); }
    net::FakeSocket& Game() { return *app->fake->Find(std::string("/") + kGameNamespace); }

    template <class T>
    T& Screen(const char* node) {
        eng::Node* n = Ui().screenRoot->Find(node);
        EXPECT_NE(n, nullptr) << node;
        return *n->GetComponent<T>();
    }
    qirova::WinnerScreen& Winner() { return Screen<qirova::WinnerScreen>("WinnerScreen"); }
    qirova::botsGameFinishScreen& Results() { return Screen<qirova::botsGameFinishScreen>("ResultList"); }
    qirova::StartGameTimer& Wait() { return *Ui().WaitForGameScreen; }
    qirova::TournamentTimer& Tournament() { return *Ui().TournamentTimerScreen; }

    // A stand-in screen under the screen root, shown, for a slot of a subsystem not built here.
    template <class T>
    eng::Node* Fill(T*& slot, const std::string& name) {
        // The node goes under the screen root, where the path helpers search. It is returned
        // because tests check visibility on the node, while the app reaches the screen through the
        // slot.
        eng::Node* n = Ui().screenRoot->AddChild(name);
        slot = reinterpret_cast<T*>(n->AddComponent<StandIn>());
        return n;
    }

    static bool Shown(const eng::Component& c) { return MyExtension::IsShown(&c); }
    // A node counts as shown only if its ancestors are active too, and a null node counts as not
    // shown.
    static bool Shown(const eng::Node* n) { return n && n->ActiveInHierarchy(); }

    eng::Button* Button(const std::string& path) {
        eng::Node* n = Ui().screenRoot->Find(path);
        EXPECT_NE(n, nullptr) << path;
        // A missing node is reported and gives null, which Tap then skips, so a wrong path shows
        // up as a failed expectation.
        return n ? n->GetComponent<eng::Button>() : nullptr;
    }
    void Tap(const std::string& path) {
        if (eng::Button* b = Button(path)) b->Click();
    }

    qirova::MessagePanel& Panel() { return *Ui().messagePanel; }
    bool PanelShown() { return Panel().IsShown(); }
    std::string PanelText() { return Panel().message ? Panel().message->GetText() : ""; }
    void PressOk() { Panel().btnYes->Click(); }

    // Emits of an event on any socket of the connection.
    std::size_t EmitsAnywhere(const std::string& event) {
        std::size_t n = 0;
        for (const std::string& nsp : app->fake->Namespaces())
            n += app->fake->Find(nsp)->EmitsOf(event).size();
        return n;
    }
};

}  // namespace matchendtest
