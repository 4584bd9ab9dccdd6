#pragma once
// The deposit screen: the plans the server offers, each ordered with one tap. The order's answer
// fills the payment options sheet; only the answer to the latest order is applied, so the sheet
// always pays for the plan last tapped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/MonoTemplate.h"
#include "shell/UnchangedAnswer.h"
#include "wallet/ShopRecords.h"

namespace eng {
class Node;
class Text;
class ScrollList;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class storeItem;
class StorePaymentOptionsPanel;
class UpiPaymentPanel;

class StoreScreen : public MonoTemplate {
public:
    // Rows shown at most; a longer answer is cut with a log line.
    static constexpr std::size_t kMaxPlans = 1000;
    static constexpr const char* kOffline = "No connection to the server. Please try again.";

    StoreScreen();
    ~StoreScreen() override;
    std::weak_ptr<StoreScreen*> Handle() const { return self; }

    // ---- layout ----
    eng::Node* Parent = nullptr;  // holds the plan rows
    std::function<storeItem*(eng::Node& parent)> StoreObj;
    eng::Node* blockerPanel = nullptr;
    StorePaymentOptionsPanel* storePaymentOptionsPanel = nullptr;
    UpiPaymentPanel* upiPaymentPanel = nullptr;  // the QR code of a UPI address, where no UPI app exists
    eng::Node* loader = nullptr;                 // the screen's own busy indicator, over the rows
    eng::ScrollList* scroll = nullptr;
    eng::Text* emptyText = nullptr;  // the one line of an empty list
    eng::Text* balanceText = nullptr;

    // ---- state ----
    UnchangedAnswer previousEventResponse;
    std::vector<storeItem*> items;

    void Reset();
    void CallEvent();
    void CloseButtonTap();
    void ResponseOfGetShopDetails(const std::string& packet);

    // The order of one plan (the row's buy button): blocker up, sheet in, "CashfreeCreateOrder" out.
    void CreateOrder(const ShopDetailsData& plan, double sentAt);
    void ResponseOfCashfreeCreateOrder(std::uint64_t order, double sentAt, const net::AckReply& reply);
    // The player gave up on the order (closed the sheet): its answer, whenever it comes, is dropped.
    void AbandonOrder();
    bool OrderPending() const { return orderPending; }

    // The UPI address chosen on the sheet: handed to a UPI app, or shown as a QR code.
    void PayWithUpi(const std::string& upiPayload);
    void ShowBalance();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPlans(std::uint64_t request, const net::AckReply& reply);
    void ShowLoader(bool shown);
    void ShowBlocker(bool shown);
    void RefreshEmptyLine();
    std::string PlayerId() const;

    std::uint64_t plansAsked = 0;
    std::uint64_t ordersSent = 0;
    bool orderPending = false;
    bool loading = false;
    std::string shownTo;  // the player the rows were built for
    std::shared_ptr<StoreScreen*> self;
};

}  // namespace qirova
