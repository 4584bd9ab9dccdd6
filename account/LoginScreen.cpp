/*
 * Runs the phone and Google sign-in and decides which screen comes next. A phone number goes
 * straight to checkMobileNumberSocket; Google passes through OnGmailLogin, the account sign-in and
 * the identity service first, and then sends the same request with the social flag. Both answers
 * meet in HandleSignInAnswer, which signs the player in, shows a start-up verdict or opens
 * registration, the one-time-password screen or the login screen again. Waits and callbacks may
 * end after the scene has changed, so the registry is looked up anew and request callbacks check
 * the life token before touching the screen.
 */
#include "account/LoginScreen.h"

#include "account/OTP.h"
#include "account/RegisterPanel.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {
constexpr const char* kForceUpdate = "forceUpdate";
}

UIManager* LoginScreen::Ui() const {
    return UIManager::instance;
}

void LoginScreen::Awake() {
    UIManager* ui = Ui();
    if (ui && ui->services.settings) webClientId = ui->services.settings->identity.clientId;
    SetupLoginButtons();
}

void LoginScreen::OnEnable() {
    if (inPhoneNumber) inPhoneNumber->SetText("");
    // Runs at each enabling, not once: the loader shows for two waits of 1 while the Google
    // services are looked up.
    StartSequence(GmailAuthCheck(1));
}

void LoginScreen::OnDestroy() {
    // The requests hold weak copies of this token; dropping it makes their late answers return
    // before they use the destroyed screen.
    life.reset();
}

void LoginScreen::ShowMessage(const std::string& text) {
    if (UIManager* ui = Ui(); ui && ui->messagePanel)
        ui->messagePanel->DisplayMessage(text);
    else
        Log::Warning("LoginScreen: no message popup for: " + text);
}

eng::Sequence LoginScreen::GmailAuthCheck(double delay) {
    UIManager* ui = Ui();
    if (ui) ui->OpenLoader(true, "");
    co_await eng::Wait{delay};
    configuration = GoogleSignInConfiguration{};
    configuration.WebClientId = webClientId;
    // Fetched again because the registry may have been replaced during the wait; the pointer from
    // before it may be stale.
    ui = Ui();
    platform::GoogleAccountSignIn* google = ui ? ui->services.google : nullptr;
    if (google && google->CheckDependencies() && ui->services.identity) {
        auth = ui->services.identity;
    } else {
        auth = nullptr;
        Log::Error("Could not resolve all Google sign-in dependencies: " +
                   std::string(!google                  ? "no account sign-in"
                               : !ui->services.identity ? "no identity service"
                                                        : "check failed"));
    }
    co_await eng::Wait{delay};
    if ((ui = Ui())) ui->OpenLoader(false, "");
}

// ---- phone sign-in ----

void LoginScreen::OnNumberEditingComplete(const std::string& s) {
    if (IsActiveAndEnabled()) lastEndEditTime = GetScene().Time();
    CallcheckMobileNumberSocket(s);
}

void LoginScreen::ContinueButtonTap() {
    // a tap that took the focus off the input has already sent it
    if (IsActiveAndEnabled() && lastEndEditTime == GetScene().Time()) return;
    // Reached when the tap came at another scene time than the end of the edit: an edit and a tap
    // both at 12.5 send once, while a tap at 12.6 sends the unchanged number again.
    if (inPhoneNumber) CallcheckMobileNumberSocket(inPhoneNumber->GetText());
}

void LoginScreen::OnNumberAddComplete(const std::string& s) {
    MyExtension::Open(this);
    // Set after Open, because enabling the screen runs OnEnable, which empties the input.
    if (inPhoneNumber) inPhoneNumber->SetText(s);
    Invoke([this] { callautomobileLogin(); }, 1.1);
}

void LoginScreen::callautomobileLogin() {
    if (inPhoneNumber) CallcheckMobileNumberSocket(inPhoneNumber->GetText());
}

