// The headless app's profile against the local game server: the statistics the server counts, a
// new name and avatar saved and kept across a second start, and the three game histories.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DevServer.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "account/PlayerProfile.h"
#include "account/UpdateProfile.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "platform/log/DebugLog.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"
#include "standings/GameHistoryData.h"
#include "standings/GameHistoryScreen.h"

using namespace qirova;
using namespace qirova::e2e;

// Gives each test its own server and one signed-in player on an uncovered home screen. The tests
// act through the screens or the server's control interface, run frames until the app settles, and
// then compare labels, saved login data and server records.
class ProfileE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override {
        server = std::make_unique<DevServer>(DevServer::Options{});
        ASSERT_EQ(server->Error(), "");
        StartApp();
        // An ASSERT inside a helper returns from that helper alone; the wrapper is what stops the
        // set-up here when the sign-up fails.
        ASSERT_NO_FATAL_FAILURE(SignUp(*app, *server, "9876530001", "Asha Rao"));
        ASSERT_TRUE(ClearHome(*app)) << "the home screen stayed covered";
        own = PlayerIdOf(*app);
        ASSERT_FALSE(own.empty());
    }
    void StartApp() {
        // The old app has to be gone before the new one is built, since both use the same "client"
        // folder. That shared folder is also what lets a second call find the login saved by the
        // first.
        app.reset();
        app = std::make_unique<E2eApp>(server->ClientSettings(), server->Folder() / "client");
        ASSERT_TRUE(app->Ready());
    }
    UIManager& Ui() { return app->Registry(); }
    PlayerProfile& Profile() { return *Ui().profileScreen; }
    bool PanelShown() { return Ui().messagePanel->IsShown(); }
    void ClosePanel() {
        if (PanelShown()) Ui().messagePanel->GetNode().SetActive(false);
        app->RunFor(0.1);
    }
    // Waits for the request to end as well as for the screen, because the screen can be shown
    // while it is still waiting and its labels would be read too early.
    void OpenProfile() {
        Ui().homeScreen->OpenProfilePanel();
        ASSERT_TRUE(
            app->RunUntil([&] { return app->Shown(Ui().profileScreen) && !Profile().IsWaiting(); }, 10))
            << "no profile";
    }
    // Records one finished game for the player directly on the server, so no match has to be
    // played. minutesAgo sets the game's age and with it its place in the history.
    void Seed(int tableType, double fee, double prize, int rank, int minutesAgo) {
        auto r = server->Control("POST", "game",
                                 {{"playerId", own},
                                  {"tableType", tableType},
                                  {"entryFee", fee},
                                  {"prize", prize},
                                  {"rank", rank},
                                  {"minutesAgo", minutesAgo}});
        ASSERT_FALSE(r.contains("error")) << r.dump();
    }
    std::vector<std::vector<std::string>> HistoryRows() {
        std::vector<std::vector<std::string>> out;
        for (GameHistoryData* r : Ui().GameHistoryPanel->rows)
            out.push_back({r->Game->GetText(), r->win->GetText(), r->coins->GetText()});
        return out;
    }

    // Declared before the app so that it is destroyed after it: members go in reverse order, and
    // the app needs its server until the end.
    std::unique_ptr<DevServer> server;
    std::unique_ptr<E2eApp> app;
    std::string own;
};

