// The headless app plays online against the local game server's computer players as a player
// drives it: taps on the home tiles, the table listing, the colour selector and the match's own
// die and pawns (through the auto-player), in real time at a raised timer scale, here and over a
// proxied link that is cut or slow.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "DevServer.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "app/AutoPlayer.h"
#include "board/DiceController.h"
#include "board/PartOfBoard.h"
#include "board/PawnControl.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lobby/ColorSelector.h"
#include "lobby/HomeScreen.h"
#include "lobby/LuckyDrawFourPanel.h"
#include "lobby/LuckyDrawPanel.h"
#include "lobby/PlayOnline.h"
#include "lobby/PlayWithComputer.h"
#include "lobby/TableData.h"
#include "lobby/searchingPanel.h"
#include "match/BotPlayersWinnerObjec.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "match/WinnerScreen.h"
#include "match/botsGameFinishScreen.h"
#include "match/skipStepScreen.h"
#include "platform/log/DebugLog.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "tests/support/DelayProxy.h"
#include "tests/support/LogWatch.h"

using namespace qirova;
using namespace qirova::e2e;
using qirova::testsupport::DelayProxy;
using qirova::testsupport::LogWatch;

namespace {

// Turns of 6 s: the player's roll, the half-second offer of its pawns and the walks fit with
// room to spare on a loaded machine; the computer players take a fifth of a second a roll.
constexpr double kTimerScale = 5;
// Turns of 3 s, for a player who does not act.
constexpr double kIdleTimerScale = 10;
// Limits of whole phases, generous for a loaded machine.
constexpr double kMatchSeconds = 240;
constexpr double kSearchSeconds = 40;
constexpr double kHomeSeconds = 25;

}  // namespace

