#pragma once
// Store purchases the game server has not credited yet. Each bought product is kept in the
// preferences until "InAppPurchase" succeeds for it; only then is it finished with the store.
// What is left over is sent again after the next sign-in of the player who bought it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"

namespace platform {
class StorePurchase;
struct StorePurchaseReceipt;
}  // namespace platform

namespace qirova {

struct PendingStorePurchase {
    std::string playerId;
    std::string productId;
    std::string token;
    double value = 0;  // chips

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("productId", productId);
        v("token", token);
        v("value", value);
    }
};

class PendingStorePurchases : public MonoTemplate {
public:
    static constexpr const char* kPrefsKey = "PendingStorePurchases";
    static constexpr std::size_t kMaxKept = 100;

    PendingStorePurchases();
    ~PendingStorePurchases() override;
    static PendingStorePurchases* instance;

    // The chips a product of the store is worth here; 0 for a product this app does not sell.
    std::function<double(const std::string& productId)> productValue;
    // A bought product while the purchase panel is shown: the panel sends it behind its loader.
    std::function<bool(const PendingStorePurchase&)> sendShown;

    // The store's completion call: kept, then sent (by the panel when it is shown).
    void OnPurchased(const platform::StorePurchaseReceipt& receipt);
    // Sends "InAppPurchase" for one kept purchase; on success it is finished and forgotten. `done`
    // gets the reply either way.
    void Send(const PendingStorePurchase& purchase, net::AckCallback done = {});
    // Sends every kept purchase of the signed-in player.
    void Retry();

    std::vector<PendingStorePurchase> Kept() const;

protected:
    void Update() override;

private:
    void Save(const std::vector<PendingStorePurchase>& all);
    void Forget(const std::string& token);
    void Hook(platform::StorePurchase* store);
    std::string SignedInPlayer() const;

    platform::StorePurchase* hooked = nullptr;
    std::string lastPlayer;
    std::vector<std::string> inFlight;  // tokens whose "InAppPurchase" is out
    std::shared_ptr<PendingStorePurchases*> self;
};

}  // namespace qirova
