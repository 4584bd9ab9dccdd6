// The headless app joins a tournament of the local game server as a player would: the home tile,
// the list's join button, the timer screen counting down by the server's "tourStartTimer", the
// match against the computer players that fill the empty seat, and its prize in the balance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DevServer.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "app/AutoPlayer.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "lobby/TmntListItem.h"
#include "lobby/TournamentList.h"
#include "match/BotPlayersWinnerObjec.h"
#include "match/GamePlayScreen.h"
#include "match/TournamentTimer.h"
#include "match/WinnerScreen.h"
#include "match/botsGameFinishScreen.h"
#include "platform/log/DebugLog.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

// Turns of 6 s and a 2-second lead before the match.
constexpr double kTimerScale = 5;
// Upper limit for the wait on the result list; the wait ends as soon as the list shows.
constexpr double kMatchSeconds = 240;

}  // namespace

// SetUp brings a new player to an uncovered home screen and keeps the player's id, with which the
// test asks the server for balances and checks the winner. The app is declared after the server
// and so is destroyed before it.
class TournamentE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        platform::DebugLog::Instance().SetCapacity(100000);
    }
    void SetUp() override {
        // The log is one object for the whole process, so entries from an earlier test are dropped
        // before this one starts.
        platform::DebugLog::Instance().Clear();
        server = std::make_unique<DevServer>(DevServer::Options{.timerScale = kTimerScale});
        ASSERT_EQ(server->Error(), "");
        app = std::make_unique<E2eApp>(server->ClientSettings(), server->Folder() / "client");
        ASSERT_TRUE(app->Ready());
        ASSERT_NO_FATAL_FAILURE(SignUp(*app, *server, "9876520001"));
        ASSERT_TRUE(ClearHome(*app)) << "the home screen stayed covered";
        own = PlayerIdOf(*app);
        ASSERT_FALSE(own.empty());
    }
    void TearDown() override {
        // The hook installed by the test refers to locals of the test body. A failed ASSERT can
        // leave the body before the hook is removed there, while the app lives on in the fixture.
        // The app is null if SetUp stopped before creating it.
        if (app) app->eachFrame = nullptr;
    }

    UIManager& Ui() { return app->Registry(); }
    eng::Node& Root() { return app->Scene().GetScene().Root(); }
    TournamentList& List() { return *Ui().tournamentList; }
    bool MatchShown() { return app->Shown(Ui().gamePlayScreen); }

    std::unique_ptr<DevServer> server;
    std::unique_ptr<E2eApp> app;
    std::string own;
};

