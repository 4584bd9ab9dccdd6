/*
 * Takes the player from the first screen to the home screen or to sign-in. Showing the splash
 * starts a timed wait, after which AutoLogin either sends the stored phone number to the server or
 * opens the sign-in screen. The answer's status decides between failure, maintenance, a forced
 * update and success. Success stores the player and starts PostSignIn, which may run on another
 * component so that it survives the splash being hidden. waitRoutine and postSignIn each hold one
 * running sequence, and a new start stops the previous one.
 */
#include "shell/flow/SplashScreen.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/SocketGameManager.h"
#include "session/Constants.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/PlayerDetails.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

constexpr const char* kForceUpdate = "forceUpdate";

// A missing key and a value of another type both give an empty string, so a malformed answer
// cannot throw here.
std::string StringField(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

UIManager* SplashScreen::Ui() const {
    return UIManager::instance;
}

void SplashScreen::Awake() {
    std::string version = UtilityManager::Instance ? UtilityManager::Instance->GetApplicationVersion() : "";
    if (txtAppVersion) txtAppVersion->SetText("v" + version);
}

// Runs at each showing, so a splash that is shown again also tries the sign-in again.
void SplashScreen::OnEnable() {
    StartWaiting();
}

void SplashScreen::Update() {
    // the progress bar: a gold fill sliding along its track, entering at the left and leaving at the right
    if (!panelLoader || !progressGlow || !panelLoader->ActiveInHierarchy()) return;
    // One pass takes 1.6 s. fmod keeps the remainder when the phase wraps: 0.95 plus a 0.16 s
    // frame gives 1.05, which becomes 0.05, so the speed stays even across passes.
    progressPhase = std::fmod(progressPhase + DeltaTime() / 1.6f, 1.0f);
    // Smoothstep: slow at both ends and fastest in the middle. A phase of 0.25 gives about 0.16,
    // and 0.5 gives 0.5.
    const float eased = progressPhase * progressPhase * (3 - 2 * progressPhase);
    // The head runs from 0 to 1.4 and the tail follows 0.4 behind, so the fill is wholly off the
    // track at both ends of a pass and the jump back is not seen. At phase 0.5 it covers 0.3 to
    // 0.7.
    const float head = eased * (1 + kGlowShare);
    SetProgressSpan(head - kGlowShare, head);
}

void SplashScreen::SetProgressSpan(float from, float to) {
    if (!progressGlow) return;
    // the part outside the track is cut off here rather than masked, so the fill keeps its round
    // ends instead of showing a square cut
    const float track = progressGlow->Parent() ? progressGlow->Parent()->RectSize().x : 0;
    // On a track 500 wide, a span from -0.1 to 0.3 becomes 0 to 150. Without a parent the track is
    // 0, so the fill is hidden below.
    const float left = std::clamp(from, 0.0f, 1.0f) * track, right = std::clamp(to, 0.0f, 1.0f) * track;
    progressGlow->SetActive(right > left);
    progressGlow->SetPosition({left, 0});
    progressGlow->SetSize({std::max(right - left, 0.0f), 0});
}

void SplashScreen::StartWaiting() {
    // Keeps a single wait pending; otherwise OnEnable followed by rePosition would lead to two
    // AutoLogin calls and two requests.
    StopSequence(waitRoutine);
    waitRoutine = StartSequence(OpenLoginScreen(kLoginDelaySeconds));
}

eng::Sequence SplashScreen::OpenLoginScreen(double delay) {
    co_await eng::Wait{delay};
    AutoLogin();
}

// Signs in silently only when user_login is not 0 and a number is stored. Every other case ends on
// the sign-in screen, so the player is not left waiting on the splash.
void SplashScreen::AutoLogin() {
    UIManager* ui = Ui();
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (!prefs) {
        Log::Warning("AutoLogin: no preference store; the sign-in screen opens");
        ShowLoginScreen();
        return;
    }
    if (prefs->GetInt("user_login", 0) == 0) {
        ShowLoginScreen();
        return;
    }
    const std::string phone = GetPhoneNumber();
    if (phone == "error") {
        ShowLoginScreen();
        return;
    }
    CallcheckMobileNumberSocket(phone);
}

// "error" stands for both a missing store and a missing key. AutoLogin compares with the same
// word, so the two must change together.
std::string SplashScreen::GetPhoneNumber() const {
    UIManager* ui = Ui();
    if (!ui || !ui->services.prefs) return "error";
    return ui->services.prefs->GetString("player_number", "error");
}

void SplashScreen::ShowLoginScreen() {
    UIManager* ui = Ui();
    MyExtension::Close(this);
    if (!ui) return;
    if (ui->loginScreen)
        ui->OpenSlot(ui->loginScreen);
    else
        Log::Warning("SplashScreen: no sign-in screen to open");
}

void SplashScreen::CallcheckMobileNumberSocket(const std::string& phone) {
    UIManager* ui = Ui();
    if (!ui) return;
    // Only the length is tested, not whether the characters are digits: 10 characters pass and 9
    // do not.
    if (phone.size() < kMinPhoneLength) {
        Log::Warning(
            "CallcheckMobileNumberSocket: the stored number is too short to send; the sign-in "
            "screen opens");
        ShowLoginScreen();
        return;
    }
    strPhone = phone;
    if (!ui->socketManager) {
        Log::Warning(
            "CallcheckMobileNumberSocket: no request emitter; nothing sent, the sign-in screen opens");
        ShowLoginScreen();
        return;
    }
    // on the splash its own progress bar says that something is under way
    const bool behindLoader = !MyExtension::IsShown(this);
    // stop captures this choice by value, so it closes the loader only if this request opened it,
    // even if the splash has been shown or hidden since.
    if (behindLoader) ui->OpenLoader(true, "");
    // The callbacks below hold a plain this, so they must test alive before touching a member.
    // stop uses only the registry and needs no such test.
    std::weak_ptr<int> alive = life;
    // No answer in time or a failed request: the player is told, and Ok leads to the sign-in
    // screen to try again there. An answer that comes later still signs in.
    AnswerWait wait;
    wait.stop = [behindLoader] {
        if (behindLoader && UIManager::instance) UIManager::instance->OpenLoader(false, "");
    };
    wait.onOk = [this, alive] {
        if (!alive.expired()) ShowLoginScreen();
    };
    ui->socketManager->checkMobileNumberSocket("", phone, "", "", "", false,
                                               ui->AwaitAnswer(
                                                   [this, alive](const net::AckReply& reply) {
                                                       // A reply that was not answered carries nothing to
                                                       // parse; the player learns of it through the wait's
                                                       // own message instead.
                                                       if (!alive.expired() && reply.Answered())
                                                           ResponseOfcheckMobileNumberSocket(reply);
                                                   },
                                                   std::move(wait)));
}

// Fail, maintenance and forced update each return early. Any other status, even a missing one, is
// taken as success provided that "result" is an object.
void SplashScreen::ResponseOfcheckMobileNumberSocket(const std::string& packet) {
    Log::Debug("checkMobileNumberSocket Response: " + platform::MaskSecrets(packet));
    UIManager* ui = Ui();
    if (!ui) return;
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("checkMobileNumberSocket: " + object.error() + "; ignored");
        return;
    }
    const std::string status = StringField(*object, "status");
    const std::string message = StringField(*object, "message");

    if (status == EventStatus::STATUS_FAIL) {
        // The three early branches close the loader themselves. On success it stays open until
        // PostSignIn has shown the home screen.
        ui->OpenLoader(false, "");
        if (ui->calls.handelFailedResponse)
            ui->calls.handelFailedResponse(packet);
        else
            Log::Warning("checkMobileNumberSocket: no sign-in screen to handle the failure");
        return;
    }
    if (status == EventStatus::STATUS_MAINTENANCE) {
        ui->OpenLoader(false, "");
        StopSequence(waitRoutine);  // the splash stays until maintenance ends
        if (ui->messagePanel) ui->messagePanel->DisplayMessage(message);
        // The message text takes the place of the progress bar; rePosition swaps them back.
        MyExtension::Close(panelLoader);
        if (txtMaintenanceMessage) {
            txtMaintenanceMessage->SetText(message);
            txtMaintenanceMessage->GetNode().SetActive(true);
        }
        return;
    }
    if (status == kForceUpdate) {
        ui->OpenLoader(false, "");
        // A wait still pending would otherwise send the number again while the update message is
        // up.
        StopSequence(waitRoutine);
        if (!ui->messagePanel) {
            Log::Warning("checkMobileNumberSocket: no message popup for the update message");
            return;
        }
        // The callback captures nothing and looks everything up when it runs, so it stays valid
        // even if the splash is gone by then.
        ui->messagePanel->DisplayMessage(message, [] {
            UIManager* r = UIManager::instance;
            if (!r || !r->services.system || !UtilityManager::Instance) {
                Log::Warning("forceUpdate: nothing opens the store page here");
                return;
            }
            r->services.system->OpenUrl(UtilityManager::Instance->GetAppStoreLink());
        });
        return;
    }

    auto result = object->find("result");
    if (result == object->end() || !result->is_object()) {
        Log::Warning("checkMobileNumberSocket: a \"" + status + "\" answer without a user record; ignored");
        return;
    }
    const platform::AppSettings* settings = ui->services.settings;
    SuccessfulSignIn(PlayerDetails::FromJson(*result, settings ? &settings->contacts : nullptr));
}