void LoginScreen::CallcheckMobileNumberSocket(const std::string& phone) {
    // The one length check for typed, filled-in and stored numbers; a shorter text sends nothing
    // and shows no message.
    if (SignInSteps::Length(phone) < PhoneNumberLength) return;
    UIManager* ui = Ui();
    if (!ui || !ui->socketManager) {
        Log::Warning("CallcheckMobileNumberSocket: no request service; nothing sent");
        return;
    }
    // Kept for HandelFailedResponse, which passes it to the registration panel when the answer
    // carries no name.
    strPhone = phone;
    // While the splash screen covers the start-up, no loader is opened over it.
    if (!ui->IsSlotShown(ui->splashScreen)) ui->OpenLoader(true, "");
    std::weak_ptr<int> alive = life;
    ui->socketManager->checkMobileNumberSocket(
        "", phone, "", "", "", false,
        SignInSteps::AwaitBehindLoader(*ui, [this, alive](const std::string& packet) {
            if (!alive.expired()) ResponseOfcheckMobileNumberSocket(packet);
        }));
}

void LoginScreen::AutoLogin() {
    UIManager* ui = Ui();
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (prefs && prefs->HasKey("player_number"))
        CallcheckMobileNumberSocket(prefs->GetString("player_number"));
    else
        MyExtension::Open(this);
}

// Returns true when the answer was a maintenance or forced-update notice and is fully dealt with,
// so the caller must stop there. The registry must exist, which HandleSignInAnswer has checked.
bool LoginScreen::HandleStartUpVerdict(const SignInAnswer& answer) {
    UIManager* ui = Ui();
    if (answer.status == EventStatus::STATUS_MAINTENANCE) {
        ui->OpenLoader(false, "");
        ShowMessage(answer.message);
        return true;
    }
    if (answer.status == kForceUpdate) {
        ui->OpenLoader(false, "");
        if (!ui->messagePanel) {
            Log::Warning("forceUpdate: no message popup for: " + answer.message);
            return true;
        }
        ui->messagePanel->DisplayMessage(answer.message, [] {
            UIManager* ui = UIManager::instance;
            std::string link = UtilityManager::Instance ? UtilityManager::Instance->GetAppStoreLink() : "";
            if (ui && ui->services.system && !link.empty())
                ui->services.system->OpenUrl(link);
            else
                Log::Warning("forceUpdate: no store page to open");
        });
        return true;
    }
    return false;
}

void LoginScreen::ResponseOfcheckMobileNumberSocket(const std::string& packet) {
    Log::Debug("checkMobileNumberSocket Response: " + packet);
    HandleSignInAnswer(packet, "ResponseOfcheckMobileNumberSocket", false);
}

// The phone and Google answers differ only in which statuses are failures and who handles them.
void LoginScreen::HandleSignInAnswer(const std::string& packet, const char* where, bool social) {
    UIManager* ui = Ui();
    if (!ui) return;
    SignInAnswer answer = SignInSteps::Read(packet, where);
    if (!answer.readable) {
        ui->OpenLoader(false, "");
        return;
    }
    // STATUS_SOCIALFAIL is a failure just for a Google answer; in a phone answer it falls through
    // to the checks below.
    const bool failed = answer.status == EventStatus::STATUS_FAIL ||
                        (social && answer.status == EventStatus::STATUS_SOCIALFAIL);
    if (failed) {
        ui->OpenLoader(false, "");
        if (social)
            socialHandelFailedResponse(answer);
        else
            HandelFailedResponse(answer);
    } else if (HandleStartUpVerdict(answer)) {
    } else if (!answer.hasResult) {
        Log::Warning(std::string(where) + ": \"" + answer.status + "\" without a user record; not signed in");
        ui->OpenLoader(false, "");
    } else {
        SignInSteps::SignIn(*ui, answer.result);
    }
    // Kept after every readable answer, failed ones included; an unreadable packet returned above
    // and leaves the earlier value.
    response = answer.result;
}

