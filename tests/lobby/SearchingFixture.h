#pragma once
// The whole app on the fake game server with a signed-in player, for the opponent search, its
// reels and the play-with-computer panel: the game namespace "normal" connected, stand-ins for the
// table listing and the match screen, and the rooms handed to the match screen recorded.
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/LuckyDrawFourPanel.h"
#include "lobby/LuckyDrawPanel.h"
#include "lobby/LuckyDrawThreePanel.h"
#include "lobby/Reel.h"
#include "lobby/SlotReel.h"
#include "lobby/searchingPanel.h"
#include "protocol/ExtantionMethods.h"
#include "shell/AnswerWait.h"
#include "shell/GameStaticData.h"
#include "shell/Loader.h"
#include "tests/lobby/HomeFixture.h"

namespace lobbytest {

using qirova::searchingPanel;

class SearchTest : public HomeTest {
protected:
    static constexpr const char* kTable = "T-9";
    int savedPlayerCount = 0;
    std::vector<nlohmann::json> rooms;  // handed to the match screen
    eng::Node* listing = nullptr;       // the table listing's stand-in
    eng::Node* match = nullptr;         // the match screen's stand-in

    void SetUp() override {
        HomeTest::SetUp();
        if (HasFatalFailure()) return;
        savedPlayerCount = qirova::GameStaticData::playerCount;
        qirova::Game::Lobby::SetSocketNamespace("normal");
        app->fake->ConnectAll();
        app->Run(1.0 / 60);
        listing = Fill(Ui().playOnline, "PlayOnlineStandIn");
        match = Fill(Ui().gamePlayScreen, "GamePlayStandIn");
        Ui().calls.setRoomDataAndPlay = [this](const std::string& text) {
            auto room = qirova::ExtantionMethods::ParseJson(text);
            rooms.push_back(room ? *room : nlohmann::json());
        };
    }

    void TearDown() override {
        qirova::GameStaticData::playerCount = savedPlayerCount;
        HomeTest::TearDown();
    }

    searchingPanel& Search() { return *Ui().PlayerSearchPanel; }
    bool SearchShown() { return qirova::MyExtension::IsShown(&Search()); }
    net::FakeSocket& Game() { return *app->fake->Find("/normal"); }
    std::size_t JoinsSent() { return Game().EmitsOf("JoinRoom").size(); }

    // A search from the colour selector: the countdown, then "JoinRoom".
    void OpenSearch(int seats, const std::string& colour = "red") {
        qirova::GameStaticData::playerCount = seats;
        Ui().calls.openSearchAndJoin(kTable, colour);
        app->Run(1.0 / 60);
    }
    // The home screen's return to a search still waiting: no countdown.
    void ResumeSearch(int seats, const std::string& colour = "red") {
        Ui().calls.openSearch(kTable, colour, seats);
        app->Run(1.0 / 60);
    }

    bool AnswerJoin(const ordered_json& envelope) {
        const bool answered = Game().Answer("JoinRoom", "[" + envelope.dump() + "]");
        app->Run(1.0 / 60);
        return answered;
    }
    static ordered_json Room(const std::string& boardId) {
        return {{"gameStarted", true}, {"selectedGoti", "red"}, {"playerCount", 2},  {"tableId", kTable},
                {"boardId", boardId},  {"tournamentId", ""},    {"uniqueId", "U-5"}, {"nameSpace", "normal"}};
    }
    static ordered_json Joined(const ordered_json& runningGameData) {
        return Envelope("success",
                        {{"_id", kTable}, {"onlineUser", 1}, {"runningGameData", runningGameData}});
    }

    static ordered_json Joiner(const std::string& name, const std::string& id, int avatar = 1,
                               const std::string& pic = "default.png") {
        return {{"playerName", name}, {"id", id}, {"avatar", avatar}, {"profilePic", pic}};
    }
    static ordered_json Me(int avatar = 4) { return Joiner("Rahul from server", "P-42", avatar); }
    void StartTimer(int seconds, ordered_json joiners = ordered_json::array()) {
        Root().Broadcast("startTimer",
                         {{"tableId", kTable}, {"timer", seconds}, {"joiners", std::move(joiners)}});
        app->Run(1.0 / 60);
    }

    // The session's re-attach after the connection came back: "ReconnectPlayer" answered.
    void Reconnect() {
        app->fake->ConnectAll();
        app->fake->SessionEvent("reconnect", "1");
        app->Run(1.0 / 60);
        ASSERT_TRUE(app->Answer("ReconnectPlayer", Envelope("success", "")));
        app->Run(1.0 / 60);
    }

    bool BackWorks() { return Search().BackButton->interactable; }
    void TapBack() {
        ASSERT_TRUE(app->Scene().TapNode(&Search().BackButton->GetNode()));
        app->Run(1.0 / 60);
    }
    void PressOk() {
        ASSERT_TRUE(PanelShown());
        ASSERT_TRUE(app->Scene().TapNode(&Panel().btnYes->GetNode()));
        app->Run(1.0 / 60);
    }
    bool LoaderShown() { return qirova::MyExtension::IsShown(Ui().loader); }

    static bool Shown(const eng::Node* n) { return n && n->ActiveInHierarchy(); }
};

}  // namespace lobbytest