class OnlineMatchE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        // a whole match of packets, for the checks of what was sent and answered
        platform::DebugLog::Instance().SetCapacity(100000);
    }
    void SetUp() override { platform::DebugLog::Instance().Clear(); }
    void StartServer(double timerScale) {
        server = std::make_unique<DevServer>(DevServer::Options{.timerScale = timerScale});
        ASSERT_EQ(server->Error(), "");
    }
    // A fresh install signed up to a clear home screen.
    void StartApp(const platform::AppSettings& settings, const std::string& phone) {
        app = std::make_unique<E2eApp>(settings, server->Folder() / "client");
        ASSERT_TRUE(app->Ready());
        ASSERT_NO_FATAL_FAILURE(SignUp(*app, *server, phone));
        ASSERT_TRUE(ClearHome(*app)) << "the home screen stayed covered";
        own = PlayerIdOf(*app);
        ASSERT_FALSE(own.empty());
    }
    // The player who taps the die and the pawns for itself once a match shows.
    void AddAutoPlayer() {
        autoNode = Root().AddChild("AutoPlayer");
        autoNode->AddComponent<AutoPlayer>();
    }
    // Client settings whose game server is reached through the proxy.
    platform::AppSettings ThroughProxy(const DelayProxy& proxy) const {
        platform::AppSettings s = server->ClientSettings();
        for (auto& [name, origin] : s.origins) origin = "http://127.0.0.1:" + std::to_string(proxy.Port());
        return s;
    }

    UIManager& Ui() { return app->Registry(); }
    eng::Node& Root() { return app->Scene().GetScene().Root(); }
    GamePlayScreen& Match() { return *Ui().gamePlayScreen; }
    LudoPlayer& MySeat() { return *Match().GamePlayers[0]; }  // slot 0 is always the player's
    bool MatchShown() { return app->Shown(Ui().gamePlayScreen); }
    bool HomeAgain() { return app->Shown(Ui().homeScreen) && !MatchShown(); }
    std::string HomeBalance() { return Ui().homeScreen->txtChips->GetText(); }

    // The home tile, the panel's Start, the match screen.
    void EnterComputerMatch() {
        UIManager& ui = Ui();
        ASSERT_TRUE(Tap(*app, "WithComputer/Face"));
        ASSERT_TRUE(app->RunUntil([&] { return app->Shown(ui.playWithComputer); }, 10)) << "no panel";
        ASSERT_TRUE(Tap(*app, &ui.playWithComputer->button->GetNode()));
        ASSERT_TRUE(app->RunUntil([&] { return MatchShown(); }, 15)) << "no match screen";
        EXPECT_FALSE(app->Shown(ui.playWithComputer));
    }
    // What the listing offered for the table entered.
    struct Table {
        double fee = 0;
        double prize = 0;
        int colour = -1;
    };
    // A home tile, a listed table (paid or free), the first free colour, the search with its
    // reels, the match screen.
    void EnterCashTable(const char* tile, int seats, bool paid, Table& table) {
        UIManager& ui = Ui();
        ASSERT_TRUE(Tap(*app, tile));
        ASSERT_TRUE(app->RunUntil([&] { return app->Shown(ui.playOnline); }, 10)) << "no table listing";
        TableData* row = nullptr;
        ASSERT_TRUE(app->RunUntil(
            [&] {
                for (TableData* r : ui.playOnline->TableDataObjectList)
                    if (r && r->IsActiveAndEnabled() && (r->data.entryFee > 0) == paid) {
                        row = r;
                        return true;
                    }
                return false;
            },
            15))
            << "no " << (paid ? "paid" : "free") << " table listed";
        table.fee = row->data.entryFee;
        table.prize = row->data.totalPrice;
        EXPECT_EQ(row->data.goti, "1") << "the listing opens on one pawn";
        ASSERT_TRUE(Tap(*app, &row->JoinButton->GetNode()));
        ColorSelector* selector = ui.playOnline->GetColorSelector();
        ASSERT_TRUE(app->RunUntil(
            [&] {
                if (!selector->IsActiveAndEnabled()) return false;
                for (int i = 0; i < 4 && table.colour < 0; ++i)
                    if (selector->IsClickable(i)) table.colour = i;
                return table.colour >= 0;
            },
            15))
            << "no free colour offered";
        ASSERT_TRUE(Tap(*app, &selector->btnColorSelector[size_t(table.colour)]->GetNode()));
        searchingPanel* search = ui.PlayerSearchPanel;
        ASSERT_TRUE(app->RunUntil([&] { return app->Shown(search); }, 10)) << "no search";
        EXPECT_FALSE(app->Shown(ui.playOnline));
        // the reels of the table's size spin under the player's name
        LuckyDrawReels* reels = seats == 4 ? static_cast<LuckyDrawReels*>(search->luckyDrawPanelForFour)
                                           : static_cast<LuckyDrawReels*>(search->luckyDrawPanel);
        EXPECT_TRUE(app->RunUntil([&] { return reels->IsActiveAndEnabled() && reels->IsReelSpinning(); }, 5))
            << "the reels do not spin";
        EXPECT_EQ(search->myUserNameTxt->GetText(), "Asha Rao");
        ASSERT_TRUE(app->RunUntil([&] { return MatchShown(); }, kSearchSeconds))
            << "the search found no match";
        EXPECT_FALSE(app->Shown(search));
    }
    // Runs until one of the end screens shows.
    void PlayToTheEnd(const MatchWatch& watch) {
        auto* results = Root().GetComponentInChildren<botsGameFinishScreen>();
        auto* winner = Root().GetComponentInChildren<WinnerScreen>();
        ASSERT_TRUE(results && winner);
        ASSERT_TRUE(app->RunUntil(
            [&] { return results->IsActiveAndEnabled() || winner->IsActiveAndEnabled(); }, kMatchSeconds))
            << "no end screen after " << watch.Count("rollDiceDetails") << " rolls; " << watch.Problem();
        EXPECT_EQ(watch.Problem(), "");
    }

    // Every seat's pawns as the board draws them against the server's tokens; empty when they
    // agree.
    std::string BoardAgainstServer(const nlohmann::json& match) {
        std::ostringstream out;
        int seats = 0;
        for (LudoPlayer* seat : Match().GamePlayers) {
            if (!seat || seat->PlayerId.empty()) continue;
            ++seats;
            nlohmann::json server = ServerSeat(match, seat->PlayerId);
            if (server.is_null()) {
                out << seat->PlayerId << " is not seated on the server; ";
                continue;
            }
            const auto& tokens = server["tokens"];
            for (size_t id = 0; id < tokens.size(); ++id) {
                const int shown = seat->ShownDistance(seat->GetPawnFromId(int(id)));
                if (shown != tokens[id].get<int>())
                    out << seat->PlayerId << " pawn " << id << ": shown " << shown << ", server "
                        << tokens[id] << "; ";
            }
        }
        if (seats == 0) out << "no seat shown";
        return out.str();
    }
    // Once the last walks are over, the board the match ended on is the server's.
    void ExpectTheServersBoard(const MatchWatch& watch) {
        EXPECT_TRUE(app->RunUntil([&] { return !AnyPawnMoving(); }, 10)) << "pawns kept moving";
        EXPECT_EQ(BoardAgainstServer(ServerMatch(*server, watch.BoardId())), "");
    }
    // The server took every roll and move the player asked for.
    static void ExpectEveryTapTaken(const LogWatch& log) {
        int asked = 0;
        for (const std::string& line : log.Texts()) {
            if (line.rfind("RollDice Response: ", 0) != 0 && line.rfind("PlayerAction Response: ", 0) != 0)
                continue;
            ++asked;
            EXPECT_NE(line.find("\"status\":\"success\""), std::string::npos) << "refused: " << line;
        }
        EXPECT_GT(asked, 0);
    }
    bool OwnPawnOffered() {
        for (PawnControl* pawn : MySeat().pawns)
            if (pawn &&
                (pawn->button->interactable || (pawn->highlightAnim && pawn->highlightAnim->ActiveSelf())))
                return true;
        return false;
    }
    bool AnyPawnMoving() {
        for (LudoPlayer* seat : Match().GamePlayers)
            if (seat && !seat->PlayerId.empty())
                for (PawnControl* pawn : seat->pawns)
                    if (seat->ShownDistance(pawn) < 0) return true;
        return false;
    }

    std::unique_ptr<DevServer> server;
    std::unique_ptr<E2eApp> app;
    std::string own;
    eng::Node* autoNode = nullptr;
};

