/*
 * Runs the settings screen through the UIManager registry, which is looked up afresh instead of
 * being kept. SetData copies the stored preferences onto the two marks and then opens the screen,
 * and a tap on a switch goes through Toggle, which changes the store first and the mark after it.
 * Sharing runs as two sequences, one holding a flag in the registry for a short window and one
 * calling the share sheet. Logout shuts the session down step by step and ends on the sign-in
 * screen.
 */
#include "shell/flow/Settings.h"

#include <cmath>

#include "engine/Node.h"
#include "platform/interfaces/GoogleSignIn.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

UIManager* Settings::Ui() const {
    return UIManager::instance;
}

// The result can differ between calls, because the outside host counts only while it is active. A
// sequence must therefore be stopped on the component that started it, not on a new Host().
eng::Component* Settings::Host() {
    return sequenceHost && sequenceHost->IsActiveAndEnabled() ? sequenceHost : this;
}

void Settings::SetData() {
    UIManager* ui = Ui();
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (!prefs) Log::Warning("Settings: no preference store; both switches show off");
    // a key the sound manager has not created yet reads as off here
    if (SoundButton) SoundButton->SetActive(prefs && prefs->GetInt("Sound", 0) != 0);
    if (VibrationButton) VibrationButton->SetActive(prefs && prefs->GetInt("Vibration", 0) != 0);
    MyExtension::Open(this);
}

void Settings::OnEnable() {
    RefreshButtonPreventionFunction();
}

void Settings::RefreshButtonPreventionFunction() {
    UIManager* ui = Ui();
    // Without a registry or login data this is false, so the share button stays closed until a
    // wallet user is known.
    const bool wallet = ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData &&
                        ui->assetOfGame->SavedLoginData->isWalletEnable;
    MyExtension::Open(shareButton);
    if (!wallet) MyExtension::Close(shareButton);
}

void Settings::Toggle(const char* key, eng::Node* mark, const char* logPrefix) {
    UIManager* ui = Ui();
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (!prefs) {
        Log::Warning(std::string("Settings: no preference store; \"") + key + "\" unchanged");
        return;
    }
    // Only a stored 1 counts as on here: 1 becomes 0, while 0, a missing key or another number
    // becomes 1.
    const int value = prefs->GetInt(key, 0) == 1 ? 0 : 1;
    prefs->SetInt(key, value);
    Log::Debug(logPrefix + std::to_string(value));
    if (mark) mark->SetActive(value != 0);
}

void Settings::SoundButtonTap() {
    Toggle("Sound", SoundButton, "Sound = >");
    // sources silenced while sound was off must be audible again when it comes back
    UIManager* ui = Ui();
    // Comes after Toggle so that the new value is already stored when the volumes are refreshed.
    if (ui && ui->soundManager) ui->soundManager->RefreshVolumes();
}

void Settings::VibrationButtonTap() {
    Toggle("Vibration", VibrationButton, "Vibration = >");
}

// ---- share ----

void Settings::ShareButtonTap() {
    Host()->StartSequence(TakeSSAndShare());
}

// Holds isUploadImage true for kShareWindowSeconds. The registry is looked up again after the wait
// because it may have gone in the meantime.
eng::Sequence Settings::stopFalse() {
    if (UIManager* ui = Ui()) ui->isUploadImage = true;
    co_await eng::Wait{kShareWindowSeconds};
    if (UIManager* ui = Ui()) ui->isUploadImage = false;
}

// Without login data the text is still built, with an empty code and 0%; without a UtilityManager
// the link is empty.
std::string Settings::ShareMessage() const {
    UIManager* ui = Ui();
    std::string code;
    int refer = 0;
    if (ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData) {
        code = ui->assetOfGame->SavedLoginData->refferal_code;
        refer = ui->assetOfGame->SavedLoginData->refer;
    }
    const std::string link = UtilityManager::Instance ? UtilityManager::Instance->GetAppStoreLink() : "";
    return "Dear Friend, Use My Code " + code +
           "  & Get 10 Joining Bonus For Real Game Play, Download Qirova Mobile App Click On Link - " + link +
           " Reffer & Earn " + std::to_string(refer) + "% Life Time Commission On Game Played.";
}

