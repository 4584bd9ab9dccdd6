// The headless app against the local game server: the referral list, both leaderboards in all
// their periods and months, and the month banners downloaded once into the data folder and taken
// from there the next time, all showing what the server holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DevServer.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "platform/log/DebugLog.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "standings/LeaderBoard.h"
#include "standings/WinnerData.h"
#include "standings/WinnerPanel.h"
#include "standings/currentMonthPanel.h"
#include "standings/lastMonthPanel.h"
#include "wallet/ReferAndEarn.h"
#include "wallet/ReferEarnData.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;  // name, amount as shown

// Reads the texts the rows display rather than the data behind them, so the comparisons also cover
// how amounts are formatted, such as 75.5 shown as "75.5". A list without rows gives an empty
// result, which lets a wait poll its size.
Rows Shown(const WinnerRows& rows) {
    Rows out;
    for (WinnerData* row : rows.Items())
        out.emplace_back(row->PlayerName->GetText(), row->PlayerChips->GetText());
    return out;
}

}  // namespace

// SetUp leaves a signed-in player on an uncovered home screen and stores the player's id in own,
// which Seed needs. The test then puts standings into the server through Seed and reads them back
// from the app's screens. The app is declared after the server, so it is destroyed first, while
// the server still exists.
class StandingsE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override {
        server = std::make_unique<DevServer>(DevServer::Options{});
        ASSERT_EQ(server->Error(), "");
        app = std::make_unique<E2eApp>(server->ClientSettings(), server->Folder() / "client");
        ASSERT_TRUE(app->Ready());
        ASSERT_NO_FATAL_FAILURE(SignUp(*app, *server, "9876540001", "Asha Rao"));
        ASSERT_TRUE(ClearHome(*app)) << "the home screen stayed covered";
        own = PlayerIdOf(*app);
        ASSERT_FALSE(own.empty());
    }
    // Adds the signed-in player's id to a copy of the body, so callers name only the kind, amount
    // and month. A reply without "ok" counts as a failure. Its ASSERT leaves only this method,
    // which is why calls are wrapped in ASSERT_NO_FATAL_FAILURE.
    void Seed(const nlohmann::json& body) {
        nlohmann::json b = body;
        b["playerId"] = own;
        auto out = server->Control("POST", "standings", b);
        ASSERT_TRUE(out.value("ok", false)) << out.dump();
    }
    UIManager& Ui() { return app->Registry(); }
    LeaderBoard& Board() { return *Ui().leaderBoard; }
    bool Until(const std::function<bool()>& done) { return app->RunUntil(done, 15); }
    // Goes through the UtilityManager instance for the folder, so an app must be running. Banner
    // files are looked up without an extension: the picture leaderboard-last.png is cached as
    // "leaderboard-last".
    std::filesystem::path Cached(const std::string& name) {
        return std::filesystem::path(UtilityManager::Instance->PersistentDataPath()) / name;
    }

    std::unique_ptr<DevServer> server;
    std::unique_ptr<E2eApp> app;
    std::string own;
};

