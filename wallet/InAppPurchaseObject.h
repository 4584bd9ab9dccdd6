#pragma once
// One product of the store purchase panel: the chips it gives, the store's price, a buy button.
#include <string>

#include "shell/MonoTemplate.h"

namespace eng {
class Text;
class Button;
}  // namespace eng

namespace qirova {

class InAppPurchasePanel;

class InAppPurchaseObject : public MonoTemplate {
public:
    eng::Text* txtChips = nullptr;
    eng::Text* txtPrice = nullptr;
    eng::Button* btnBuy = nullptr;
    InAppPurchasePanel* panel = nullptr;
    std::string productId;
    std::string price;
    double productValue = 0;

    void BuyTap();
    void PurchaseFail(const std::string& reason);

protected:
    void OnEnable() override;
};

}  // namespace qirova