// Expects a registry: ResponseOfcheckMobileNumberSocket has already checked it. The user is stored
// before the post-sign-in sequence starts, so the home screen opens with the new details in place.
void SplashScreen::SuccessfulSignIn(const PlayerDetails& result) {
    UIManager* ui = Ui();
    if (ui->messagePanel) ui->messagePanel->Hide();
    if (ui->assetOfGame)
        ui->assetOfGame->SetPlayerDetails(result);
    else
        Log::Warning("checkMobileNumberSocket: no AssetOfGame to keep the user in");
    ui->IscheatEnable = result.IscheatEnable;
    if (Game::Lobby::calls.homeChips)
        Game::Lobby::calls.homeChips(result.totalBalance);
    else
        Log::Debug("checkMobileNumberSocket: no home screen for the balance");
    // Waiting for the promotional pictures happens inside the sequence, so the profile picture
    // below is requested without delay.
    DownloadPromoImage(result.noticeText, result.promoImages);

    const std::string& picture = result.profilePic;
    // An empty name or "default.png" means that the player has no picture of their own, and the
    // numbered avatar is shown. Otherwise the name is appended directly to the base URL, with no
    // separator added.
    if (!picture.empty() && picture != "default.png") {
        if (UtilityManager::Instance && ui->places.homePlayerPicture)
            UtilityManager::Instance->DownloadImage(Constants::GetBaseUrl() + picture,
                                                    ui->places.homePlayerPicture, true, false);
        else
            Log::Warning(
                "checkMobileNumberSocket: no home player picture to download the profile picture into");
    } else {
        ui->SetProfilePic(result.avatar);
    }
}

