/*
 * Carries a store purchase from the store's completion call to the server's credit. OnPurchased
 * writes it to the preferences first and then sends it, either through sendShown or directly; a
 * successful answer finishes it with the store and removes it from the preferences. Anything else
 * leaves it kept, and Update calls Retry when the signed-in player changes. The preferences are
 * the only list of kept purchases, read anew each time, while inFlight lives in memory and stops
 * one token from being sent twice at once.
 */
#include "wallet/PendingStorePurchases.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/interfaces/StorePurchase.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/EventResponse.h"
#include "protocol/RecordReader.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

PendingStorePurchases* PendingStorePurchases::instance = nullptr;

// The first keeper created becomes the instance; a second one doesn't replace it, and the
// destructor clears the pointer only when it is its own.
PendingStorePurchases::PendingStorePurchases() : self(std::make_shared<PendingStorePurchases*>(this)) {
    if (!instance) instance = this;
}

PendingStorePurchases::~PendingStorePurchases() {
    *self = nullptr;
    if (hooked) {
        hooked->onPurchased = nullptr;
        hooked->onFailed = nullptr;
    }
    if (instance == this) instance = nullptr;
}

std::string PendingStorePurchases::SignedInPlayer() const {
    UIManager* ui = GetUIManager();
    return ui ? ui->SignedInPlayerId() : std::string();
}

void PendingStorePurchases::Update() {
    UIManager* ui = GetUIManager();
    platform::StorePurchase* store = ui ? ui->services.store : nullptr;
    // The store is looked up on every update, so one that appears late, is exchanged or goes away
    // is hooked or released here.
    if (store != hooked) Hook(store);
    // a player signing in (or another one) is the moment to send what is left over
    const std::string player = SignedInPlayer();
    // Signing out is remembered as an empty id, so the same player coming back counts as a change:
    // the ids "", "a", "", "a" lead to two retries.
    if (player == lastPlayer) return;
    lastPlayer = player;
    if (!player.empty()) Retry();
}

// Releases the old store before taking the new one, so one store at a time reports here; null only
// releases.
void PendingStorePurchases::Hook(platform::StorePurchase* store) {
    if (hooked) {
        hooked->onPurchased = nullptr;
        hooked->onFailed = nullptr;
    }
    hooked = store;
    if (!store) return;
    std::weak_ptr<PendingStorePurchases*> weak = self;
    store->onPurchased = [weak](const platform::StorePurchaseReceipt& receipt) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->OnPurchased(receipt);
    };
    store->onFailed = [](const std::string& productId, const std::string& reason) {
        Log::Debug("InAppPurchase: the store did not sell " + productId + " (" + reason + ")");
    };
}

