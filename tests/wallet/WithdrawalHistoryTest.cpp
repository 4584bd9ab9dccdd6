// The rows of the withdrawal history: what each line shows and how the approval status is coloured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Text.h"
#include "tests/wallet/WithdrawFixture.h"
#include "wallet/WithdrawalHistory.h"
#include "wallet/withdrawObj.h"

using namespace wallettest;
using qirova::withdrawObj;

namespace {

class WithdrawalHistoryTest : public WalletTest {};

// One answer carries all the cases, and rows are matched to cases by index, so the list must keep
// the order of the records.
TEST_F(WithdrawalHistoryTest, EachRowShowsTheRequestAndColoursItsStatus) {
    struct Case {
        const char* adminstatus;
        double amount;
        const char* amountText;
        eng::Color color;
    };
    // The colour goes by exact spelling: "confirmed" and "Confirmed" get kConfirmed, while
    // "REJECTED" and the empty status fall to kPending. The status text itself is shown unchanged
    // in each case.
    const Case cases[] = {
        {"confirmed", 500, "500", withdrawObj::kConfirmed},
        {"Confirmed", 1200, "1200", withdrawObj::kConfirmed},
        {"rejected", 250.5, "250.5", withdrawObj::kRejected},
        {"Rejected", 99.25, "99.25", withdrawObj::kRejected},
        {"pending", 100, "100", withdrawObj::kPending},
        {"REJECTED", 1, "1", withdrawObj::kPending},
        {"", 0, "0", withdrawObj::kPending},
    };
    ordered_json records = ordered_json::array();
    int n = 0;
    // Braced lists are evaluated left to right, so "_id" reads n before the increment in the next
    // pair: the first record gets id0 and WD0, the second id1 and WD1.
    for (const Case& c : cases)
        records.push_back({{"_id", "id" + std::to_string(n)},
                           {"transactionId", "WD" + std::to_string(n++)},
                           {"createdAt", "2026-03-14T09:21:07.000Z"},
                           {"adminstatus", c.adminstatus},
                           {"bankstatus", "PENDING"},
                           {"amount", c.amount}});
    OpenFromHome("WithdrawHistory");
    ASSERT_TRUE(app->Answer("getUserWithdrawList", Envelope("success", records)));
    const std::vector<withdrawObj*> rows = Ui().withdrawalHistory->Rows();
    // A wrong count stops the test here, since the loop below uses the row index to read the cases
    // array.
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].adminstatus);
        EXPECT_EQ(rows[i]->ID->GetText(), "WD" + std::to_string(i));
        EXPECT_EQ(rows[i]->date->GetText(), "2026-03-14T09:21:07.000Z");
        EXPECT_EQ(rows[i]->amount->GetText(), cases[i].amountText);
        EXPECT_EQ(rows[i]->Status->GetText(), cases[i].adminstatus);
        EXPECT_EQ(rows[i]->Status->color, cases[i].color);
        EXPECT_EQ(rows[i]->Data.adminstatus, cases[i].adminstatus);
        EXPECT_TRUE(Shown(rows[i]));
    }
    // The loop compares with the named constant and would follow a change to it; this line pins
    // the actual colour values.
    EXPECT_EQ(withdrawObj::kPending, eng::Color(255, 235, 4));
}

TEST_F(WithdrawalHistoryTest, ServerTextIsPlainAndCutToTheRow) {
    OpenFromHome("WithdrawHistory");
    const std::string longId(500, '7');
    ASSERT_TRUE(app->Answer("getUserWithdrawList",
                            Envelope("success", ordered_json::array({{{"transactionId", longId},
                                                                      {"createdAt", "<b>today</b>"},
                                                                      {"adminstatus", "<color=red>pending"},
                                                                      {"amount", 10}}}))));
    const auto rows = Ui().withdrawalHistory->Rows();
    ASSERT_EQ(rows.size(), 1u);
    // The cut text is kCellChars characters long: the last place goes to the ellipsis, one
    // character written as three UTF-8 bytes.
    EXPECT_EQ(rows[0]->ID->GetText(), std::string(withdrawObj::kCellChars - 1, '7') + "\xE2\x80\xA6");
    // With rich text off, the tags in the date and the status are shown as typed instead of
    // styling the row.
    for (eng::Text* line : {rows[0]->ID, rows[0]->date, rows[0]->amount, rows[0]->Status})
        EXPECT_FALSE(line->richText);
    EXPECT_EQ(rows[0]->date->GetText(), "<b>today</b>");
}

}  // namespace
