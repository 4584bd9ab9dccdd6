// A hostile server's answers to the wallet screens: the deposit plans and the order of one plan,
// the withdrawal form's data and its transfer, and the withdrawal and purchase histories. The screen is
// opened as the player opens it, it sends its request, and the input answers it. Input: see
// fuzzapp::PlayScenario.
#include "engine/InputField.h"
#include "fuzz/app/FuzzApp.h"
#include "shell/MyExtension.h"
#include "wallet/PurchaseHistory.h"
#include "wallet/StoreScreen.h"
#include "wallet/WithdrawScreen.h"
#include "wallet/WithdrawalHistory.h"
#include "wallet/storeItem.h"

using namespace fuzzapp;
using qirova::AppScene;
using qirova::MyExtension;
using qirova::UIManager;

namespace {

// The plans, then the first and the last plan's order.
void Store(AppScene& app, UIManager& ui) {
    qirova::StoreScreen* store = ui.storeScreen;
    if (!store) return;
    MyExtension::Open(store);
    Settle(app);
    for (bool last : {false, true}) {
        if (store->items.empty()) break;
        qirova::storeItem* row = last ? store->items.back() : store->items.front();
        if (row) row->selectBuyButtonTap();
        Settle(app);
        store->AbandonOrder();
        Run(app, 2);
    }
}

// The form's data, then a transfer on each mode the data left open.
void Withdraw(AppScene& app, UIManager& ui) {
    qirova::WithdrawScreen* form = ui.withdrawScreen;
    if (!form) return;
    MyExtension::Open(form);
    Settle(app);
    for (void (qirova::WithdrawScreen::*mode)() :
         {&qirova::WithdrawScreen::upiToggleButtonTap, &qirova::WithdrawScreen::bankToggleButtonTap}) {
        (form->*mode)();  // a mode change empties the fields
        if (form->txtAmount) form->txtAmount->SetText("100");
        if (form->txtUpi) form->txtUpi->SetText("fuzz@okbank");
        if (form->txtphoneNumber) form->txtphoneNumber->SetText("9876543210");
        if (form->txtAccountNumber) form->txtAccountNumber->SetText("123456789012");
        if (form->txtifscCode) form->txtifscCode->SetText("ABCD0123456");
        form->AmountValueEndEdit();
        form->WithdrawButtonTap();
        Settle(app);
    }
}

template <class List>
void History(AppScene& app, List* list) {
    if (!list) return;
    MyExtension::Open(list);
    Settle(app);
    MyExtension::Close(list);
    Run(app, 2);
    MyExtension::Open(list);  // asks again and compares with the rows it kept
    Settle(app);
}

void Withdrawals(AppScene& app, UIManager& ui) {
    History(app, ui.withdrawalHistory);
}
void Purchases(AppScene& app, UIManager& ui) {
    History(app, ui.purchaseHistory);
}

}  // namespace

const std::vector<Scenario> fuzzapp::kAnswerScenarios = {
    {"deposit plans and order", {"GetShopDetails", "CashfreeCreateOrder"}, Store},
    {"withdrawal form and transfer", {"GetWithdrawData", "RequestTransfer"}, Withdraw},
    {"withdrawal history", {"getUserWithdrawList"}, Withdrawals},
    {"purchase history", {"getUserPurchaseHistory"}, Purchases},
};
