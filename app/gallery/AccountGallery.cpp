/*
 * Opens the sign-in, registration and OTP screens with sample input. An entry's function takes its
 * screen from the registry only when it runs, so building the list touches no screen. Fields are
 * filled after opening, so that opening cannot overwrite the sample text.
 */
#include "account/LoginScreen.h"
#include "account/OTP.h"
#include "account/RegisterPanel.h"
#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/InputField.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

std::vector<GalleryEntry> AccountGallery() {
    return {
        {"loginScreen", "empty", [](AppScene& a) { MyExtension::Open(a.Registry().loginScreen); }},
        {"loginScreen", "number typed",
         [](AppScene& a) {
             LoginScreen* login = a.Registry().loginScreen;
             MyExtension::Open(login);
             login->inPhoneNumber->SetText("9876543210");
         }},
        {"registerPanel", "normal",
         [](AppScene& a) {
             RegisterPanel* panel = a.Registry().registerPanel;
             panel->OpenRegisterPanel("9876543210");
             panel->inNormName->SetText("Asha Verma");
             panel->inNormEmail->SetText("asha.verma@example.in");
         }},
        {"registerPanel", "social",
         [](AppScene& a) {
             RegisterPanel* panel = a.Registry().registerPanel;
             panel->OpenSocialRegisterPanel("asha.verma@gmail.com", "google-user-1", "Asha Verma");
             // Five digits, unlike the full ten above: the field is shown partly filled.
             panel->inPhoneNumber->SetText("98765");
         }},
        {"OTPScreen", "counting down",
         [](AppScene& a) {
             UIManager& ui = a.Registry();
             // The player is saved before the screen opens, so that the number is there for
             // whatever reads it while opening.
             if (ui.assetOfGame) {
                 PlayerDetails user;
                 user.playerId = "player-1";
                 user.phno = "9876543210";
                 ui.assetOfGame->SavedLoginData = user;
             }
             MyExtension::Open(ui.OTPScreen);
             ui.OTPScreen->inputOTP->SetText("12");
         }},
    };
}

}  // namespace qirova
