// The wallet's withdrawal and purchase history against the local game server, as a player uses
// them: the form typed and sent, the request in the history as pending, the operator's decision
// shown on the next opening (a rejection refunding the balance), and the deposits the server holds.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DevServer.h"
#include "E2eApp.h"
#include "OnlinePlay.h"
#include "Players.h"
#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/HomeScreen.h"
#include "platform/log/DebugLog.h"
#include "protocol/SocketGameManager.h"
#include "shell/Loader.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "wallet/PurchaseHistory.h"
#include "wallet/WithdrawScreen.h"
#include "wallet/WithdrawalHistory.h"

using namespace qirova;
using namespace qirova::e2e;

namespace {

constexpr double kWinnings = 500;

struct Line {
    std::string id, amount, status;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "{" << l.id << ", " << l.amount << ", " << l.status << "}";
}

}  // namespace

class WithdrawE2e : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        platform::DebugLog::Instance().SetCapacity(100000);
    }
    void SetUp() override {
        platform::DebugLog::Instance().Clear();
        server = std::make_unique<DevServer>(DevServer::Options{});
        ASSERT_EQ(server->Error(), "");
        app = std::make_unique<E2eApp>(server->ClientSettings(), server->Folder() / "client");
        ASSERT_TRUE(app->Ready());
        ASSERT_NO_FATAL_FAILURE(SignUp(*app, *server, "9876530001"));
        ASSERT_TRUE(ClearHome(*app)) << "the home screen stayed covered";
        own = PlayerIdOf(*app);
        ASSERT_FALSE(own.empty());
    }
    void TearDown() override {
        if (!server) return;
        // whatever happened, the server's ledger still adds up
        nlohmann::json audit = server->Control("GET", "audit");
        EXPECT_TRUE(audit.contains("problems") && audit["problems"].empty()) << audit.dump();
    }

    UIManager& Ui() { return app->Registry(); }
    WithdrawScreen& Form() { return *Ui().withdrawScreen; }
    MessagePanel& Panel() { return *Ui().messagePanel; }
    bool PanelShown() { return Panel().IsShown(); }
    bool Busy() { return Ui().loader && MyExtension::IsShown(Ui().loader); }

    nlohmann::json Balances() {
        nlohmann::json state = server->Control("GET", "state");
        for (const auto& a : state.value("accounts", nlohmann::json::array()))
            if (a.value("playerId", "") == own) return a["balances"];
        return nullptr;
    }

    // Taps into a field and types, as the keyboard does.
    ::testing::AssertionResult TypeInto(eng::InputField* field, const std::string& text) {
        auto tapped = Tap(*app, &field->GetNode());
        if (!tapped) return tapped;
        field->InsertText(text);
        app->RunFor(0.1);
        return ::testing::AssertionSuccess();
    }

    // The home link to the form, the amount and UPI address typed, the request sent; the server's
    // message, with the popup closed by its "Ok" (home on success).
    std::string Withdraw(const std::string& amount, const std::string& upi) {
        const std::uint64_t before = platform::DebugLog::Instance().LastSequence();
        if (!Tap(*app, &Ui().homeScreen->btnWithdraw->GetNode())) return "no withdraw link";
        // the balances' answer resets the form, so the player types once it has come
        auto answered = [&] {
            for (const auto& line : platform::DebugLog::Instance().Since(before))
                if (line.text.starts_with("GetWithdrawData  : ")) return true;
            return false;
        };
        if (!app->RunUntil([&] { return app->Shown(Ui().withdrawScreen) && !Busy() && answered(); }, 10))
            return "no balances";
        if (!TypeInto(Form().txtAmount, amount)) return "amount not typed";
        if (!TypeInto(Form().txtUpi, upi)) return "UPI not typed";  // the amount's edit ends here
        if (Form().withdrawTotal->GetText() != amount)
            return "preview shows " + Form().withdrawTotal->GetText();
        if (!Tap(*app, &Form().withdrawButton->GetNode())) return "withdraw not tapped";
        if (!app->RunUntil([&] { return PanelShown() && !Busy(); }, 10)) return "no answer shown";
        const std::string text = Panel().message->GetText();
        if (!Tap(*app, &Panel().btnYes->GetNode())) return "Ok not tapped";
        app->RunFor(0.3);
        // after a refusal the form is still open: back home
        if (app->Shown(Ui().withdrawScreen)) {
            if (!Tap(*app, &Form().closeButton->GetNode())) return "close not tapped";
            app->RunFor(0.3);
        }
        return text;
    }

    template <class List, class Row>
    std::vector<Line> Lines(List& list) {
        std::vector<Line> out;
        for (Row* row : list.Rows())
            out.push_back({row->ID->GetText(), row->amount->GetText(), row->Status->GetText()});
        return out;
    }

    // Opens a history from its home link and waits for `want`; the rows shown at the end.
    template <class List, class Row>
    std::vector<Line> OpenHistory(eng::Button* link, List* list, const std::vector<Line>& want) {
        std::vector<Line> shown;
        if (!Tap(*app, &link->GetNode())) return shown;
        app->RunUntil(
            [&] {
                shown = Lines<List, Row>(*list);
                return app->Shown(list) && !list->IsLoading() && shown == want;
            },
            10);
        list->CloseButtonTap();
        app->RunFor(0.2);
        return shown;
    }
    std::vector<Line> Withdrawals(const std::vector<Line>& want) {
        return OpenHistory<WithdrawalHistory, withdrawObj>(Ui().homeScreen->btnWithdrawHistory,
                                                           Ui().withdrawalHistory, want);
    }
    std::vector<Line> Purchases(const std::vector<Line>& want) {
        return OpenHistory<PurchaseHistory, PurchaseObj>(Ui().homeScreen->btnPurchaseHistory,
                                                         Ui().purchaseHistory, want);
    }
    bool HomeShows(double total) {
        return app->RunUntil(
            [&] { return Ui().homeScreen->txtChips->GetText() == UtilityManager::DecimalFormat(total); }, 20);
    }

    std::unique_ptr<DevServer> server;
    std::unique_ptr<E2eApp> app;
    std::string own;
};

