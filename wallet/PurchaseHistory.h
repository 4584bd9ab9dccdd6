#pragma once
// The purchase history: the player's deposits with their outcome.
#include <functional>
#include <vector>

#include "wallet/HistoryList.h"
#include "wallet/PurchaseObj.h"

namespace qirova {

class PurchaseHistory : public HistoryList {
public:
    static inline PurchaseHistory* instance = nullptr;

    PurchaseHistory();
    ~PurchaseHistory() override;

    // Makes a hidden row under the given parent.
    std::function<PurchaseObj*(eng::Node& parent)> rowTemplate;

    // The rows shown, in the server's order.
    std::vector<PurchaseObj*> Rows() const;

protected:
    const char* EventName() const override { return "getUserPurchaseHistory"; }
    void Send(SocketGameManager& requests, net::AckCallback ack) override;
    bool AddRow(const nlohmann::json& element, const std::string& where) override;
};

}  // namespace qirova
