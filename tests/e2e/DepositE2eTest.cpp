// A deposit through the local game server's payment page, as a player makes it: the home's
// add-cash, a plan, card or bank, the page in the (test-played) browser, "ClosePaymentPage" and
// the new balance on the home screen; a refused order and a cancelled payment change nothing.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "DevServer.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "platform/log/DebugLog.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "wallet/ShopScreen.h"
#include "wallet/StorePaymentOptionsPanel.h"
#include "wallet/StoreScreen.h"
#include "wallet/storeItem.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

// The browser's side of the payment page: one request, its status and body.
std::pair<long, std::string> Browse(const std::string& method, const std::string& url) {
    std::string body;
    long status = 0;
    CURL* curl = curl_easy_init();
    if (!curl) return {0, ""};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(
        curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t n, void* out) {
            static_cast<std::string*>(out)->append(data, size * n);
            return size * n;
        });
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return {status, body};
}

}  // namespace

class DepositE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        platform::DebugLog::Instance().SetCapacity(100000);
    }
    void SetUp() override {
        server = std::make_unique<DevServer>(DevServer::Options{});
        ASSERT_EQ(server->Error(), "");
        app = std::make_unique<E2eApp>(server->ClientSettings(), server->Folder() / "client");
        ASSERT_TRUE(app->Ready());
        ASSERT_NO_FATAL_FAILURE(SignUp(*app, *server, "9876530001"));
        ASSERT_TRUE(ClearHome(*app)) << "the home screen stayed covered";
        own = PlayerIdOf(*app);
        ASSERT_FALSE(own.empty());
    }

    UIManager& Ui() { return app->Registry(); }
    StoreScreen& Store() { return *Ui().storeScreen; }
    StorePaymentOptionsPanel& Sheet() { return *Store().storePaymentOptionsPanel; }
    bool HomeShows(double balance) {
        return app->Shown(Ui().homeScreen) &&
               Ui().homeScreen->txtChips->GetText() == UtilityManager::DecimalFormat(balance);
    }

    // Home's add-cash, then the buy button of the plan that costs `amount`.
    ::testing::AssertionResult OrderPlan(int amount) {
        if (!Tap(*app, "AddCash")) return ::testing::AssertionFailure() << "no add-cash button";
        storeItem* row = nullptr;
        if (!app->RunUntil(
                [&] {
                    for (storeItem* r : Store().items)
                        if (r->Data.amount == amount) row = r;
                    return app->Shown(Ui().storeScreen) && row;
                },
                10))
            return ::testing::AssertionFailure() << "no plan of " << amount;
        return Tap(*app, &row->btnBuy->GetNode());
    }
    // The sheet's card or bank choice, once the order's answer made it work; the address opened.
    std::string PayByCard() {
        if (!app->RunUntil([&] { return Sheet().btnCardBank->interactable && Sheet().isPopupOpened; }, 10))
            return "";
        if (!Tap(*app, &Sheet().btnCardBank->GetNode())) return "";
        if (!app->RunUntil([&] { return app->Shown(Ui().shopScreen) && !app->Shell().opened.empty(); }, 10))
            return "";
        return app->Shell().opened.back();
    }

    std::unique_ptr<DevServer> server;
    std::unique_ptr<E2eApp> app;
    std::string own;
};

TEST_F(DepositE2e, APaidPageCreditsTheBalanceAndRefusedOrCancelledPaymentsChangeNothing) {
    const double before = ServerBalance(*server, own);
    ASSERT_GE(before, 0);

    // paid on the page: the server closes the sheet and the home screen shows the new balance
    ASSERT_TRUE(OrderPlan(500));
    const std::string page = PayByCard();
    ASSERT_NE(page.find("/pay/"), std::string::npos) << "opened: " << page;
    EXPECT_EQ(page.rfind(server->Origin(), 0), 0u) << page;
    auto [shown, html] = Browse("GET", page);
    EXPECT_EQ(shown, 200);
    EXPECT_NE(html.find("550 chips"), std::string::npos);
    EXPECT_EQ(Browse("POST", page + "/complete").first, 200);
    ASSERT_TRUE(app->RunUntil([&] { return !app->Shown(Ui().shopScreen); }, 10))
        << "ClosePaymentPage did not close it";
    EXPECT_TRUE(app->Shown(Ui().homeScreen));
    EXPECT_DOUBLE_EQ(ServerBalance(*server, own), before + 550);
    EXPECT_TRUE(app->RunUntil([&] { return HomeShows(before + 550); }, 15))
        << "home shows " << Ui().homeScreen->txtChips->GetText();

    // refused by the gateway: the server's message, the sheet slides out, nothing is credited
    ASSERT_FALSE(
        server->Control("POST", "order-refusal", {{"message", "Payments are paused"}}).contains("error"));
    ASSERT_TRUE(OrderPlan(100));
    ASSERT_TRUE(app->RunUntil([&] { return Ui().messagePanel->IsShown(); }, 10));
    EXPECT_EQ(Ui().messagePanel->message->GetText(), "Payments are paused");
    ASSERT_TRUE(app->RunUntil([&] { return !app->Shown(Sheet().sheet); }, 5));
    Ui().messagePanel->GetNode().SetActive(false);
    ASSERT_FALSE(server->Control("POST", "order-refusal", {{"message", nullptr}}).contains("error"));
    ASSERT_TRUE(Tap(*app, "StoreScreen/TitleBar/Back"));

    // cancelled on the page: closed the same way, the balance stays
    app->Shell().opened.clear();
    ASSERT_TRUE(app->RunUntil([&] { return app->Shown(Ui().homeScreen); }, 5));
    ASSERT_TRUE(OrderPlan(100));
    const std::string second = PayByCard();
    ASSERT_NE(second.find("/pay/"), std::string::npos);
    EXPECT_NE(second, page) << "a new order has its own page";
    EXPECT_EQ(Browse("POST", second + "/cancel").first, 200);
    ASSERT_TRUE(app->RunUntil([&] { return !app->Shown(Ui().shopScreen); }, 10));
    app->RunFor(6);  // a profile refresh comes and goes
    EXPECT_DOUBLE_EQ(ServerBalance(*server, own), before + 550);
    EXPECT_TRUE(HomeShows(before + 550));

    auto audit = server->Control("GET", "audit");
    ASSERT_TRUE(audit.contains("problems")) << audit.dump();
    EXPECT_TRUE(audit["problems"].empty()) << audit.dump();
}