TEST_F(OnlineMatchE2e, AMatchWithTheComputerPlaysToItsResultListAndGoesHome) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kTimerScale));
    ASSERT_NO_FATAL_FAILURE(StartApp(server->ClientSettings(), "9876510001"));
    AddAutoPlayer();
    ASSERT_NO_FATAL_FAILURE(EnterComputerMatch());
    EXPECT_EQ(Match().currentRoomData.nameSpace, "computer");
    MatchWatch watch(*server, own, {});
    ASSERT_TRUE(watch.Attach());
    LogWatch log;

    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(watch));
    auto* results = Root().GetComponentInChildren<botsGameFinishScreen>();
    ASSERT_TRUE(results->IsActiveAndEnabled()) << "a computer match ends on the result list";
    ExpectTheServersBoard(watch);
    ExpectEveryTapTaken(log);
    // the rows are the server's finishing order, names only
    nlohmann::json winners = watch.Last("GameFinishedBots")["winners"];
    ASSERT_EQ(winners.size(), 2u);
    nlohmann::json match = ServerMatch(*server, watch.BoardId());
    for (size_t i = 0; i < winners.size(); ++i) {
        BotPlayersWinnerObjec* row = results->PlayersList[i];
        EXPECT_TRUE(row->IsActiveAndEnabled());
        EXPECT_EQ(row->txtPlayerName->GetText(), winners[i]["playerName"].get<std::string>());
        EXPECT_FALSE(row->txtPlayerPrice->GetNode().ActiveInHierarchy());
        EXPECT_EQ(ServerSeat(match, winners[i]["playerId"].get<std::string>())["rank"], int(i) + 1);
    }
    // the forced dice bring the player's four pawns home first
    EXPECT_EQ(winners[0]["playerId"], own);
    EXPECT_EQ(ServerSeat(match, own)["tokens"], nlohmann::json::array({57, 57, 57, 57}));

    ASSERT_TRUE(app->RunUntil([&] { return HomeAgain(); }, kHomeSeconds))
        << "the result list did not go home";
    EXPECT_FALSE(results->IsActiveAndEnabled());
}

