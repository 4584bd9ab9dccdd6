#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Node.h"
#include "match/MatchEndRecords.h"
#include "match/StartGameTimer.h"
#include "match/WinnerScreen.h"
#include "match/botsGameFinishScreen.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

// ---- the end screens and timers ----

void SignInForMatchEnd(AppScene& a, bool wallet) {
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = "Rahul Sharma";
    user.playerId = "P-1001";
    user.isWalletEnable = wallet;
    user.refferal_code = "QIR1001";
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
}

template <class T>
T* EndScreen(AppScene& a, const char* node) {
    eng::Node* n = a.Registry().screenRoot ? a.Registry().screenRoot->Find(node) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
}

Winners Finisher(const char* id, const char* name, const char* mobile, double amount, int rank,
                 int commission) {
    Winners w;
    w.playerId = id;
    w.playerName = name;
    w.mobile = mobile;
    w.amount = amount;
    w.rank = rank;
    w.commission = commission;
    return w;
}

PlayerGameWinBots Results(bool tournament) {
    PlayerGameWinBots r;
    r.boardId = "B-77";
    r.isTournament = tournament;
    r.winners = {Finisher("P-1001", "Rahul Sharma", "98XXXXXX21", 160, 1, 0),
                 Finisher("BOT-2", "Meera", "", 60, 2, 0), Finisher("BOT-3", "Kabir Singh", "", 25.5, 3, 0),
                 Finisher("BOT-4", "Asha", "", 0, 4, 0)};
    return r;
}

}  // namespace

std::vector<GalleryEntry> MatchGallery() {
    std::vector<GalleryEntry> entries;
    // ---- the end screens and timers ----
    std::vector<GalleryEntry> end = {
        {"WinnerScreen", "own win",
         [](AppScene& a) {
             SignInForMatchEnd(a, true);
             if (auto* s = EndScreen<WinnerScreen>(a, "WinnerScreen"))
                 s->SetData(Finisher("P-1001", "Rahul Sharma", "98XXXXXX21", 45, 1, 5));
         },
         1.0},
        {"WinnerScreen", "lost",
         [](AppScene& a) {
             SignInForMatchEnd(a, false);
             if (auto* s = EndScreen<WinnerScreen>(a, "WinnerScreen"))
                 s->SetData(Finisher("P-2002", "Priyadarshini Venkataraman", "97XXXXXX08", 1250.5, 1, 12));
         },
         1.0},
        {"botsGameFinishScreen", "normal",
         [](AppScene& a) {
             SignInForMatchEnd(a, true);
             if (auto* s = EndScreen<botsGameFinishScreen>(a, "ResultList")) s->SetData(Results(false));
         },
         1.0},
        {"botsGameFinishScreen", "tournament",
         [](AppScene& a) {
             SignInForMatchEnd(a, true);
             if (auto* s = EndScreen<botsGameFinishScreen>(a, "ResultList")) s->SetData(Results(true));
         },
         1.0},
        {"WaitForGameScreen", "join soon",
         [](AppScene& a) {
             if (a.Registry().calls.openWaitForGame)
                 a.Registry().calls.openWaitForGame(StartGameTimer::kJoinSoonText);
         }},
        {"WaitForGameScreen", "countdown",
         [](AppScene& a) {
             UIManager& ui = a.Registry();
             if (ui.calls.openWaitForGame) ui.calls.openWaitForGame(StartGameTimer::kJoinSoonText);
             if (auto* s = EndScreen<StartGameTimer>(a, "StartGameTimer"))
                 s->ResponseOfstartTimer(R"(["startTimer",{"tableId":"T-7","timer":7,"joiners":[]}])");
         }},
        {"TournamentTimerScreen", "thirty seconds",
         [](AppScene& a) {
             if (a.Registry().calls.setTimerforTournament)
                 a.Registry().calls.setTimerforTournament(R"({"tableId":"T-9","timer":30,"joiners":[]})");
         }},
    };
    for (auto& e : end) entries.push_back(std::move(e));
    return entries;
}

}  // namespace qirova
