// The rows of the purchase history: what each line shows and how the outcome is coloured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Text.h"
#include "tests/wallet/WithdrawFixture.h"
#include "wallet/PurchaseHistory.h"
#include "wallet/PurchaseObj.h"

using namespace wallettest;
using qirova::PurchaseObj;

namespace {

// Sends one record per case through a single "getUserPurchaseHistory" answer and compares the
// resulting rows with the cases by index, so the rows must keep the order of the answer.
class PurchaseHistoryTest : public WalletTest {};

TEST_F(PurchaseHistoryTest, EachRowShowsTheDepositGreenOnlyWhenItWentThrough) {
    struct Case {
        const char* status;
        double amount;
        const char* amountText;
        eng::Color color;
    };
    // The two spellings "Success" and "success" count as succeeded, but "SUCCESS" does not, so the
    // match is not simply case-insensitive. Whole amounts show no decimals (1000 gives "1000"),
    // while 12.75 keeps both digits.
    const Case cases[] = {
        {"Success", 1000, "1000", PurchaseObj::kSucceeded},
        {"success", 99.5, "99.5", PurchaseObj::kSucceeded},
        {"SUCCESS", 250, "250", PurchaseObj::kFailed},
        {"Pending", 100, "100", PurchaseObj::kFailed},
        {"Failed", 12.75, "12.75", PurchaseObj::kFailed},
        {"", 0, "0", PurchaseObj::kFailed},
    };
    ordered_json records = ordered_json::array();
    int n = 0;
    // Braced lists are evaluated from left to right, so the id reads n before the order id
    // increments it: the first record gets id0 and ORD0.
    for (const Case& c : cases)
        records.push_back({{"_id", "id" + std::to_string(n)},
                           {"orderId", "ORD" + std::to_string(n++)},
                           {"createdAt", "2026-03-15T08:00:31.000Z"},
                           {"status", c.status},
                           {"bankstatus", "X"},
                           {"amount", c.amount}});
    // The screen must be opened first, because opening it sends the request that is answered next.
    OpenFromHome("PurchaseHistory");
    ASSERT_TRUE(app->Answer("getUserPurchaseHistory", Envelope("success", records)));
    const std::vector<PurchaseObj*> rows = Ui().purchaseHistory->Rows();
    // Stops the test on a wrong row count, since the loop indexes both lists with the same i.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].status);
        EXPECT_EQ(rows[i]->ID->GetText(), "ORD" + std::to_string(i));
        // The date appears exactly as the server sent it, with no reformatting.
        EXPECT_EQ(rows[i]->date->GetText(), "2026-03-15T08:00:31.000Z");
        EXPECT_EQ(rows[i]->amount->GetText(), cases[i].amountText);
        EXPECT_EQ(rows[i]->Status->GetText(), cases[i].status);
        EXPECT_EQ(rows[i]->Status->color, cases[i].color);
        EXPECT_EQ(rows[i]->Data.orderId, "ORD" + std::to_string(i));
    }
}

}  // namespace
