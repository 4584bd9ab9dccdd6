/*
 * Stages the splash screen and the settings screen. The splash entries open the screen and, for
 * maintenance, hand it a server answer; the settings entries save a sample login and then have the
 * screen fill itself.
 */
#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "shell/flow/Settings.h"
#include "shell/flow/SplashScreen.h"

namespace qirova {

namespace {

// Does nothing without an assetOfGame. Otherwise the whole login is replaced, and only the wallet
// flag differs between the two settings entries.
void SignIn(AppScene& a, bool wallet) {
    UIManager& ui = a.Registry();
    if (!ui.assetOfGame) return;
    PlayerDetails user;
    user.name = "Asha";
    user.phno = "9876543210";
    user.refferal_code = "ASHA2024";
    user.refer = 5;
    user.isWalletEnable = wallet;
    ui.assetOfGame->SavedLoginData = user;
}

}  // namespace

std::vector<GalleryEntry> ShellFlowGallery() {
    return {
        // looked at before the 2.5 s wait hands over to the sign-in screen
        {"splashScreen", "loading", [](AppScene& a) { MyExtension::Open(a.Registry().splashScreen); }, 1.0},
        {"splashScreen", "maintenance message",
         [](AppScene& a) {
             UIManager& ui = a.Registry();
             // Opened before the answer is delivered, so the maintenance text lands on a splash
             // that is already showing.
             MyExtension::Open(ui.splashScreen);
             ui.splashScreen->ResponseOfcheckMobileNumberSocket(
                 R"([{"status":"maintenance","message":"The server is under maintenance. Please come back in 30 minutes.","result":{}}])");
             // the text stays on the splash after the popup is dismissed
             if (ui.messagePanel) ui.messagePanel->Hide();
         }},
        {"settings", "wallet user",
         [](AppScene& a) {
             // The login must be saved before SetData, which takes no arguments and so depends on
             // stored state.
             SignIn(a, true);
             a.Registry().settings->SetData();
         }},
        {"settings", "non-wallet user",
         [](AppScene& a) {
             SignIn(a, false);
             a.Registry().settings->SetData();
         }},
    };
}

}  // namespace qirova
