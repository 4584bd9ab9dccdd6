#include "shell/FCM.h"

#include "engine/Text.h"
#include "platform/interfaces/PushService.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

FCM::~FCM() {
    Unregister();
}

void FCM::Awake() {
    if (!push && UIManager::instance) push = UIManager::instance->services.push;
    if (!push) {
        Log::Warning("FCM: no push service; notifications are off");
        return;
    }
    // The check answers before any notice can come (notices arrive from the service's Poll), so
    // registering once it says "available" also covers the registration at start.
    platform::PushService::Status status = push->CheckAndFixDependencies();
    if (!status.available) {
        Log::Error("Could not resolve all push dependencies: " + status.reason);
        return;
    }
    push->Register([this](const std::string& token) { OnTokenReceived(token); },
                   [this](const platform::PushMessage& message) { OnMessageReceived(message); });
    registered = true;
}

void FCM::OnDestroy() {
    Unregister();
}

void FCM::Unregister() {
    if (registered && push) push->Unregister();
    registered = false;
}

void FCM::OnTokenReceived(const std::string& token) {
    Log::Debug("Received Registration Token: " + platform::MaskValue(token));
    UIManager* ui = UIManager::instance;
    if (ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData)
        ui->assetOfGame->SavedLoginData->fcmRegistrationToken = token;
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (prefs)
        prefs->SetString("FCMToken", token);
    else
        Log::Warning("FCM: no preference store; the push token is not kept");
}

void FCM::OnMessageReceived(const platform::PushMessage& message) {
    // the sender is the device topic, that is the token itself
    Log::Debug("Received a new message from: " + platform::MaskValue(message.from));
    // a notification may carry a one-time password or a token of any shape: the log masks every line
    Log::Debug("Message data: " + message.data);
    Log::Debug("Message raw data: " + message.rawData);
    Log::Debug("Message body: " + message.body);
    Log::Debug("Message title: " + message.title);
    UIManager* ui = UIManager::instance;
    if (ui && ui->messagePanel)
        ui->messagePanel->DisplayMessage(eng::CutText(message.body, limits::kPushBody));
    else
        Log::Warning("FCM: no message popup to show the notification");
}

}  // namespace qirova
