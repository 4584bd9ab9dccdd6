#pragma once
// Records of the withdrawal screens and the purchase history, read from JSON by field name.
#include <string>

namespace qirova {

// The "result" of "GetWithdrawData": the balances, the fee and the transfer modes offered.
struct GetWithdrawData {
    double depositAmount = 0;
    double winAmount = 0;
    double processingFee = 0;  // percent of the amount
    bool upiOption = true;
    bool bankAccountOption = true;
    bool paytmOption = false;
    std::string defaultOption;  // "bank", "paytm"; anything else is UPI

    template <class V>
    void Fields(V& v) {
        v("depositAmount", depositAmount);
        v("winAmount", winAmount);
        v("processingFee", processingFee);
        v("upiOption", upiOption);
        v("bankAccountOption", bankAccountOption);
        v("paytmOption", paytmOption);
        v("defaultOption", defaultOption);
    }
};

// One past withdrawal request of "getUserWithdrawList".
struct getUserWithdrawListData {
    std::string _id;
    std::string transactionId;
    std::string createdAt;    // shown as sent
    std::string adminstatus;  // "pending", "Confirmed", "Rejected", ...
    std::string bankstatus;
    double amount = 0;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("transactionId", transactionId);
        v("createdAt", createdAt);
        v("adminstatus", adminstatus);
        v("bankstatus", bankstatus);
        v("amount", amount);
    }
};

// One deposit of "getUserPurchaseHistory".
struct getPurchaseListData {
    std::string _id;
    std::string orderId;
    std::string createdAt;  // shown as sent
    std::string status;     // "Success" or "success" went through; anything else did not
    std::string bankstatus;
    double amount = 0;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("orderId", orderId);
        v("createdAt", createdAt);
        v("status", status);
        v("bankstatus", bankstatus);
        v("amount", amount);
    }
};

}  // namespace qirova
