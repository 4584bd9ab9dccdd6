#pragma once
// The withdrawal history: the player's past withdrawal requests with their approval status.
#include <functional>
#include <vector>

#include "wallet/HistoryList.h"
#include "wallet/withdrawObj.h"

namespace qirova {

class WithdrawalHistory : public HistoryList {
public:
    static inline WithdrawalHistory* instance = nullptr;

    WithdrawalHistory();
    ~WithdrawalHistory() override;

    // Makes a hidden row under the given parent.
    std::function<withdrawObj*(eng::Node& parent)> rowTemplate;

    // The rows shown, in the server's order.
    std::vector<withdrawObj*> Rows() const;

protected:
    const char* EventName() const override { return "getUserWithdrawList"; }
    void Send(SocketGameManager& requests, net::AckCallback ack) override;
    bool AddRow(const nlohmann::json& element, const std::string& where) override;
};

}  // namespace qirova