TEST_F(TournamentE2e, AJoinedTournamentCountsDownStartsAndPaysItsPrize) {
    // Read from the server before joining; the later balance checks are all worked out from this
    // figure.
    const double before = ServerBalance(*server, own);
    ASSERT_GT(before, 0);

    // the home tile, then the first one-winner tournament's join button
    ASSERT_TRUE(Tap(*app, "Tournaments/Face"));
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(Ui().tournamentList); }, 10)) << "no tournament list";
    EXPECT_FALSE(app->Shown(Ui().homeScreen));
    TmntListItem* row = nullptr;
    ASSERT_TRUE(app->RunUntil(
        [&] {
            // A row qualifies only while its join button is visible, because that button is tapped
            // next.
            for (TmntListItem* r : List().items)
                if (r->data.name == "1v1" && r->btnJoin->GetNode().ActiveInHierarchy()) row = r;
            return row != nullptr;
        },
        15))
        << "no one-winner tournament listed";
    // The id, fee and prize are copied out while the row is at hand; after the tap the row is
    // looked up again by its id, not through this pointer.
    const std::string id = row->Id();
    const double fee = row->data.entry_fee, prize = row->data.firstRank;
    // With a fee of zero the balance check after joining would pass without any charge having been
    // made.
    ASSERT_GT(fee, 0);
    EXPECT_NE(row->tableCloseTimer->GetText(), TmntListItem::kPleaseWait);
    ASSERT_TRUE(Tap(*app, &row->btnJoin->GetNode()));
    ASSERT_TRUE(app->RunUntil(
        [&] {
            // The lookup may find no row at that moment, which only means another round of
            // waiting.
            TmntListItem* r = List().RowOf(id);
            return r && r->btnOpenTournament->GetNode().ActiveInHierarchy();
        },
        10))
        << "the row does not show the join";
    // The fee is taken on joining, not at the start of the match. With a balance of 100 and a fee
    // of 10, the server must already hold 90 here.
    EXPECT_DOUBLE_EQ(ServerBalance(*server, own), before - fee);
    // the balance poll brings the fee into the list's header
    EXPECT_TRUE(app->RunUntil(
        [&] { return List().txtChips->GetText() == UtilityManager::DecimalFormat(before - fee); }, 20))
        << "the header shows " << List().txtChips->GetText();

    // the start comes near; every number the timer screen shows is noted
    std::vector<std::string> shown;
    TournamentTimer* timer = Ui().TournamentTimerScreen;
    // Installed before the start is moved closer, so the first number is not missed. A text is
    // noted only when it differs from the last one: frames showing "2", "2", "1" leave just "2"
    // and "1".
    app->eachFrame = [&] {
        if (!timer->IsActiveAndEnabled()) return;
        const std::string text = timer->Timer->GetText();
        if (!text.empty() && (shown.empty() || shown.back() != text)) shown.push_back(text);
    };
    // The test taps nothing during the match, so the automatic player has to be in the scene
    // before the match begins.
    eng::Node* autoNode = Root().AddChild("AutoPlayer");
    autoNode->AddComponent<AutoPlayer>();
    auto moved = server->Control("POST", "tournament-seconds", {{"seconds", 5}});
    ASSERT_FALSE(moved.contains("error")) << moved.dump();

    ASSERT_TRUE(app->RunUntil([&] { return timer->IsActiveAndEnabled(); }, 15)) << "no tournament timer";
    EXPECT_FALSE(app->Shown(Ui().tournamentList)) << "the start closes the list";
    ASSERT_TRUE(app->RunUntil([&] { return MatchShown(); }, 15)) << "the tournament did not start";
    app->eachFrame = nullptr;
    EXPECT_FALSE(timer->IsActiveAndEnabled());
    // the 10-second lead is 2 real seconds at this scale, said each second
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "2");
    EXPECT_EQ(shown.back(), "1");
    // Neighbours are already different, so this catches a countdown that jumps back up. For "2"
    // and "1" it makes one comparison, 1 < 2.
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_LT(std::stoi(shown[i]), std::stoi(shown[i - 1]));

    GamePlayScreen& match = *Ui().gamePlayScreen;
    EXPECT_EQ(match.currentRoomData.nameSpace, "tournament");
    EXPECT_EQ(match.currentRoomData.tournamentId, id);
    // Has to be attached before the roll count, the problem text and the last packet are asked of
    // it below.
    MatchWatch watch(*server, own, {});
    ASSERT_TRUE(watch.Attach());

    auto* results = Root().GetComponentInChildren<botsGameFinishScreen>();
    // Fetched before the list appears, so that the wait has an object to poll.
    ASSERT_NE(results, nullptr);
    ASSERT_TRUE(app->RunUntil([&] { return results->IsActiveAndEnabled(); }, kMatchSeconds))
        << "no result list after " << watch.Count("rollDiceDetails") << " rolls; " << watch.Problem();
    EXPECT_EQ(watch.Problem(), "");
    const nlohmann::json end = watch.Last("GameFinishedBots");
    EXPECT_EQ(end["isTournament"], true);
    const nlohmann::json winners = end["winners"];
    // Fatal on a mismatch, since the entries are indexed below.
    ASSERT_EQ(winners.size(), 2u) << "one computer player fills the empty seat";
    // Being first in this list is what makes firstRank the prize expected on the result list and
    // in the balance.
    EXPECT_EQ(winners[0]["playerId"], own) << "the forced dice bring the player home first";
    // the result list shows the prizes
    BotPlayersWinnerObjec* first = results->PlayersList[0];
    EXPECT_TRUE(first->txtPlayerPrice->GetNode().ActiveInHierarchy());
    EXPECT_EQ(first->txtPlayerPrice->GetText(), WinnerScreen::AmountText(prize));
    EXPECT_EQ(first->txtPlayerName->GetText(), winners[0]["playerName"].get<std::string>());

    const double after = ServerBalance(*server, own);
    // Fee and prize are each booked exactly once: 100 with a fee of 10 and a prize of 18 must end
    // at 108.
    EXPECT_DOUBLE_EQ(after, before - fee + prize);
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(Ui().homeScreen) && !MatchShown(); }, 25))
        << "the result list did not go home";
    // The label may trail the server, so it is polled; both sides go through DecimalFormat, so the
    // texts can be compared directly.
    EXPECT_TRUE(app->RunUntil(
        [&] { return Ui().homeScreen->txtChips->GetText() == UtilityManager::DecimalFormat(after); }, 20))
        << "home shows " << Ui().homeScreen->txtChips->GetText() << ", the server " << after;
    // Asked last, so that the audit covers the join, the match and the payout.
    auto audit = server->Control("GET", "audit");
    EXPECT_EQ(audit["problems"], nlohmann::json::array()) << audit.dump();
}
