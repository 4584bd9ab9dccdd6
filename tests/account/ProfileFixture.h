/*
 * Brings a test to an open profile screen on top of the home tests and supplies sample server
 * answers for it. SetUp finds the screens and signs a player in; OpenProfile then goes through
 * home to the profile and answers its statistics request. Tests derived from the class go on from
 * there, using the three screen pointers it holds.
 */
#pragma once
// The profile screens on the whole app with a fake game server and a signed-in player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/PlayerProfile.h"
#include "account/ReportData.h"
#include "account/ReportScreen.h"
#include "account/UpdateProfile.h"
#include "shell/Loader.h"
#include "tests/lobby/HomeFixture.h"

namespace profiletest {

using lobbytest::Envelope;
using nlohmann::ordered_json;
using qirova::MyExtension;
using qirova::PlayerProfile;
using qirova::ReportScreen;
using qirova::UpdateProfile;

// The wins by table size add up to the default total, 4 + 2 + 1 = 7. Another totalWon changes that
// one figure, which lets a test tell a second answer from the first.
inline ordered_json Stats(int totalWon = 7) {
    return {{"_id", "P-42"},     {"refferal_code", "RAHUL42"}, {"totalWon", totalWon},
            {"twoPlayerWin", 4}, {"threePlayerWin", 2},        {"fourPlayerWin", 1},
            {"winRate", "58%"},  {"tournamentWin", "3"},       {"totalEarn", 1250.5},
            {"referEarn", "40"}, {"username", "Rahul Sharma"}, {"privateWin", 0}};
}

inline ordered_json Game(const std::string& date, double amount, const std::string& win, double coins) {
    return {{"date", date}, {"amount", amount}, {"win", win}, {"coins", coins}, {"name", "normal"}};
}

class ProfileTest : public lobbytest::HomeTest {
protected:
    PlayerProfile* profile = nullptr;
    UpdateProfile* editor = nullptr;
    ReportScreen* report = nullptr;

    void SetUp() override {
        HomeTest::SetUp();
        profile = Ui().profileScreen;
        editor = Ui().updateProfileScreen;
        report = Ui().ReportPanel;
        ASSERT_NE(profile, nullptr);
        ASSERT_NE(editor, nullptr);
        ASSERT_NE(report, nullptr);
        qirova::PlayerDetails user = User();
        user.name = user.username;
        user.email = "rahul@example.in";
        user.phno = "9876543210";
        user.avatar = 2;
        SignIn(user);
    }

    // Returns a reference, so a test can change the signed-in player in place; it relies on the
    // sign-in made in SetUp.
    qirova::PlayerDetails& Saved() { return *Ui().assetOfGame->SavedLoginData; }
    bool LoaderShown() { return MyExtension::IsShown(Ui().loader); }
    bool Shown(const eng::Component* c) { return MyExtension::IsShown(c); }
    std::string TextOf(const eng::Text* t) { return t ? t->GetText() : "<none>"; }

    // Home, then its profile button, and the statistics answered.
    void OpenProfile(const ordered_json& stats = Stats()) {
        // A first visit shows the screen only with its answer, so the request is answered before
        // the screen is checked.
        OpenHome();
        home->OpenProfilePanel();
        app->Run(1.0 / 60);
        ASSERT_TRUE(app->Answer("PlayerProfileInfo", Envelope("success", stats)));
        app->Run(1.0 / 60);
        ASSERT_TRUE(Shown(profile));
    }
    void ClosePanel() {
        Panel().GetNode().SetActive(false);
        app->Run(1.0 / 60);
    }
};

}  // namespace profiletest