void LoginScreen::HandelFailedResponse(const std::string& packet) {
    UIManager* ui = Ui();
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    // This overload is reached from outside through the registry's callback, perhaps with no
    // number entered on this screen, so a stored one takes the place of strPhone.
    if (prefs && prefs->HasKey("player_number")) strPhone = prefs->GetString("player_number");
    SignInAnswer answer = SignInSteps::Read(packet, "HandelFailedResponse");
    if (!answer.readable) return;
    HandelFailedResponse(answer);
}

void LoginScreen::HandelFailedResponse(const SignInAnswer& answer) {
    Log::Debug("Login Failed");
    UIManager* ui = Ui();
    if (!ui) return;
    // Closed for all three outcomes; only the last one, a named and verified account, opens it
    // again. Without a name the player goes to registration, with a name but unverified to the
    // one-time-password screen.
    MyExtension::Close(this);
    const PlayerDetails& result = answer.result;
    if (!result.nameGiven) {
        if (ui->registerPanel)
            ui->registerPanel->OpenRegisterPanel(strPhone);
        else
            Log::Warning("HandelFailedResponse: no registration panel");
        ui->CloseSlot(ui->splashScreen);
    } else if (!result.isVerified) {
        ShowMessage(answer.message);
        if (ui->assetOfGame) ui->assetOfGame->SavedLoginData = result;
        MyExtension::Open(ui->OTPScreen);
        ui->CloseSlot(ui->splashScreen);
    } else {
        ShowMessage(answer.message);
        ui->CloseSlot(ui->splashScreen);
        MyExtension::Open(this);
        OnSignOut();
    }
}

// ---- Google sign-in ----

void LoginScreen::OnGmailLogin() {
    if (UIManager* ui = Ui()) ui->OpenLoader(true, "");
    // First of two delays: 1 here and 2 in SignInWithGoogle, so OnSignIn runs about 3 after this
    // call, with the loader opened at the start.
    Invoke([this] { SignInWithGoogle(); }, 1);
}

void LoginScreen::SignInWithGoogle() {
    // Cleared again by CancelGoogleSignIn and by each outcome in OnAuthenticationFinished; a new
    // way out of the sign-in has to do the same.
    if (UIManager* ui = Ui()) ui->isUploadImage = true;
    Invoke([this] { OnSignIn(); }, 2);
}

void LoginScreen::OnSignIn() {
    configuration.UseGameSignIn = false;
    configuration.RequestIdToken = true;
    UIManager* ui = Ui();
    platform::GoogleAccountSignIn* google = ui ? ui->services.google : nullptr;
    if (!google) {
        Log::Error("OnSignIn: no Google account sign-in on this device");
        OnAuthenticationFinished({platform::SignInOutcome::Failed, {}, {}});
        return;
    }
    std::weak_ptr<int> alive = life;
    // Numbers tell the tries apart. If try 4 is cancelled, cancelledGoogleAttempt becomes 4; a
    // late result for 4 is dropped, while the next try gets 5 and its result counts.
    const std::uint64_t attempt = ++googleAttempt;
    google->SignIn(
        [this, alive, attempt](platform::GoogleAccountSignIn::Result task) {
            if (alive.expired()) return;
            if (attempt == cancelledGoogleAttempt) {
                Log::Debug("Google sign-in: ended by the player's cancel");
                return;
            }
            OnAuthenticationFinished(task);
        },
        [this, alive, attempt] {
            // A browser notice from an earlier try must not put up a cancel popup that would act
            // on the current one.
            if (!alive.expired() && attempt == googleAttempt) OfferGoogleCancel();
        });
}

void LoginScreen::OfferGoogleCancel() {
    UIManager* ui = Ui();
    if (!ui || !ui->messagePanel) return;
    std::weak_ptr<int> alive = life;
    ui->messagePanel->DisplayMessage(kWaitingForBrowserText, [this, alive] {
        if (!alive.expired()) CancelGoogleSignIn();
    });
    if (eng::Text* label = MessagePanel::GetButtonTextComponent(ui->messagePanel->btnYes))
        label->SetText(kCancelText);
}

