/*
 * Keeps the signed-in player's balance current and shows or hides the maintenance panel by the
 * server's answer. A sequence started on enable asks for the profile whenever the connection and
 * the open screens allow it; the answer is read over the saved login record, and the new balance
 * is passed to the home and tournament displays. The maintenance check runs outside that loop, on
 * its own call. Both answers find their way back through a shared cell that the destructor sets to
 * null.
 */
#include "session/BackgroundEventManager.h"

#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "session/ServerMaintenanceData.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

namespace {
// A null registry or a null slot counts as closed, so callers need not test either first.
template <class T>
bool IsOpen(UIManager* r, T* slot) {
    return r && slot && r->IsSlotShown(slot);
}
}  // namespace

// The cell holds a plain pointer back to this object; callbacks keep only a weak reference to the
// cell.
BackgroundEventManager::BackgroundEventManager() : self(std::make_shared<BackgroundEventManager*>(this)) {
    if (!instance) instance = this;
}

BackgroundEventManager::~BackgroundEventManager() {
    *self = nullptr;
    // A second object never took the static pointer, so its end leaves the first one reachable.
    if (instance == this) instance = nullptr;
}

void BackgroundEventManager::OnEnable() {
    StartSequence(ProfileLoop());
}

eng::Sequence BackgroundEventManager::ProfileLoop() {
    for (;;) {
        // The test comes before the wait, so a profile can be requested on the first turn. The
        // wait counts from the sending, not from the answer, and a changed refreshSeconds applies
        // from the next wait.
        if (ShouldRefreshProfile()) GetProfileEventCall();
        co_await eng::Wait{refreshSeconds};
    }
}

bool BackgroundEventManager::ShouldRefreshProfile() const {
    const auto& connection = Game::Lobby::socketManager;
    if (!connection || !connection->Root().IsConnected()) return false;
    UIManager* r = Game::Lobby::Registry();
    if (!r || !r->assetOfGame || !r->assetOfGame->SavedLoginData ||
        r->assetOfGame->SavedLoginData->playerId.empty())
        return false;
    if (IsOpen(r, r->loginScreen) || IsOpen(r, r->splashScreen) || IsOpen(r, r->registerPanel) ||
        IsOpen(r, r->OTPScreen))
        return false;
    return !IsOpen(r, r->maintenancePanel) && !IsOpen(r, r->storeScreen);
}

void BackgroundEventManager::GetProfileEventCall() {
    SocketGameManager* requests = Game::Lobby::Requests();
    if (!requests) {
        Log::Error("Custom Error: \"Playerprofile\" not sent: no request emitter");
        return;
    }
    // The answer may come long after the call, so the callback holds the weak cell instead of
    // `this`. It must test both the lock and the pointer inside.
    std::weak_ptr<BackgroundEventManager*> weak = self;
    requests->GetProfile([weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        if (reply.Answered())
            (*alive)->ResponseOfGetProfile(reply);
        else  // the loop asks again at its next turn
            Log::Debug(std::string("GetProfile: no answer (") + net::Describe(reply.failure) +
                       "); the balance stays as shown");
    });
}

void BackgroundEventManager::ResponseOfGetProfile(const std::string& packet) {
    UIManager* r = Game::Lobby::Registry();
    // Answers that arrive during maintenance, and the literal "[null]", are dropped without a log
    // line.
    if (IsOpen(r, r ? r->maintenancePanel : nullptr) || packet == "[null]") return;
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("GetProfile: " + object.error() + "; the balance stays as shown");
        return;
    }
    AssetOfGame* asset = r ? r->assetOfGame : nullptr;
    // Read over the saved record, so a key the answer lacks keeps the value shown now.
    EventResponse<PlayerDetails> response;
    if (asset && asset->SavedLoginData) response.result = *asset->SavedLoginData;
    response = record::FromJson(*object, "EventResponse", std::move(response));
    if (!response.IsSuccess()) {
        Log::Debug("GetProfile fail");
        return;
    }
    // The player may have signed out between request and answer, so the record is tested again
    // before it is written.
    if (!asset || !asset->SavedLoginData) {
        Log::Debug("GetProfile: nobody is signed in any more; answer dropped");
        return;
    }
    // The result was filled from the saved record beforehand and would look valid even when the
    // answer carried none; only hasResult tells the two apart.
    if (!response.hasResult) {
        Log::Warning("GetProfile: the answer has no profile; the balance stays as shown");
        return;
    }
    // Only the balance and the winnings are copied back. The two display callbacks must leave
    // SavedLoginData in place, because `saved` refers into it and is written once more after them.
    PlayerDetails& saved = *asset->SavedLoginData;
    saved.totalBalance = response.result.totalBalance;
    if (Game::Lobby::calls.homeChips) Game::Lobby::calls.homeChips(saved.totalBalance);
    if (Game::Lobby::calls.tournamentChips) Game::Lobby::calls.tournamentChips(saved.totalBalance);
    saved.win = response.result.win;
}

void BackgroundEventManager::CheckServerMaitenanceStatus() {
    SocketGameManager* requests = Game::Lobby::Requests();
    if (!requests) {
        Log::Error("Custom Error: \"GetServerMaintenanceStatus\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<BackgroundEventManager*> weak = self;
    requests->GetServerMaintenanceStatus([weak](const std::string& packet) {
        if (auto alive = weak.lock(); alive && *alive)
            (*alive)->ResponseOfCheckServerMaitenanceStatus(packet);
    });
}

void BackgroundEventManager::ResponseOfCheckServerMaitenanceStatus(const std::string& packet) {
    Log::Debug("CheckServerMaitenanceStatus response: " + platform::MaskSecrets(packet));
    auto response = EventResponse<ServerMaintenanceData>::FromPacket(packet);
    if (!response) {
        Log::Warning("CheckServerMaitenanceStatus: " + response.error() + "; nothing changed");
        return;
    }
    if (!response->hasResult) {
        Log::Warning("CheckServerMaitenanceStatus: the answer has no result; nothing changed");
        return;
    }
    UIManager* r = Game::Lobby::Registry();
    // While the login screen is open, the answer changes no panel.
    if (!r || IsOpen(r, r->loginScreen)) return;
    if (response->result.maintenanceModeActivated)
        r->OpenSlot(r->maintenancePanel);
    else
        r->CloseSlot(r->maintenancePanel);
}

}  // namespace qirova