TEST_F(OnlineMatchE2e, AFourSeatCashTableFromTheListingPaysItsResultIntoTheHomeBalance) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kTimerScale));
    ASSERT_NO_FATAL_FAILURE(StartApp(server->ClientSettings(), "9876510002"));
    auto credited = server->Control("POST", "credit", {{"playerId", own}, {"amount", 100}});
    ASSERT_FALSE(credited.contains("error")) << credited.dump();
    const double before = ServerBalance(*server, own);
    ASSERT_GE(before, 100);
    // the balance poll brings the credit home
    ASSERT_TRUE(app->RunUntil([&] { return HomeBalance() == UtilityManager::DecimalFormat(before); }, 20))
        << "home shows " << HomeBalance() << ", the server " << before;
    AddAutoPlayer();
    Table table;
    ASSERT_NO_FATAL_FAILURE(EnterCashTable("FourPlayers/Face", 4, true, table));
    const double fee = table.fee;
    EXPECT_EQ(Match().currentRoomData.nameSpace, "normal");
    MatchWatch watch(*server, own, {});
    ASSERT_TRUE(watch.Attach());
    LogWatch log;

    // seated as the server seats them, the player in slot 0 with the chosen colour's quarter
    // turned to it, under the table's labels and prizes
    ASSERT_TRUE(app->RunUntil([&] { return watch.Count("GameStarted") > 0; }, 20))
        << "the match did not start";
    const nlohmann::json seated = ServerMatch(*server, watch.BoardId());
    ASSERT_EQ(seated["seats"].size(), 4u);
    for (const auto& seat : seated["seats"])
        EXPECT_NE(Match().GetPlayerFromID(seat["playerId"].get<std::string>()), nullptr) << seat.dump();
    EXPECT_EQ(MySeat().PlayerId, own);
    ASSERT_NE(MySeat().parthighlight, nullptr);
    EXPECT_EQ(MySeat().parthighlight->ColorIndex(), table.colour);
    EXPECT_EQ(MySeat().parthighlight->Position(), 0);
    EXPECT_EQ(Match().txtGameType->GetText(), "4 Players");
    EXPECT_EQ(Match().txtGameTypeGoti->GetText(), "1 Goti");
    EXPECT_EQ(Match().txtwinner->GetText(), UtilityManager::DecimalFormat(table.prize));
    EXPECT_TRUE(Match().txtRunnerUp->GetNode().ActiveInHierarchy()) << "four seats pay two ranks";

    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(watch));
    auto* winner = Root().GetComponentInChildren<WinnerScreen>();
    ASSERT_TRUE(winner->IsActiveAndEnabled()) << "a cash match ends on the winner screen";
    ExpectTheServersBoard(watch);
    ExpectEveryTapTaken(log);
    const nlohmann::json result = watch.Last("GameFinished")["winners"];
    const bool won = result["playerId"] == own;
    EXPECT_EQ(winner->Banner->ActiveSelf(), won);
    EXPECT_EQ(winner->LosePlayer->ActiveSelf(), !won);
    EXPECT_EQ(winner->PlayerName->GetText(), result["playerName"].get<std::string>());
    // what the player wins: the prize the match announced for the rank the server gives
    const int rank = ServerSeat(ServerMatch(*server, watch.BoardId()), own)["rank"].get<int>();
    double prize = 0;
    for (const WinnerPrize& p : Match().AllLudoPlayerInfo.winnerPrizeData)
        if (p.Rank == rank) prize = p.amount;
    if (won) {
        EXPECT_DOUBLE_EQ(prize, result["amount"].get<double>());
    }
    EXPECT_GT(fee, 0);
    EXPECT_TRUE(won) << "the forced dice bring the player's pawn home first";

    ASSERT_TRUE(app->RunUntil([&] { return HomeAgain(); }, kHomeSeconds))
        << "the winner screen did not go home";
    const double after = ServerBalance(*server, own);
    EXPECT_DOUBLE_EQ(after - before, prize - fee) << "rank " << rank << ", fee " << fee;
    EXPECT_TRUE(app->RunUntil([&] { return HomeBalance() == UtilityManager::DecimalFormat(after); }, 20))
        << "home shows " << HomeBalance() << ", the server " << after;
    auto audit = server->Control("GET", "audit");
    EXPECT_EQ(audit["problems"], nlohmann::json::array()) << audit.dump();
}

