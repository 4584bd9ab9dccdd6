/*
 * Turns a sign-in answer into a signed-in session. Read parses the packet into a SignInAnswer;
 * SignIn takes the player record from it, stores it, then starts the post-sign-in sequence and the
 * profile picture. AwaitBehindLoader builds the callback that brings such an answer in. Hooks and
 * services that are not set are replaced by a plain fallback or a log line, so the steps run
 * without them.
 */
#include "account/SignInSteps.h"

#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "session/Constants.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

// A field that is absent or of the wrong type keeps its default instead of failing the whole
// answer, so a numeric "status" leaves status empty.
SignInAnswer SignInSteps::Read(const std::string& packet, const char* handler) {
    SignInAnswer answer;
    auto last = ExtantionMethods::LastObject(packet);
    if (!last) {
        Log::Warning(std::string(handler) + ": the answer is not an envelope (" + last.error() +
                     "); ignored");
        return answer;
    }
    const nlohmann::json& j = *last;
    // Says only that the envelope was parsed, not that the sign-in succeeded; callers still have
    // to look at status and hasResult.
    answer.readable = true;
    if (auto s = j.find("status"); s != j.end() && s->is_string()) answer.status = s->get<std::string>();
    if (auto m = j.find("message"); m != j.end() && m->is_string()) answer.message = m->get<std::string>();
    const platform::ContactSettings* contacts = nullptr;
    if (UIManager::instance && UIManager::instance->services.settings)
        contacts = &UIManager::instance->services.settings->contacts;
    auto r = j.find("result");
    answer.hasResult = r != j.end() && r->is_object();
    // Without a result object the record is built from an empty one and the defaults, so result
    // can be read but describes no player.
    answer.result = PlayerDetails::FromJson(answer.hasResult ? *r : nlohmann::json::object(),
                                            PlayerDetails::WithDefaults(contacts));
    return answer;
}

// The record is stored first because ShowProfilePicture prefers the avatar of the saved record
// over the one passed in.
void SignInSteps::SignIn(UIManager& ui, const PlayerDetails& result) {
    if (ui.assetOfGame)
        ui.assetOfGame->SetPlayerDetails(result);
    else
        Log::Warning("SignIn: no AssetOfGame to keep the record");
    ui.IscheatEnable = result.IscheatEnable;
    if (Game::Lobby::calls.homeChips)
        Game::Lobby::calls.homeChips(result.totalBalance);
    else
        Log::Debug("SignIn: no home screen to show the balance");
    DownloadPromoImage(ui, result.noticeText, result.promoImages, nullptr);
    ShowProfilePicture(ui, result, false);
}

void SignInSteps::DownloadPromoImage(UIManager& ui, const std::string& noticeText,
                                     const std::vector<std::string>& promoImages,
                                     std::function<void()> afterPanel) {
    // When the hook is set it takes over the whole sequence, including afterPanel; nothing below
    // runs.
    if (ui.calls.downloadPromoImage) {
        ui.calls.downloadPromoImage(noticeText, promoImages, std::move(afterPanel));
        return;
    }
    Log::Debug("DownloadPromoImage: no post-sign-in sequence; opening the home screen directly");
    ui.ShowHomeScreen();
    // the home screen would hide the sign-in screen as it opens; its stand-in does not
    ui.CloseSlot(ui.loginScreen);
    // Runs while the loader is still up and may be empty, as it is when SignIn calls.
    if (afterPanel) afterPanel();
    ui.OpenLoader(false, "");
    ui.CloseSlot(ui.splashScreen);
}

// Ends in one of two ways: a download into the home picture, or an avatar. hideLoaderFirst matters
// only for the avatar, since the download returns before it is looked at.
void SignInSteps::ShowProfilePicture(UIManager& ui, const PlayerDetails& result, bool hideLoaderFirst) {
    const std::string& pic = result.profilePic;
    if (!pic.empty() && pic != "default.png") {
        if (UtilityManager::Instance) {
            UtilityManager::Instance->DownloadImage(Constants::GetBaseUrl() + pic,
                                                    ui.places.homePlayerPicture, true, false);
            return;
        }
        Log::Warning("ProfilePicture: no picture download service; the avatar is shown");
    }
    if (hideLoaderFirst) ui.OpenLoader(false, "");
    int avatar = ui.assetOfGame && ui.assetOfGame->SavedLoginData ? ui.assetOfGame->SavedLoginData->avatar
                                                                  : result.avatar;
    ui.SetProfilePic(avatar);
}

net::AckCallback SignInSteps::AwaitBehindLoader(UIManager& ui,
                                                std::function<void(const std::string&)> onAnswer) {
    AnswerWait wait;
    // Looks the manager up when it runs instead of capturing ui, which may be gone by then.
    wait.stop = [] {
        if (UIManager::instance) UIManager::instance->OpenLoader(false, "");
    };
    return ui.AwaitAnswer(
        [onAnswer = std::move(onAnswer)](const net::AckReply& reply) {
            // A reply without an answer is dropped here, so onAnswer is handed only real packets.
            if (reply.Answered()) onAnswer(reply);
        },
        std::move(wait));
}

// The request route's identifier comes first, so it matches what requests send; the lobby's copy
// is used only when there is no route.
std::string SignInSteps::DeviceId(UIManager& ui) {
    if (ui.socketManager && ui.socketManager->route) return ui.socketManager->route->DeviceId();
    if (!Game::Lobby::deviceUniqueID.empty()) return Game::Lobby::deviceUniqueID;
    Log::Warning("DeviceId: the session has no device identifier yet");
    return {};
}

size_t SignInSteps::Length(const std::string& text) {
    size_t n = 0;
    // Continuation bytes have the form 10xxxxxx and are skipped. "Zoé" is 4 bytes, the last two C3
    // A9: C3 masks to C0 and counts, A9 masks to 80 and does not, giving 3.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace qirova
