#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Toggle.h"
#include "lobby/HomeScreen.h"
#include "lobby/PlayWithComputer.h"
#include "lobby/searchingPanel.h"
#include "shell/AssetOfGame.h"
#include "shell/GameStaticData.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

void SignIn(AppScene& a, const std::string& username, double balance, bool wallet, int avatar) {
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = username;
    user.playerId = "P-1001";
    user.totalBalance = balance;
    user.isWalletEnable = wallet;
    user.avatar = avatar;
    user.refferal_code = "QIR1001";
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
    ui.SetProfilePic(avatar);
}

HomeScreen* OpenHome(AppScene& a) {
    HomeScreen* home = a.Registry().homeScreen;
    MyExtension::Open(home);
    return home;
}

// A search at a table of `seats`, with the server's "startTimer" a second later when given.
void OpenSearch(AppScene& a, int seats, const std::string& colour, const std::string& startTimer = {}) {
    SignIn(a, "Rahul Sharma", 1250.5, true, 2);
    GameStaticData::playerCount = seats;
    UIManager& ui = a.Registry();
    if (ui.calls.openSearchAndJoin) ui.calls.openSearchAndJoin("T-2041", colour);
    searchingPanel* search = ui.PlayerSearchPanel;
    if (search && !startTimer.empty())
        search->Invoke([search, startTimer] { search->ResponseOfstartTimer(startTimer); }, 1.0);
}

std::string StartTimer(int seconds, const std::string& joiners) {
    return R"(["startTimer",{"tableId":"T-2041","timer":)" + std::to_string(seconds) + R"(,"joiners":[)" +
           joiners + "]}]";
}

const char* const kMe =
    R"({"playerName":"Rahul Sharma","id":"P-1001","avatar":2,"profilePic":"default.png"})";
const char* const kAsha = R"({"playerName":"Asha","id":"P-7","avatar":5,"profilePic":"default.png"})";
const char* const kVikram = R"({"playerName":"Vikram Singh","id":"P-8","avatar":7,"profilePic":""})";
const char* const kMeera = R"({"playerName":"Meera","id":"P-9","avatar":3,"profilePic":"default.png"})";

}  // namespace

std::vector<GalleryEntry> LobbyGallery() {
    return {
        {"homeScreen", "wallet user with counts",
         [](AppScene& a) {
             SignIn(a, "Rahul Sharma", 1250.5, true, 2);
             if (HomeScreen* home = OpenHome(a)) {
                 home->SetTwoPlayersValue(128);
                 home->SetThreePlayersValue(46);
                 home->SetFourPlayersValue(212);
                 home->SetTotalplayers(1386);
             }
         }},
        {"homeScreen", "no wallet and nobody online",
         [](AppScene& a) {
             SignIn(a, "Priyadarshini", 0, false, 5);
             OpenHome(a);
         }},
        {"homeScreen", "running game question",
         [](AppScene& a) {
             SignIn(a, "Asha", 87, true, 1);
             if (HomeScreen* home = OpenHome(a)) {
                 home->SetTwoPlayersValue(12);
                 home->SetTotalplayers(40);
                 home->ResponseOfcheckRunningGame(
                     R"([{"status":"success","message":"","result":{"gameType":"4 Player game","gamestart":)"
                     R"({"gameStarted":true,"selectedGoti":"red","playerCount":4,"tableId":"T-7","boardId":"B-77",)"
                     R"("tournamentId":"","uniqueId":"U-3","nameSpace":"normal"}}}])");
             }
         }},
        {"PlayerSearchPanel", "two seats spinning", [](AppScene& a) { OpenSearch(a, 2, "red"); }},
        {"PlayerSearchPanel", "three seats spinning",
         [](AppScene& a) { OpenSearch(a, 3, "blue", StartTimer(58, kMe)); }},
        {"PlayerSearchPanel", "four seats one found",
         [](AppScene& a) { OpenSearch(a, 4, "yellow", StartTimer(47, std::string(kMe) + "," + kAsha)); }},
        {"PlayerSearchPanel", "two seats opponent found",
         [](AppScene& a) { OpenSearch(a, 2, "green", StartTimer(12, std::string(kVikram) + "," + kMe)); }},
        {"PlayerSearchPanel", "four seats opponents found",
         [](AppScene& a) {
             OpenSearch(a, 4, "red",
                        StartTimer(3, std::string(kAsha) + "," + kMe + "," + kVikram + "," + kMeera));
         }},
        {"playWithComputer", "two players red",
         [](AppScene& a) {
             SignIn(a, "Rahul Sharma", 1250.5, true, 2);
             MyExtension::Open(a.Registry().playWithComputer);
         }},
        {"playWithComputer", "four players blue",
         [](AppScene& a) {
             SignIn(a, "Rahul Sharma", 1250.5, true, 2);
             PlayWithComputer* panel = a.Registry().playWithComputer;
             MyExtension::Open(panel);
             if (panel && panel->fourPlayerToggle) panel->fourPlayerToggle->SetIsOn(true);
             if (panel && panel->blueToggle) panel->blueToggle->SetIsOn(true);
         }},
    };
}

}  // namespace qirova