TEST_F(OnlineMatchE2e, APlayerWhoStopsActingSeesTheMissedTurnsAndIsTakenOutAfterThree) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kIdleTimerScale));
    ASSERT_NO_FATAL_FAILURE(StartApp(server->ClientSettings(), "9876510003"));
    LogWatch log;
    ASSERT_NO_FATAL_FAILURE(EnterComputerMatch());  // and nobody taps from here on
    MatchWatch watch(*server, own, {.shortMatch = false});
    ASSERT_TRUE(watch.Attach());
    skipStepScreen* popup = MySeat().skipStepPopup;
    ASSERT_NE(popup, nullptr);
    auto red = [&] {
        int n = 0;
        for (eng::Image* mark : popup->SkipSteps) n += mark && mark->GetSprite() == popup->red;
        return n;
    };
    for (int missed = 1; missed <= 2; ++missed)
        ASSERT_TRUE(app->RunUntil(
            [&] {
                return watch.OwnCount("skipMove") >= missed && popup->IsActiveAndEnabled() && red() == missed;
            },
            60))
            << "no popup with " << missed << " missed turns; " << watch.OwnCount("skipMove") << " skips, "
            << red() << " red marks";

    ASSERT_TRUE(app->RunUntil([&] { return watch.OwnCount("PlayerLeft") > 0; }, 60)) << "not taken out";
    EXPECT_EQ(watch.OwnCount("skipMove"), 3);
    ASSERT_TRUE(app->RunUntil([&] { return HomeAgain(); }, kHomeSeconds)) << "the match screen stayed";
    EXPECT_TRUE(log.Contains("LeaveRoom Response: ")) << "no \"LeaveRoom\" answered";
    EXPECT_FALSE(watch.Finished()) << "a removed player sees no end screen";
    nlohmann::json seat = ServerSeat(ServerMatch(*server, watch.BoardId()), own);
    EXPECT_EQ(seat["left"], true);
    EXPECT_EQ(seat["skips"], 3);
}