std::vector<PendingStorePurchase> PendingStorePurchases::Kept() const {
    UIManager* ui = GetUIManager();
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (!prefs) return {};
    const std::string text = prefs->GetString(kPrefsKey, "");
    if (text.empty()) return {};
    auto json = platform::ReadJson(text);
    if (!json || !json->is_array()) {
        Log::Warning(std::string("PendingStorePurchases: the kept purchases are unreadable; ") +
                     (json ? "not a list" : json.error()));
        return {};
    }
    std::vector<PendingStorePurchase> out;
    for (const auto& item : *json) {
        PendingStorePurchase p = record::FromJson<PendingStorePurchase>(item, "PendingStorePurchase");
        // The isfinite test is needed beside the comparison, because NaN <= 0 is false and would
        // let a NaN value through.
        if (p.token.empty() || p.playerId.empty() || !std::isfinite(p.value) || p.value <= 0) {
            Log::Warning("PendingStorePurchases: a kept purchase without player, token or value; skipped");
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

// Replaces the whole stored list, so callers pass everything that is to remain; an empty list
// removes the key.
void PendingStorePurchases::Save(const std::vector<PendingStorePurchase>& all) {
    UIManager* ui = GetUIManager();
    platform::PreferenceStore* prefs = ui ? ui->services.prefs : nullptr;
    if (!prefs) {
        Log::Warning("PendingStorePurchases: no preference store; the purchase is not kept");
        return;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& p : all)
        list.push_back(
            {{"playerId", p.playerId}, {"productId", p.productId}, {"token", p.token}, {"value", p.value}});
    // every change is written through to the file
    if (all.empty())
        prefs->DeleteKey(kPrefsKey);
    else
        prefs->SetString(kPrefsKey, list.dump());
}

void PendingStorePurchases::Forget(const std::string& token) {
    auto all = Kept();
    std::erase_if(all, [&](const PendingStorePurchase& p) { return p.token == token; });
    Save(all);
}

void PendingStorePurchases::OnPurchased(const platform::StorePurchaseReceipt& receipt) {
    // With no productValue function set the value is 0, and the purchase is left with the store
    // like an unknown product.
    const double value = productValue ? productValue(receipt.productId) : 0;
    const std::string player = SignedInPlayer();
    if (receipt.token.empty() || value <= 0 || player.empty()) {
        Log::Warning("InAppPurchase: a purchase of " + receipt.productId +
                     " without token, known product or signed-in player; left with the store");
        return;
    }
    PendingStorePurchase purchase{player, receipt.productId, receipt.token, value};
    auto all = Kept();
    // Keeping comes before sending, so a purchase whose answer is lost can be sent again by Retry.
    // A token the store reports twice is stored once.
    if (std::none_of(all.begin(), all.end(), [&](const auto& p) { return p.token == receipt.token; })) {
        if (all.size() >= kMaxKept) all.erase(all.begin());
        all.push_back(purchase);
        Save(all);
    }
    // True means the receiver has taken over the sending; calling Send as well would only meet the
    // inFlight check.
    if (sendShown && sendShown(purchase)) return;
    Send(purchase);
}

void PendingStorePurchases::Send(const PendingStorePurchase& purchase, net::AckCallback done) {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"InAppPurchase\" not sent: no request emitter");
        // The caller still gets a reply when nothing was sent, so whatever it shows while waiting
        // can end. The same failure code serves for a token already out.
        if (done) done(net::AckReply{{}, net::AckFailure::NoSocket});
        return;
    }
    if (std::find(inFlight.begin(), inFlight.end(), purchase.token) != inFlight.end()) {
        Log::Debug("InAppPurchase: this purchase is already out; not sent twice");
        if (done) done(net::AckReply{{}, net::AckFailure::NoSocket});
        return;
    }
    // Noted before the request goes out, so that even an immediate reply finds the token to
    // remove.
    inFlight.push_back(purchase.token);
    std::weak_ptr<PendingStorePurchases*> weak = self;
    // Copied because the caller's purchase may be gone by the time the reply arrives.
    const std::string token = purchase.token;
    requests->InAppPurchase(purchase.value, [weak, token, done](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (alive && *alive) {
            PendingStorePurchases& self = **alive;
            // Removed on failure too; otherwise a later Retry would take the token for one still
            // out and skip it.
            std::erase(self.inFlight, token);
            bool credited = false;
            if (reply.Answered()) {
                auto response = PokerEventResponse<>::FromPacket(reply);
                // An answer alone is not a credit: it must also parse and report success.
                credited = response && response->IsSuccess();
            }
            if (credited) {
                // credited: only now may the store forget it
                UIManager* ui = GetUIManager();
                if (ui && ui->services.store) ui->services.store->Finish(token);
                self.Forget(token);
            } else {
                Log::Debug("InAppPurchase: not credited; kept for the next sign-in");
            }
        }
        // Outside the check for a living keeper, so the caller hears of the reply even after the
        // keeper is destroyed.
        if (done) done(reply);
    });
}

void PendingStorePurchases::Retry() {
    const std::string player = SignedInPlayer();
    // Kept returns a copy, so a Send that ends in Forget cannot disturb this loop. Purchases of
    // other players stay kept until those players sign in.
    for (const PendingStorePurchase& p : Kept())
        if (p.playerId == player) Send(p);
}

}  // namespace qirova