void LoginScreen::CancelGoogleSignIn() {
    UIManager* ui = Ui();
    // Marked before Cancel is called, so that a result delivered from within that call is already
    // recognised and dropped.
    cancelledGoogleAttempt = googleAttempt;
    if (ui && ui->services.google) ui->services.google->Cancel();
    HideWaitingForBrowser();
    if (!ui) return;
    ui->OpenLoader(false, "");
    ui->isUploadImage = false;
}

void LoginScreen::HideWaitingForBrowser() {
    UIManager* ui = Ui();
    MessagePanel* panel = ui ? ui->messagePanel : nullptr;
    // The popup is shared, so it is hidden only while it still shows the waiting text; another
    // message that has replaced it stays.
    if (panel && panel->IsShown() && panel->message && panel->message->GetText() == kWaitingForBrowserText)
        panel->Hide();
}

void LoginScreen::checkeventcall() {
    if (UIManager* ui = Ui()) ui->OpenLoader(false, "");
    ShowMessage(SignInSteps::kLoginFailedText);
}

void LoginScreen::OnAuthenticationFinished(const platform::GoogleAccountSignIn::Result& task) {
    UIManager* ui = Ui();
    if (!ui) return;
    HideWaitingForBrowser();
    switch (task.outcome) {
        case platform::SignInOutcome::Failed:
            if (task.noBrowser) {
                // said at once and only once: the later repeats would hide why
                Log::Debug("Got Error: " +
                           (task.errors.empty() ? std::string("no browser") : task.errors[0]));
                ui->OpenLoader(false, "");
                ShowMessage(kNoBrowserText);
                ui->isUploadImage = false;
                break;
            }
            // Each error schedules one more failure message after a delay of 1: with two errors
            // the text is shown at once and then twice more.
            for (const std::string& error : task.errors) {
                Log::Debug("Got Error: " + error);
                Invoke([this] { checkeventcall(); }, 1);
            }
            ui->OpenLoader(false, "");
            ShowMessage(SignInSteps::kLoginFailedText);
            ui->isUploadImage = false;
            break;
        case platform::SignInOutcome::Cancelled:
            Log::Debug("gmail login Canceledt call");
            ui->OpenLoader(false, "");
            ShowMessage(SignInSteps::kLoginFailedText);
            ui->isUploadImage = false;
            break;
        case platform::SignInOutcome::Succeeded:
            // The loader is not closed here, unlike in the failed cases, because the identity
            // service and the server still have to answer.
            StartSequence(SignInWithGoogleOnFirebase(task.idToken));
            ui->isUploadImage = false;
            break;
    }
}

// idToken is taken by value: the coroutine goes on after NextFrame, when a string owned by the
// caller could be gone.
eng::Sequence LoginScreen::SignInWithGoogleOnFirebase(std::string idToken) {
    co_await eng::NextFrame{};
    UIManager* ui = Ui();
    // Prefers the service GmailAuthCheck found; the registry's serves when that check failed or
    // has not finished.
    platform::IdentityService* identity = auth ? auth : ui ? ui->services.identity : nullptr;
    if (!identity) {
        OnIdentitySignIn({platform::SignInOutcome::Failed, "no identity service", {}});
        co_return;
    }
    std::weak_ptr<int> alive = life;
    identity->SignInWithCredential(idToken, [this, alive](platform::IdentityService::Result task) {
        if (!alive.expired()) OnIdentitySignIn(task);
    });
}