TEST_F(OnlineMatchE2e, ACutConnectionComesBackToTheBoardTheServerHasAndTheMatchGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kTimerScale));
    DelayProxy proxy({.targetPort = server->Port()});
    ASSERT_EQ(proxy.Error(), "");
    ASSERT_NO_FATAL_FAILURE(StartApp(ThroughProxy(proxy), "9876510004"));
    AddAutoPlayer();
    Table table;
    ASSERT_NO_FATAL_FAILURE(EnterCashTable("TwoPlayers/Face", 2, false, table));
    // the computer player gets sixes, so its pawns stand about the board too
    MatchWatch watch(*server, own, {.othersDie = 6});
    ASSERT_TRUE(watch.Attach());
    // a few moves in, the player rolls once more and holds still with its pawns on offer: the
    // cut comes then, and the link stays down until the server has played on without the app
    // (the player's move run out and made for it)
    ASSERT_TRUE(app->RunUntil([&] { return watch.OwnCount("playerActionDetails") >= 3; }, 60)) << "no moves";
    const int rolls = watch.OwnCount("rollDiceDetails");
    ASSERT_TRUE(app->RunUntil([&] { return watch.OwnCount("rollDiceDetails") > rolls; }, 30)) << "no roll";
    autoNode->SetActive(false);
    ASSERT_FALSE(watch.Finished());
    ASSERT_TRUE(app->RunUntil([&] { return OwnPawnOffered(); }, 5)) << "no pawn offered after the roll";
    LogWatch log;
    const int connections = proxy.ConnectionsAccepted();
    const nlohmann::json atCut = ServerMatch(*server, watch.BoardId());
    const int listsAtCut = watch.Count("playerInfoList");
    ASSERT_TRUE(proxy.SetAccepting(false));
    proxy.Cut();
    ASSERT_TRUE(app->RunUntil(
        [&] {
            nlohmann::json now = ServerMatch(*server, watch.BoardId());
            return ServerSeat(now, own)["skips"] == 1 && now["seats"] != atCut["seats"];
        },
        40))
        << "the server did not play on";
    ASSERT_TRUE(proxy.SetAccepting(true));
    ASSERT_TRUE(app->RunUntil([&] { return log.Contains("ReconnectGame Response: "); }, 30))
        << "no re-attach to the match";
    EXPECT_GT(proxy.ConnectionsAccepted(), connections);
    auto answered = [&](const char* prefix) {
        for (const std::string& line : log.Texts())
            if (line.rfind(prefix, 0) == 0) return line.find("\"success\"") != std::string::npos;
        return false;
    };
    EXPECT_TRUE(answered("GetReconnect  : ")) << "\"ReconnectPlayer\" was not answered with success";
    EXPECT_TRUE(answered("ReconnectGame Response: ")) << "\"ReconnectGame\" was not answered with success";
    watch.Resync();
    ASSERT_TRUE(MatchShown());

    // the server's player list brings the board up to date (and switches every die off), the
    // turn timer gives the player its die back; on the player's turn nothing moves until the
    // player rolls: the board must be the server's
    DiceController* die = MySeat().die;
    ASSERT_TRUE(app->RunUntil(
        [&] {
            return watch.Count("playerInfoList") > listsAtCut && die->button->interactable &&
                   !AnyPawnMoving();
        },
        30))
        << "the player's turn did not come back";
    nlohmann::json match = ServerMatch(*server, watch.BoardId());
    ASSERT_EQ(match["phase"], "playing");
    EXPECT_EQ(BoardAgainstServer(match), "");
    EXPECT_FALSE(OwnPawnOffered()) << "the offer of the move the server made meanwhile is still up";

    autoNode->SetActive(true);
    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(watch));
    ExpectTheServersBoard(watch);
    ASSERT_TRUE(app->RunUntil([&] { return HomeAgain(); }, kHomeSeconds));
}

TEST_F(OnlineMatchE2e, OverASlowMobileLinkAPlayerWhoActsAtOnceLosesNoTurn) {
    ASSERT_NO_FATAL_FAILURE(StartServer(kTimerScale));
    DelayProxy proxy({.targetPort = server->Port(), .delaySeconds = 0.15, .jitterSeconds = 0.05});
    ASSERT_EQ(proxy.Error(), "");
    ASSERT_NO_FATAL_FAILURE(StartApp(ThroughProxy(proxy), "9876510005"));
    AddAutoPlayer();
    Table table;
    ASSERT_NO_FATAL_FAILURE(EnterCashTable("TwoPlayers/Face", 2, false, table));
    MatchWatch watch(*server, own, {});
    ASSERT_TRUE(watch.Attach());
    LogWatch log;

    ASSERT_NO_FATAL_FAILURE(PlayToTheEnd(watch));
    ExpectTheServersBoard(watch);
    EXPECT_GT(watch.OwnCount("rollDiceDetails"), 5);
    EXPECT_EQ(watch.OwnCount("skipMove"), 0) << "the player lost a turn to the link";
    nlohmann::json seat = ServerSeat(ServerMatch(*server, watch.BoardId()), own);
    EXPECT_EQ(seat["skips"], 0);
    // nor tapped a roll or a move that the lag had made stale
    ExpectEveryTapTaken(log);
    EXPECT_EQ(seat["rank"], 1);
    ASSERT_TRUE(app->RunUntil([&] { return HomeAgain(); }, kHomeSeconds));
}
