/*
 * Shows one purchase record in a row's four texts, each optional, and keeps the uncut record in
 * Data.
 */
#include "wallet/PurchaseObj.h"

#include "engine/Text.h"
#include "shell/UtilityManager.h"

namespace qirova {

void PurchaseObj::Reset() {
    for (eng::Text* line : {ID, date, amount, Status})
        if (line) line->SetText("");
}

eng::Color PurchaseObj::StatusColor(const std::string& status) {
    // The match is exact apart from these two spellings: "SUCCESS" or "pending" comes out red, as
    // does an empty status.
    return status == "Success" || status == "success" ? kSucceeded : kFailed;
}

void PurchaseObj::SetData(const getPurchaseListData& record) {
    Reset();
    Data = record;
    if (ID) ID->SetText(eng::CutText(record.orderId, kCellChars));
    if (date) date->SetText(eng::CutText(record.createdAt, kCellChars));
    if (amount) amount->SetText(UtilityManager::ShortestNumber(record.amount));
    if (Status) {
        Status->SetText(eng::CutText(record.status, kCellChars));
        Status->color = StatusColor(record.status);
    }
}

}  // namespace qirova
