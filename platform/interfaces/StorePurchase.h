#pragma once
// The platform's store purchase service: the products it sells, buying one, and finishing
// (consuming) a purchase once the game server has credited it. A purchase that is never finished
// stays owned by the player and the store delivers it again.
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct StoreProduct {
    std::string id;     // the store's product identifier
    std::string price;  // the store's price text, in the player's currency
};

struct StorePurchaseReceipt {
    std::string productId;
    std::string token;  // identifies this purchase to the store; unique per purchase
};

class StorePurchase {
public:
    virtual ~StorePurchase() = default;
    // The products on sale now; empty while the store is unreachable.
    virtual std::vector<StoreProduct> Products() const = 0;
    // Starts the store's own purchase dialog; the outcome reaches onPurchased or onFailed later,
    // on the user-interface thread.
    virtual void Buy(const std::string& productId) = 0;
    // Consumes a purchase so that the product can be bought again.
    virtual void Finish(const std::string& token) = 0;

    std::function<void(const StorePurchaseReceipt&)> onPurchased;
    std::function<void(const std::string& productId, const std::string& reason)> onFailed;
};

}  // namespace platform
