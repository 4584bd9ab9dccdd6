/*
 * Shows a notice at once with the text the caller has, then replaces it with the fetched one. Open
 * and any other way of enabling the popup meet in OnEnable, which sends the request through
 * setDataOpen; the answer lands in ResponseOfNoticeDetails. The opening flag keeps the growth from
 * being started twice.
 */
#include "content/Notice.h"

#include "content/CmsResult.h"
#include "engine/Node.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

Notice::Notice() : self(std::make_shared<Notice*>(this)) {}

Notice::~Notice() {
    *self = nullptr;
}

void Notice::Open(const std::string& noticeMessage) {
    AssetOfGame* asset = GetAssetOfGame();
    if (!asset || !asset->SavedLoginData) {
        Log::Warning("Notice: nobody is signed in; the notice is not shown");
        return;
    }
    // A player without a wallet is the expected case, so this return logs nothing.
    if (!asset->SavedLoginData->isWalletEnable) return;
    if (txtNotice) txtNotice->SetText(eng::CutText(noticeMessage, limits::kNotice));
    if (scroll) scroll->ScrollToStart();
    // Keeps the card from flashing at full size before the growth begins.
    if (card) card->SetScale(0);
    opening = true;
    MyExtension::Open(this);
    // Cleared before Grow, so that a later opening from elsewhere animates itself from OnEnable.
    opening = false;
    Grow();
}

void Notice::OnEnable() {
    setDataOpen();
    // an opening from elsewhere (the home screen's button) pops in the same way
    if (!opening) Grow();
}

void Notice::Grow() {
    if (!card) return;
    if (UtilityManager* utility = UtilityManager::Instance) {
        utility->ChangeScale(card, {0.5f, 0.5f, 0.5f}, {1, 1, 1}, growTime);
    } else {
        Log::Warning("Notice: no utility service to animate with; shown at full size");
        // Needed because Open has set the scale to 0; without it the card would stay invisible.
        card->SetScale(1);
    }
}

void Notice::setDataOpen() {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"NoticeDetails\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<Notice*> weak = self;
    // The weak pointer drops an answer that arrives after the popup is destroyed.
    requests->NoticeDetails([weak](const std::string& packet) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->ResponseOfNoticeDetails(packet);
    });
}

void Notice::ResponseOfNoticeDetails(const std::string& packet) {
    Log::Debug("NoticeDetails  : " + platform::MaskSecrets(packet));
    auto response = CmsResult::FromPacket(packet);
    if (!response) {
        Log::Warning("NoticeDetails: " + response.error() + "; the notice keeps its text");
        return;
    }
    // a refused answer keeps the text given at sign-in, without a message
    if (!response->IsSuccess() || !response->hasResult) return;
    if (txtNotice) txtNotice->SetText(eng::CutText(response->result, limits::kNotice));
}

void Notice::CloseWindow() {
    MyExtension::Close(this);
}

}  // namespace qirova
