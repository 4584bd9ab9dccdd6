#pragma once
// Chips bought through the platform's store, for players without the wallet. The products are
// this app's catalogue as far as the store sells them; each purchase is told to the server with
// "InAppPurchase" and finished with the store only once the server took it.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace platform {
class StorePurchase;
}

namespace qirova {

class InAppPurchaseObject;
struct PendingStorePurchase;

class InAppPurchasePanel : public MonoTemplate {
public:
    static constexpr const char* kNoStore = "Chips cannot be bought on this device.";
    static constexpr const char* kNoProducts = "The store has nothing on sale right now";

    struct Product {
        const char* id;
        double chips;
    };
    // What this app sells through the store, and the chips each gives.
    static const std::vector<Product>& Catalogue();
    static double ValueOf(const std::string& productId);
    // Why chips cannot be bought here; empty when a store sells them.
    static std::string Unavailable();

    InAppPurchasePanel();
    ~InAppPurchasePanel() override;
    std::weak_ptr<InAppPurchasePanel*> Handle() const { return self; }

    eng::Node* Parent = nullptr;  // the product rows
    std::function<InAppPurchaseObject*(eng::Node& parent)> rowTemplate;
    eng::Text* emptyText = nullptr;
    eng::Node* loader = nullptr;  // over the panel while "InAppPurchase" is out
    std::vector<InAppPurchaseObject*> items;

    void OnCloseButtonTap();
    void Buy(const std::string& productId);
    // Sends a bought product behind the loader; the answer's message is shown whatever it says.
    void CallInAppPurchaseEvent(const PendingStorePurchase& purchase);
    InAppPurchaseObject* RowOf(const std::string& productId) const;
    bool Waiting() const { return waiting; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void BuildRows();
    void ShowLoader(bool shown);
    bool waiting = false;
    std::shared_ptr<InAppPurchasePanel*> self;
};

}  // namespace qirova
