#pragma once
// The deposit screens on the whole app with a fake game server and a signed-in wallet player;
// a store purchase service the test drives by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/InputEvent.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/StorePurchase.h"
#include "tests/lobby/HomeFixture.h"
#include "wallet/InAppPurchasePanel.h"
#include "wallet/ShopScreen.h"
#include "wallet/StorePaymentOptionsPanel.h"
#include "wallet/StoreScreen.h"
#include "wallet/UpiPaymentPanel.h"
#include "wallet/storeItem.h"

namespace deposittest {

using lobbytest::Envelope;
using lobbytest::ordered_json;

// A store that sells what it is told to, records what was bought and finished, and completes a
// purchase only when the test says so.
struct TestStore : platform::StorePurchase {
    std::vector<platform::StoreProduct> products;
    std::vector<std::string> bought;    // product ids asked for
    std::vector<std::string> finished;  // tokens consumed
    int next = 0;

    std::vector<platform::StoreProduct> Products() const override { return products; }
    void Buy(const std::string& productId) override { bought.push_back(productId); }
    void Finish(const std::string& token) override { finished.push_back(token); }
    // The store's dialog ends with the product bought; returns the purchase's token.
    std::string Complete(const std::string& productId) {
        const std::string token = "tok-" + std::to_string(++next);
        if (onPurchased) onPurchased({productId, token});
        return token;
    }
};

inline ordered_json Plan(const std::string& id, int coin, int amount) {
    return {{"_id", id}, {"coin", coin}, {"amount", amount}};
}

inline ordered_json Order(const std::string& link, const std::string& upi) {
    return {{"paymentLink", link},  {"upiPayload", upi},         {"url", link},
            {"upiUrl", upi},        {"action_url", link},        {"status", "ACTIVE"},
            {"orderToken", "ORD1"}, {"message", "Order created"}};
}

class DepositTest : public lobbytest::HomeTest {
protected:
    qirova::StoreScreen* store = nullptr;
    qirova::ShopScreen* page = nullptr;

    void SetUp() override {
        HomeTest::SetUp();
        store = Ui().storeScreen;
        page = Ui().shopScreen;
        ASSERT_NE(store, nullptr);
        ASSERT_NE(page, nullptr);
    }

    static bool Shown(const eng::Component* c) { return c && c->GetNode().ActiveInHierarchy(); }
    static bool Shown(const eng::Node* n) { return n && n->ActiveInHierarchy(); }
    bool StoreShown() { return Shown(store); }
    qirova::testing::RecordingShell& Shell() { return app->shell; }
    qirova::StorePaymentOptionsPanel& Sheet() { return *store->storePaymentOptionsPanel; }
    bool SheetShown() { return Shown(store->storePaymentOptionsPanel); }

    // Home, then its add-cash button, as a player opens the deposit screen.
    void OpenStore() {
        OpenHome();
        home->OpenStoreScreen();
        app->Run(1.0 / 60);
    }
    bool AnswerPlans(std::vector<ordered_json> plans, const std::string& status = "success",
                     const std::string& message = "") {
        return app->Answer("GetShopDetails", Envelope(status, ordered_json(std::move(plans)), message));
    }
    std::vector<std::string> Amounts() {
        std::vector<std::string> out;
        for (auto* row : store->items)
            out.push_back(row->txtAmount->GetText() + "/" + row->txtPrice->GetText());
        return out;
    }
    void Key(eng::Key key) {
        eng::InputEvent e;
        e.type = eng::InputType::Key;
        e.key = key;
        app->Scene().QueueInput(e);
        app->Run(1.0 / 60);
    }
    // Opens the store with the usual plans and taps the first plan's buy button.
    void OrderFirstPlan() {
        OpenStore();
        ASSERT_TRUE(AnswerPlans({Plan("plan-500", 550, 500), Plan("plan-100", 100, 100)}));
        ASSERT_FALSE(store->items.empty());
        store->items[0]->btnBuy->Click();
        app->Run(1.0 / 60);
    }
};

}  // namespace deposittest