void SplashScreen::rePosition() {
    MyExtension::Open(panelLoader);
    if (txtMaintenanceMessage) txtMaintenanceMessage->GetNode().SetActive(false);
    // With the splash hidden only its bar and text are reset; the next OnEnable starts the wait.
    if (IsActiveAndEnabled())
        StartWaiting();
    else
        Log::Debug("rePosition: the splash is not shown; no wait started");
}

// ---- post-sign-in sequence ----

void SplashScreen::DownloadPromoImage(const std::string& noticeText,
                                      const std::vector<std::string>& promoImages,
                                      std::function<void()> afterPanel) {
    eng::Component* host = sequenceHost ? sequenceHost : this;
    // Returns before the running sequence is touched, so a call with an inactive host leaves an
    // earlier one going.
    if (!host->IsActiveAndEnabled()) {
        Log::Warning(
            "DownloadPromoImage: nothing shown to run the sequence on; the home screen is not opened");
        return;
    }
    // Stopped on the component that started it, since sequenceHost may have been changed since. A
    // second sign-in thus replaces the first sequence instead of opening the home screen twice.
    if (postSignInOwner) postSignInOwner->StopSequence(postSignIn);
    postSignInOwner = host;
    postSignIn = host->StartSequence(PostSignIn(noticeText, promoImages, std::move(afterPanel)));
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references to the caller's strings could dangle after the first wait.
eng::Sequence SplashScreen::PostSignIn(std::string noticeText, std::vector<std::string> promoImages,
                                       std::function<void()> afterPanel) {
    UIManager* ui = Ui();
    if (!ui) co_return;
    // This reference is used across the waits, so the registry has to outlive the sequence.
    RegistryCalls& calls = ui->calls;
    if (!promoImages.empty()) {
        if (calls.downloadPromoImages)
            calls.downloadPromoImages(promoImages);
        else
            Log::Debug("DownloadPromoImage: no promotional panel to download the pictures");
        if (!calls.isAllImagesDownloaded) {
            Log::Debug("DownloadPromoImage: no promotional panel to wait for");
        } else {
            int polls = 0;
            // Tested before each wait, so pictures that are already there cost no delay. After 50
            // waits of 0.2 s the 51st test is the last.
            while (!calls.isAllImagesDownloaded()) {
                if (polls == kPromoPollLimit) {
                    Log::Warning(
                        "DownloadPromoImage: promotional pictures still missing after 10 s; going on "
                        "without them");
                    break;
                }
                co_await eng::Wait{kPromoPollSeconds};
                ++polls;
            }
        }
    }
    // The home screen comes first, so that the notice and the promotional panel open after it.
    ui->ShowHomeScreen();
    if (calls.openNotice)
        calls.openNotice(noticeText);
    else
        Log::Debug("DownloadPromoImage: no notice popup");
    if (calls.openPromoPanel)
        calls.openPromoPanel();
    else
        Log::Debug("DownloadPromoImage: no promotional panel to open");
    if (afterPanel) afterPanel();
    ui->OpenLoader(false, "");
    // Comes last because the splash may itself be the host of this sequence; no step after it
    // depends on the splash being shown.
    MyExtension::Close(this);
}

}  // namespace qirova
