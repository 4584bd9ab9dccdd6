#pragma once
// Records of the deposit: a plan of "GetShopDetails" and the order of "CashfreeCreateOrder".
#include <string>

namespace qirova {

struct ShopDetailsData {
    std::string _id;  // sent back as "id" when ordering
    int coin = 0;     // chips credited
    int amount = 0;   // price in rupees

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("coin", coin);
        v("amount", amount);
    }
};

struct ShopResultData {
    std::string paymentLink;  // the gateway's payment page
    std::string upiPayload;   // the UPI payment address
    std::string url, upiUrl, action_url, status, orderToken, message;

    template <class V>
    void Fields(V& v) {
        v("paymentLink", paymentLink);
        v("upiPayload", upiPayload);
        v("url", url);
        v("upiUrl", upiUrl);
        v("action_url", action_url);
        v("status", status);
        v("orderToken", orderToken);
        v("message", message);
    }
};

}  // namespace qirova