TEST_F(WithdrawE2e, ARequestIsPendingUntilTheOperatorDecidesAndARejectionRefunds) {
    auto credited =
        server->Control("POST", "credit", {{"playerId", own}, {"kind", "winnings"}, {"amount", kWinnings}});
    ASSERT_FALSE(credited.contains("error")) << credited.dump();
    const double deposit = Balances()["deposit"];
    const double total = deposit + kWinnings;
    ASSERT_TRUE(HomeShows(total)) << "home shows " << Ui().homeScreen->txtChips->GetText();

    // the first request, typed and sent
    EXPECT_EQ(Withdraw("200", "asha.rao@okbank"), "Withdrawal request submitted. It will be processed soon.");
    EXPECT_TRUE(app->Shown(Ui().homeScreen));
    EXPECT_FALSE(app->Shown(Ui().withdrawScreen));
    EXPECT_EQ(Balances()["winnings"], kWinnings - 200);
    EXPECT_TRUE(HomeShows(total - 200));
    const std::vector<Line> pending = {{"WD00000001", "200", "pending"}};
    ASSERT_EQ(Withdrawals(pending), pending);

    // the operator confirms it; the next opening says so
    auto confirmed =
        server->Control("POST", "withdrawal", {{"transactionId", "WD00000001"}, {"approve", true}});
    ASSERT_FALSE(confirmed.contains("error")) << confirmed.dump();
    const std::vector<Line> approved = {{"WD00000001", "200", "Confirmed"}};
    EXPECT_EQ(Withdrawals(approved), approved);

    // a second request, rejected: the money comes back
    EXPECT_EQ(Withdraw("150", "asha.rao@okbank"), "Withdrawal request submitted. It will be processed soon.");
    EXPECT_EQ(Balances()["winnings"], kWinnings - 350);
    auto rejected =
        server->Control("POST", "withdrawal", {{"transactionId", "WD00000002"}, {"approve", false}});
    ASSERT_FALSE(rejected.contains("error")) << rejected.dump();
    const std::vector<Line> both = {{"WD00000002", "150", "Rejected"}, {"WD00000001", "200", "Confirmed"}};
    EXPECT_EQ(Withdrawals(both), both);
    EXPECT_EQ(Balances()["winnings"], kWinnings - 200);
    EXPECT_TRUE(HomeShows(total - 200)) << "home shows " << Ui().homeScreen->txtChips->GetText();

    // a request above the winnings is refused by the server and changes nothing
    EXPECT_EQ(Withdraw("9000", "asha.rao@okbank"),
              "Insufficient winning balance. You can withdraw up to 300");
    EXPECT_EQ(Balances()["winnings"], kWinnings - 200);
    EXPECT_EQ(Withdrawals(both), both);
}

TEST_F(WithdrawE2e, ThePurchaseHistoryShowsTheOrdersTheServerHolds) {
    const std::vector<Line> none;
    EXPECT_EQ(Purchases(none), none);

    // two deposit orders as the deposit screen makes them; the gateway pays one and fails the other
    std::vector<std::string> orders;
    for (auto [plan, amount] : {std::pair{"plan-250", 250}, std::pair{"plan-100", 100}}) {
        std::string order;
        bool answered = false;
        Ui().socketManager->CashfreeCreateOrder(amount, plan, [&](const net::AckReply& reply) {
            answered = true;
            auto last = nlohmann::json::parse(reply.args, nullptr, false);
            if (last.is_array() && !last.empty()) order = last.back()["result"].value("orderToken", "");
        });
        ASSERT_TRUE(app->RunUntil([&] { return answered; }, 10));
        ASSERT_FALSE(order.empty());
        orders.push_back(order);
    }
    auto paid = server->Control("POST", "order", {{"orderId", orders[0]}, {"paid", true}});
    ASSERT_FALSE(paid.contains("error")) << paid.dump();
    auto failed = server->Control("POST", "order", {{"orderId", orders[1]}, {"paid", false}});
    ASSERT_FALSE(failed.contains("error")) << failed.dump();
    app->RunFor(0.5);  // the "ClosePaymentPage" broadcasts
    if (PanelShown()) {
        ASSERT_TRUE(Tap(*app, &Panel().btnYes->GetNode()));
    }

    const std::vector<Line> want = {{orders[1], "100", "Failed"}, {orders[0], "250", "Success"}};
    EXPECT_EQ(Purchases(want), want);
    auto* rows = Ui().purchaseHistory;
    ASSERT_EQ(rows->Rows().size(), 2u);
    EXPECT_EQ(rows->Rows()[0]->Status->color, PurchaseObj::kFailed);
    EXPECT_EQ(rows->Rows()[1]->Status->color, PurchaseObj::kSucceeded);
}