// The four seeded games have two with rank 1, hence 2 wins and 50%. The four-player game paid a
// prize but ended at rank 2, so it counts as no win there.
TEST_F(ProfileE2e, TheProfileShowsTheServersStatisticsAndTheThreeHistories) {
    ASSERT_NO_FATAL_FAILURE(Seed(2, 10, 18, 1, 40));
    ASSERT_NO_FATAL_FAILURE(Seed(2, 10, 0, 2, 20));
    ASSERT_NO_FATAL_FAILURE(Seed(3, 5, 12.5, 1, 15));
    ASSERT_NO_FATAL_FAILURE(Seed(4, 20, 30, 2, 5));
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    EXPECT_EQ(Profile().txtTotalGamesWon->GetText(), "2");
    EXPECT_EQ(Profile().txtwinRate->GetText(), "50%");
    EXPECT_EQ(Profile().txtTwoPlayersWin->GetText(), "1");
    EXPECT_EQ(Profile().txtThreePlayersWin->GetText(), "1");
    EXPECT_EQ(Profile().txtFourPlayersWin->GetText(), "0");
    EXPECT_EQ(Profile().txtTournamentWin->GetText(), "0");
    EXPECT_EQ(Profile().playerName->GetText(), "Asha Rao");
    EXPECT_FALSE(Profile().txtRefferal->GetText().empty());

    // Rows are newest first, so the loss of 20 minutes ago precedes the win of 40 minutes ago. The
    // last column is prize minus fee: 18 - 10 = 8, 0 - 10 = -10, 12.5 - 5 = 7.5 and 30 - 20 = 10.
    const struct {
        void (PlayerProfile::*open)();
        std::vector<std::vector<std::string>> rows;
        const char* title;
    } tables[] = {
        {&PlayerProfile::Open2PlayerWinningResult,
         {{"10", "Lost", "-10"}, {"10", "Won", "8"}},
         "2 Player Games"},
        {&PlayerProfile::Open3PlayerWinningResult, {{"5", "Won", "7.5"}}, "3 Player Games"},
        {&PlayerProfile::Open4PlayerWinningResult, {{"20", "Rank 2", "10"}}, "4 Player Games"},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.title);
        (Profile().*t.open)();
        ASSERT_TRUE(
            app->RunUntil([&] { return app->Shown(Ui().GameHistoryPanel) && !Profile().IsWaiting(); }, 10));
        EXPECT_EQ(Ui().GameHistoryPanel->titleText->GetText(), t.title);
        EXPECT_EQ(HistoryRows(), t.rows);
        // All three tables share this panel. It has to be closed before the next pass, or the wait
        // for it to be shown could be met by the previous table.
        Ui().GameHistoryPanel->CloseWindow();
        app->RunFor(0.1);
    }
}

TEST_F(ProfileE2e, ANewNameAndAvatarAreSavedShownAtHomeAndKeptOnTheNextStart) {
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    Profile().OpenEditProfile();
    UpdateProfile& editor = *Ui().updateProfileScreen;
    ASSERT_TRUE(app->Shown(Ui().updateProfileScreen));
    const int before = Ui().assetOfGame->SavedLoginData->avatar;
    // Always differs from the current avatar (7 becomes 8, anything else becomes 7), so the checks
    // below cannot pass on an unchanged record.
    const int chosen = before == 7 ? 8 : 7;
    editor.ProfileImageSet(chosen);
    editor.inPlayerName->SetText("Asha R");
    editor.SelectButtonTap();
    ASSERT_TRUE(app->RunUntil([&] { return !editor.IsWaiting(); }, 10));
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Ui().messagePanel->message->GetText(), "Profile updated successfully");
    ClosePanel();
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->avatar, chosen);
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->name, "Asha R");
    EXPECT_EQ(Ui().places.homePlayerPicture->GetSprite(), Ui().assetOfGame->Avatar(chosen));
    EXPECT_EQ(Ui().places.homePlayerName->GetText(), "Asha R");

    // the server's record
    auto state = server->Control("GET", "state");
    // Without this flag the loop would pass silently if the server listed no account with the
    // player's id.
    bool found = false;
    for (const auto& a : state["accounts"])
        if (a.value("playerId", "") == own) {
            found = true;
            EXPECT_EQ(a.value("name", ""), "Asha R");
        }
    EXPECT_TRUE(found);

    // a second start signs in with the saved record
    StartApp();
    // Nothing is typed this time, so reaching home depends on the stored login. The screens now
    // belong to the new app; the editor reference taken earlier must not be used from here on.
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(Ui().homeScreen); }, 15))
        << "no home on the second start";
    ASSERT_TRUE(Ui().assetOfGame->SavedLoginData);
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->avatar, chosen);
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->name, "Asha R");
    ASSERT_TRUE(ClearHome(*app));
    EXPECT_EQ(Ui().places.homePlayerPicture->GetSprite(), Ui().assetOfGame->Avatar(chosen));
}

// The avatar change is valid and only the name is bad, so a save that applied one half would show
// up in the last two checks.
TEST_F(ProfileE2e, ARefusedSaveKeepsTheRecord) {
    ASSERT_NO_FATAL_FAILURE(OpenProfile());
    Profile().OpenEditProfile();
    UpdateProfile& editor = *Ui().updateProfileScreen;
    const int before = Ui().assetOfGame->SavedLoginData->avatar;
    editor.ProfileImageSet(before == 3 ? 4 : 3);
    // Three spaces are not an empty string, yet they must be refused like one.
    editor.inPlayerName->SetText("   ");
    editor.SelectButtonTap();
    ASSERT_TRUE(app->RunUntil([&] { return !editor.IsWaiting(); }, 10));
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(Ui().messagePanel->message->GetText(), "Please enter a name of 1 to 30 characters");
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->avatar, before);
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->name, "Asha Rao");
}
