// A hostile server's answers to the screens that list players and past games: the leaderboard's
// winners and referral months, the profile's statistics and the game histories it opens, the
// earnings report and the referral list. The screen is opened as the player opens it, it sends
// its request, and the input answers it. Input: see fuzzapp::PlayScenario.
#include "account/PlayerProfile.h"
#include "account/ReportScreen.h"
#include "fuzz/app/FuzzApp.h"
#include "shell/MyExtension.h"
#include "standings/LeaderBoard.h"
#include "standings/WinnerPanel.h"
#include "wallet/ReferAndEarn.h"

using namespace fuzzapp;
using qirova::AppScene;
using qirova::MyExtension;
using qirova::UIManager;

namespace {

void Winners(AppScene& app, UIManager& ui) {
    if (!ui.leaderBoard) return;
    MyExtension::Open(ui.leaderBoard);
    Settle(app);
    for (int period : {1, 2}) {  // weekly, monthly
        if (ui.leaderBoard->winnerPanel) ui.leaderBoard->winnerPanel->ResetSelectedgameButtons(period);
        Settle(app);
    }
}

void ReferralMonths(AppScene& app, UIManager& ui) {
    if (!ui.leaderBoard) return;
    MyExtension::Open(ui.leaderBoard);
    ui.leaderBoard->ResetSelectedgameButtons(1);
    Settle(app);
    ui.leaderBoard->OpenLastMonthWinner();
    Settle(app);
    ui.leaderBoard->OpenCurrentMonthLIst();
    Settle(app);
}

// The profile's statistics, then each game history it opens with the rows of its own answer.
void Profile(AppScene& app, UIManager& ui) {
    if (!ui.profileScreen) return;
    ui.profileScreen->CallEvent();
    Settle(app);
    ui.profileScreen->Open2PlayerWinningResult();
    Settle(app);
    ui.profileScreen->Open4PlayerWinningResult();
    Settle(app);
    ui.profileScreen->OpenTournamentWins();
    Settle(app);
}

void Report(AppScene& app, UIManager& ui) {
    if (!ui.ReportPanel) return;
    MyExtension::Open(ui.ReportPanel);
    Settle(app);
    for (int period : {1, 2, 0}) {
        ui.ReportPanel->OnSelectFilter(period);
        Settle(app);
    }
}

void Referrals(AppScene& app, UIManager& ui) {
    if (!ui.referAndEarn) return;
    MyExtension::Open(ui.referAndEarn);
    Settle(app);
    MyExtension::Close(ui.referAndEarn);
    Run(app, 2);
    MyExtension::Open(ui.referAndEarn);  // asks again and compares with the rows it kept
    Settle(app);
}

}  // namespace

const std::vector<Scenario> fuzzapp::kAnswerScenarios = {
    {"winners", {"LeaderBoard"}, Winners},
    {"referral months", {"LeaderBoard"}, ReferralMonths},
    {"profile and game history", {"PlayerProfileInfo", "GetGameDetails"}, Profile},
    {"report", {"GetGameDetails"}, Report},
    {"referrals", {"GetGameDetails"}, Referrals},
};