eng::Sequence Settings::TakeSSAndShare() {
    eng::Component* host = Host();
    // An older timer would lower the flag too early. With a second tap 1.5 s after the first, it
    // would end the new window after 0.5 s; stopping it gives the second share its full 2 s.
    if (shareWindowOwner) shareWindowOwner->StopSequence(shareWindow);
    shareWindowOwner = host;
    shareWindow = host->StartSequence(stopFalse());
    // The registry and its services are read only after this wait. Despite the method's name no
    // picture is taken: only text goes to the share sheet.
    co_await eng::EndOfFrame{};
    UIManager* ui = Ui();
    if (!ui || !ui->services.system) {
        Log::Warning("Settings: no share sheet here");
        co_return;
    }
    const std::string subject = ui->services.settings ? ui->services.settings->productName : "";
    ui->services.system->ShareText(subject, ShareMessage());
}

// ---- pages ----

void Settings::OpenGameRules() {
    UIManager* ui = Ui();
    if (ui && ui->gameRules)
        ui->OpenSlot(ui->gameRules);
    else
        Log::Warning("Settings: no rules page");
}

void Settings::OpenPrivacyPolicy() {
    UIManager* ui = Ui();
    // The page is checked before anything closes, so a missing page leaves the settings and the
    // home screen as they were.
    if (!ui || !ui->policy) {
        Log::Warning("Settings: no privacy page");
        return;
    }
    MyExtension::Close(this);
    ui->HideHomeScreen();
    ui->OpenSlot(ui->policy);
}

void Settings::OpenTNC() {
    UIManager* ui = Ui();
    if (!ui || !ui->tnc) {
        Log::Warning("Settings: no terms page");
        return;
    }
    MyExtension::Close(this);
    ui->HideHomeScreen();
    ui->OpenSlot(ui->tnc);
}

void Settings::ClosePanel() {
    if (UIManager* ui = Ui()) ui->ShowHomeScreen();
    MyExtension::Close(this);
}

// ---- logout ----

void Settings::Logout() {
    UIManager* ui = Ui();
    MyExtension::Close(this);
    if (!ui) return;
    // Must come before the sign-in screen opens: a post-sign-in sequence still waiting for
    // pictures would later call ShowHomeScreen on top of it.
    ui->StopSignedInSequences();
    Game::Lobby::CloseConnection();
    ui->HideHomeScreen();
    Game::Lobby::ConnectToSocket();
    ui->SetProfilePic(0);
    platform::PreferenceStore* prefs = ui->services.prefs;
    if (prefs)
        prefs->DeleteKey("player_number");
    else
        Log::Warning("Logout: no preference store; the sign-in markers stay");
    if (ui->loginScreen)
        ui->OpenSlot(ui->loginScreen);
    else
        Log::Warning("Logout: no sign-in screen to open");
    // SplashScreen::AutoLogin needs both this marker and player_number, so either one missing is
    // enough to lead to the sign-in screen at the next start.
    if (prefs) prefs->SetInt("user_login", 0);

    platform::GoogleAccountSignIn* google = ui->services.google;
    if (google) google->SignOut();
    const bool gmail =
        ui->assetOfGame && ui->assetOfGame->SavedLoginData && ui->assetOfGame->SavedLoginData->isGmailLogin;
    if (gmail) {
        if (ui->calls.signOutGoogle)
            ui->calls.signOutGoogle();
        else
            Log::Debug("Logout: no sign-in screen to sign out of Google");
        if (google) google->SignOut();
    }
    if (ui->assetOfGame && ui->assetOfGame->SavedLoginData) ui->assetOfGame->SavedLoginData->name.clear();
}

}  // namespace qirova