TEST_F(StandingsE2e, ListsBoardsAndBannersShowWhatTheServerHolds) {
    ASSERT_NO_FATAL_FAILURE(Seed({{"kind", "win"}, {"amount", 75.5}}));
    // The two referrals differ in month so that each screen has its own answer: the referral list
    // shows both, the current month only the 5 and the last month only the 20. An entry without a
    // month counts for the current one.
    ASSERT_NO_FATAL_FAILURE(
        Seed({{"kind", "refer"}, {"amount", 20}, {"month", "last"}, {"referredName", "Kiran"}}));
    ASSERT_NO_FATAL_FAILURE(Seed({{"kind", "refer"}, {"amount", 5}, {"referredName", "Leela"}}));

    // the referral list, from the profile the home screen opens
    ReferAndEarn* referrals = Ui().referAndEarn;
    ASSERT_NE(referrals, nullptr);
    ASSERT_TRUE(Until([&] { return app->Shown(Ui().homeScreen); }));
    Ui().homeScreen->OpenProfilePanel();
    ASSERT_TRUE(Until([&] { return app->Shown(Ui().profileScreen); }));
    ASSERT_TRUE(Tap(*app, "PlayerProfile/ReferAndEarn"));
    // Waits for the loading to end as well as for the count, since the row pointers are read right
    // after.
    ASSERT_TRUE(Until([&] { return referrals->items.size() == 2 && !referrals->IsLoading(); }));
    std::vector<std::string> names;
    for (ReferEarnData* row : referrals->items)
        names.push_back(row->PlayerName->GetText() + ":" + row->totalCommission->GetText());
    // Sorting makes the comparison independent of the order in which the list shows its rows.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Kiran:20", "Leela:5"}));

    // its month button leads to the referral months of the leaderboard; back returns to it
    ASSERT_TRUE(Tap(*app, "ReferAndEarn/Months/CurrentMonth"));
    ASSERT_TRUE(Until([&] { return app->Shown(Ui().leaderBoard); }));
    ASSERT_TRUE(Until([&] { return Shown(Board().currentMonth->rows).size() == 1; }));
    // The board names the player who referred, not the referred Leela, whose name appears only in
    // the referral list.
    EXPECT_EQ(Shown(Board().currentMonth->rows), (Rows{{"Asha Rao", "5"}}));
    ASSERT_TRUE(Tap(*app, "LeaderBoard/TitleBar/Back"));
    ASSERT_TRUE(Until([&] { return app->Shown(referrals); }));
    // closing it returns to the profile it was opened from, and the profile's back goes home
    referrals->CloseWindow();
    ASSERT_TRUE(Until([&] { return app->Shown(Ui().profileScreen); }));
    ASSERT_TRUE(Tap(*app, "PlayerProfile/TitleBar/Back"));

    // the winners in their three periods, from the home screen
    ASSERT_TRUE(Until([&] { return app->Shown(Ui().homeScreen); }));
    Ui().homeScreen->OpenLeaderBoard();
    ASSERT_TRUE(Until([&] { return app->Shown(Ui().leaderBoard); }));
    for (const char* period : {"Today", "ThisMonth", "AllTime"}) {
        SCOPED_TRACE(period);
        ASSERT_TRUE(Tap(*app, std::string("LeaderBoard/Winners/WinnerPanel/Periods/") + period));
        // The same row is expected in all three periods, so its presence cannot tell that the new
        // period has arrived; the wait goes by the loading state instead.
        ASSERT_TRUE(Until([&] { return !Board().winnerPanel->rows.Loading(); }));
        EXPECT_EQ(Shown(Board().winnerPanel->rows), (Rows{{"Asha Rao", "75.5"}}));
    }

    // both months with their banners, each cached in the data folder
    ASSERT_TRUE(Tap(*app, "LeaderBoard/Sections/Referrals"));
    auto* current = Board().currentMonth;
    // Both conditions are needed before the checks below: the sprite's name requires a visible
    // picture, and the file check requires a finished download.
    ASSERT_TRUE(Until(
        [&] { return current->BannerImg->GetNode().ActiveInHierarchy() && !current->DownloadPending(); }));
    EXPECT_EQ(current->BannerImg->GetSprite()->name, "leaderboard-current");
    EXPECT_TRUE(std::filesystem::exists(Cached("leaderboard-current")));
    EXPECT_FALSE(current->txtBanner->ActiveInHierarchy());

    ASSERT_TRUE(Tap(*app, "LeaderBoard/Referrals/Months/LastMonth"));
    auto* last = Board().lastMonth;
    ASSERT_TRUE(
        Until([&] { return last->bannerDownloaded && last->BannerImg->GetNode().ActiveInHierarchy(); }));
    EXPECT_EQ(Shown(last->rows), (Rows{{"Asha Rao", "20"}}));
    EXPECT_EQ(last->winnerOfMonth->GetText(), "Winner Of Month Asha Rao");
    // The banner's address is the asset origin set up under "Developer" followed by the picture's
    // path; at() throws if the settings have no such origin.
    EXPECT_EQ(last->bannerUrl, server->ClientSettings().assetOrigins.at("Developer") +
                                   "/admin/images/icon/leaderboard-last.png");
    const auto file = Cached("leaderboard-last");
    ASSERT_TRUE(std::filesystem::exists(file));
    // Taken after the download has finished and compared at the end of the test, where a changed
    // time would mean that the file was written again.
    const auto written = std::filesystem::last_write_time(file);

    // the next showing takes the banner from the cache: nothing is downloaded or written again
    ASSERT_TRUE(Tap(*app, "LeaderBoard/TitleBar/Back"));
    // Without this the sprite from the first showing would still be in place, and the check below
    // would pass even if the cache were never read.
    last->BannerImg->SetSprite(nullptr);
    Ui().homeScreen->OpenLeaderBoard();
    ASSERT_TRUE(Until([&] { return app->Shown(Ui().leaderBoard); }));
    ASSERT_TRUE(Tap(*app, "LeaderBoard/Sections/Referrals"));
    ASSERT_TRUE(Tap(*app, "LeaderBoard/Referrals/Months/LastMonth"));
    // No wait stands between the tap and these checks: the cached banner has to be in place
    // already, with no download under way.
    EXPECT_FALSE(last->DownloadPending());
    ASSERT_TRUE(last->BannerImg->GetSprite());
    EXPECT_EQ(last->BannerImg->GetSprite()->name, "leaderboard-last");
    // The predicate never holds, so this runs the app for the full second and gives a late write
    // the time to show up in the file's time.
    app->RunUntil([] { return false; }, 1);
    EXPECT_EQ(std::filesystem::last_write_time(file), written);
    EXPECT_EQ(Shown(last->rows), (Rows{{"Asha Rao", "20"}}));
}
