/*
 * Gives HistoryList the request and the rows of the purchase history. Each "result" element
 * becomes a PurchaseObj under dataParent, and Rows finds them again among that node's children, so
 * there is no second list to keep in step.
 */
#include "wallet/PurchaseHistory.h"

#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "protocol/RecordReader.h"
#include "protocol/SocketGameManager.h"

namespace qirova {

using platform::Log;

PurchaseHistory::PurchaseHistory() {
    // The newest list takes over the instance, so the destructor clears it only if no later one
    // has replaced it.
    instance = this;
}

PurchaseHistory::~PurchaseHistory() {
    if (instance == this) instance = nullptr;
}

void PurchaseHistory::Send(SocketGameManager& requests, net::AckCallback ack) {
    requests.getUserPurchaseHistory(std::move(ack));
}

bool PurchaseHistory::AddRow(const nlohmann::json& element, const std::string& where) {
    if (!element.is_object()) {
        Log::Warning(where + " is not an object; skipped");
        return false;
    }
    if (!rowTemplate || !dataParent) {
        Log::Error("Custom Error: PurchaseHistory has no row template");
        return false;
    }
    PurchaseObj* row = rowTemplate(*dataParent);
    if (!row) return false;
    row->SetData(record::FromJson<getPurchaseListData>(element, "getPurchaseListData"));
    // Shown only after SetData, so a row never appears with its template's texts.
    row->GetNode().SetActive(true);
    return true;
}

std::vector<PurchaseObj*> PurchaseHistory::Rows() const {
    std::vector<PurchaseObj*> out;
    if (!dataParent) return out;
    for (std::size_t i = 0; i < dataParent->ChildCount(); ++i) {
        eng::Node* child = dataParent->Child(i);
        // A destroyed row can still be among the children, so it is passed over here.
        if (child->IsDestroyed()) continue;
        if (auto* row = child->GetComponent<PurchaseObj>()) out.push_back(row);
    }
    return out;
}

}  // namespace qirova
