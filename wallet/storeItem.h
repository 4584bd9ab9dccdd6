#pragma once
// One deposit plan row: the chips it credits, its price, and the buy button that orders it.
#include "shell/MonoTemplate.h"
#include "wallet/ShopRecords.h"

namespace eng {
class Text;
class Button;
}  // namespace eng

namespace qirova {

class StoreScreen;

class storeItem : public MonoTemplate {
public:
    eng::Text* txtAmount = nullptr;
    eng::Text* txtPrice = nullptr;
    eng::Button* btnBuy = nullptr;
    StoreScreen* screen = nullptr;  // the deposit screen the row belongs to
    ShopDetailsData Data;
    double dateTime = 0;  // scene time its order request was sent

    void SetData(const ShopDetailsData& data);
    void selectBuyButtonTap();
    void CallCashfreeCreateOrder();
};

}  // namespace qirova
