#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "lobby/HomeScreen.h"
#include "shell/AssetOfGame.h"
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
    };
}

}  // namespace qirova
