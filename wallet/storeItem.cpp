/*
 * Fills a deposit plan row and, on a buy tap, passes the row's stored plan to the deposit screen
 * as an order.
 */
#include "wallet/storeItem.h"

#include "engine/Scene.h"
#include "engine/Text.h"
#include "wallet/StoreScreen.h"

namespace qirova {

void storeItem::SetData(const ShopDetailsData& data) {
    Data = data;
    if (txtAmount) txtAmount->SetText(std::to_string(data.coin));
    if (txtPrice) txtPrice->SetText(std::to_string(data.amount));
    GetNode().SetActive(true);
}

void storeItem::selectBuyButtonTap() {
    CallCashfreeCreateOrder();
}

void storeItem::CallCashfreeCreateOrder() {
    // Outside a scene the time is 0 and the order still goes out.
    dateTime = GetNode().GetScene() ? GetNode().GetScene()->Time() : 0;
    if (screen) screen->CreateOrder(Data, dateTime);
}

}  // namespace qirova
