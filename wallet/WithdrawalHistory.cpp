/*
 * Sends the withdrawal list request and builds one visible row from each JSON object passed to
 * AddRow. Both rowTemplate and dataParent must be set first, or AddRow logs an error and returns
 * false. Rows reads the rows back from dataParent's children, so no separate list has to be kept
 * in step.
 */
#include "wallet/WithdrawalHistory.h"

#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "protocol/RecordReader.h"
#include "protocol/SocketGameManager.h"

namespace qirova {

using platform::Log;

WithdrawalHistory::WithdrawalHistory() {
    instance = this;
}

WithdrawalHistory::~WithdrawalHistory() {
    // Cleared only while it still points here, so destroying an older screen leaves a newer one's
    // pointer intact.
    if (instance == this) instance = nullptr;
}

void WithdrawalHistory::Send(SocketGameManager& requests, net::AckCallback ack) {
    requests.getUserWithdrawList(std::move(ack));
}

bool WithdrawalHistory::AddRow(const nlohmann::json& element, const std::string& where) {
    if (!element.is_object()) {
        Log::Warning(where + " is not an object; skipped");
        return false;
    }
    if (!rowTemplate || !dataParent) {
        Log::Error("Custom Error: WithdrawalHistory has no row template");
        return false;
    }
    withdrawObj* row = rowTemplate(*dataParent);
    if (!row) return false;
    row->SetData(record::FromJson<getUserWithdrawListData>(element, "getUserWithdrawListData"));
    // rowTemplate makes the row hidden; it is shown once its data is filled in.
    row->GetNode().SetActive(true);
    return true;
}

std::vector<withdrawObj*> WithdrawalHistory::Rows() const {
    std::vector<withdrawObj*> out;
    if (!dataParent) return out;
    for (std::size_t i = 0; i < dataParent->ChildCount(); ++i) {
        eng::Node* child = dataParent->Child(i);
        if (child->IsDestroyed()) continue;
        if (auto* row = child->GetComponent<withdrawObj>()) out.push_back(row);
    }
    return out;
}

}  // namespace qirova