void LoginScreen::OnIdentitySignIn(const platform::IdentityService::Result& task) {
    UIManager* ui = Ui();
    if (!ui) return;
    if (task.outcome == platform::SignInOutcome::Cancelled) {
        ui->OpenLoader(false, "");
        Log::Debug("SignInWithCredentialAsync was canceled.");
        ShowMessage(SignInSteps::kLoginFailedText);
        return;
    }
    if (task.outcome == platform::SignInOutcome::Failed) {
        ui->OpenLoader(false, "");
        Log::Debug("SignInWithCredentialAsync encountered an error: " + task.error);
        ShowMessage(SignInSteps::kLoginFailedText);
        return;
    }
    const platform::IdentityUser& user = task.user;
    Log::Debug("User signed in successfully: " + user.displayName + " (" + user.userId + ") " +
               user.phoneNumber + " " + user.email + " " + user.photoUrl);
    // Saved before the request, because the request and, after a failed answer,
    // socialHandelFailedResponse read the name, e-mail and user id from these fields.
    gmailDataSet(user);
    if (!ui->socketManager) {
        Log::Warning("SignInWithGoogleOnFirebase: no request service; nothing sent");
        ui->OpenLoader(false, "");
        ShowMessage(SignInSteps::kLoginFailedText);
        return;
    }
    std::weak_ptr<int> alive = life;
    // Same request as for a phone number, but filled from the Google account and with the flag set
    // to true. The length check is not applied here, so the phone number goes out as given, even
    // when empty.
    ui->socketManager->checkMobileNumberSocket(
        strDisplayName, user.phoneNumber, strEmail, strUserId, strPhotoUrl, true,
        SignInSteps::AwaitBehindLoader(*ui, [this, alive](const std::string& packet) {
            if (!alive.expired()) ResponseOfSocialSocket(packet);
        }));
}

void LoginScreen::gmailDataSet(const platform::IdentityUser& user) {
    strDisplayName = user.displayName;
    strEmail = user.email;
    strUserId = user.userId;
    strPhotoUrl = user.photoUrl;
}

void LoginScreen::ResponseOfSocialSocket(const std::string& packet) {
    Log::Debug("ResponseOfSocialSocket Response: " + packet);
    HandleSignInAnswer(packet, "ResponseOfSocialSocket", true);
}

void LoginScreen::socialHandelFailedResponse(const SignInAnswer& answer) {
    Log::Debug("Login Failed");
    UIManager* ui = Ui();
    if (!ui) return;
    // Same three ways on as HandelFailedResponse, but registration gets the Google account's data,
    // and the unverified case opens the one-time-password screen without a message.
    MyExtension::Close(this);
    const PlayerDetails& result = answer.result;
    if (!result.nameGiven) {
        if (ui->registerPanel)
            ui->registerPanel->OpenSocialRegisterPanel(strEmail, strUserId, strDisplayName);
        else
            Log::Warning("socialHandelFailedResponse: no registration panel");
        ui->CloseSlot(ui->splashScreen);
    } else if (!result.isVerified) {
        if (ui->assetOfGame) ui->assetOfGame->SavedLoginData = result;
        ui->CloseSlot(ui->splashScreen);
        MyExtension::Open(ui->OTPScreen);
    } else {
        ShowMessage(answer.message);
        MyExtension::Open(this);
        ui->CloseSlot(ui->splashScreen);
        OnSignOut();
    }
}

void LoginScreen::SignOutOfGoogle() {
    UIManager* ui = UIManager::instance;
    if (ui && ui->services.google)
        ui->services.google->SignOut();
    else
        Log::Debug("OnSignOut: no Google account sign-in");
}

void LoginScreen::OnDisconnect() {
    UIManager* ui = Ui();
    if (!ui) return;
    ui->OpenLoader(false, "");
    if (ui->services.google)
        ui->services.google->Disconnect();
    else
        Log::Debug("OnDisconnect: no Google account sign-in");
}

void LoginScreen::SetupLoginButtons() {
    // this build is the Android one: Google, not Apple
    const bool android = UtilityManager::GetOSName() == "android";
    // Null buttons are skipped because Awake may run before the builder has set them; the builder
    // calls this again once they are there. Exactly one of Google and Apple is shown, since they
    // share a place on the card.
    if (googleLogin) googleLogin->GetNode().SetActive(android);
    if (appleLogin) appleLogin->GetNode().SetActive(!android);
    if (facebookLogin) facebookLogin->GetNode().SetActive(false);
}

}  // namespace qirova
