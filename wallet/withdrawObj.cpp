/*
 * Shows one withdrawal record in the row's text fields, skipping those that are null, and colours
 * the status.
 */
#include "wallet/withdrawObj.h"

#include "engine/Text.h"
#include "shell/UtilityManager.h"

namespace qirova {

void withdrawObj::Reset() {
    for (eng::Text* line : {ID, date, amount, Status})
        if (line) line->SetText("");
}

eng::Color withdrawObj::StatusColor(const std::string& adminstatus) {
    if (adminstatus == "confirmed" || adminstatus == "Confirmed") return kConfirmed;
    if (adminstatus == "rejected" || adminstatus == "Rejected") return kRejected;
    // Any other spelling, such as an empty status or CONFIRMED in capitals, gets the pending
    // colour.
    return kPending;
}

void withdrawObj::SetData(const getUserWithdrawListData& record) {
    Reset();
    Data = record;
    if (ID) ID->SetText(eng::CutText(record.transactionId, kCellChars));
    if (date) date->SetText(eng::CutText(record.createdAt, kCellChars));
    if (amount) amount->SetText(UtilityManager::ShortestNumber(record.amount));
    if (Status) {
        Status->SetText(eng::CutText(record.adminstatus, kCellChars));
        // Matched on the full status, not on the text cut to 40 characters.
        Status->color = StatusColor(record.adminstatus);
    }
}

}  // namespace qirova
