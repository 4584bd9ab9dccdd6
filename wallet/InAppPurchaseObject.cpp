/*
 * Fills one store product's row and hands a buy tap to its panel; the texts are written only in
 * OnEnable, so productValue and price must be set before it.
 */
#include "wallet/InAppPurchaseObject.h"

#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/UtilityManager.h"
#include "wallet/InAppPurchasePanel.h"

namespace qirova {

void InAppPurchaseObject::OnEnable() {
    if (txtChips) txtChips->SetText(UtilityManager::ShortestNumber(productValue));
    if (txtPrice) txtPrice->SetText(price);
}

void InAppPurchaseObject::BuyTap() {
    if (panel) panel->Buy(productId);
}

void InAppPurchaseObject::PurchaseFail(const std::string& reason) {
    platform::Log::Debug("InAppPurchase: " + productId + " not bought (" + reason + ")");
}

}  // namespace qirova
