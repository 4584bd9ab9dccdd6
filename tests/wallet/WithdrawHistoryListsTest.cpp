// What the withdrawal history and the purchase history share, for both: the list asked for on
// every opening, the indicator on a player's first opening that every answer hides, rows rebuilt
// only when the answer changed, refusals, bad records and long lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "shell/AnswerWait.h"
#include "tests/wallet/WithdrawFixture.h"
#include "wallet/PurchaseHistory.h"
#include "wallet/WithdrawalHistory.h"

using namespace wallettest;
using qirova::MyExtension;

namespace {

// Runs one set of typed tests over two history screens, each described by a traits struct that
// gives the home link, the server event, a sample record and a way to read the row ids. The
// fixture opens the screen through its home link, hands it the fake server's answer and reads back
// the rows, the indicator and the empty line. Most tests go through several openings, because the
// screen keeps state between them: the rows it shows and whether this player has already waited
// once. Player changes, refusals and malformed answers are then checked against that kept state.
struct Withdrawals {
    using Screen = qirova::WithdrawalHistory;
    static constexpr const char* kLink = "WithdrawHistory";
    static constexpr const char* kEvent = "getUserWithdrawList";
    static Screen* Of(qirova::UIManager& ui) { return ui.withdrawalHistory; }
    // The "_id" value gets an "x" in front, so A-1 is sent with "_id" xA-1. A row that showed
    // "_id" instead of "transactionId" would fail the id comparisons.
    static ordered_json Record(const std::string& id, double amount) {
        return {
            {"_id", "x" + id},          {"transactionId", id},     {"createdAt", "2026-03-14T09:21:07.000Z"},
            {"adminstatus", "pending"}, {"bankstatus", "PENDING"}, {"amount", amount}};
    }
    static std::vector<std::string> Ids(Screen& s) {
        std::vector<std::string> out;
        for (auto* row : s.Rows()) out.push_back(row->ID->GetText());
        return out;
    }
};

// The purchase side of the pair. It must offer the same member names as Withdrawals, since the
// tests reach both only through the type parameter. Its records carry the shown id under "orderId"
// and the state under "status".
struct Purchases {
    using Screen = qirova::PurchaseHistory;
    static constexpr const char* kLink = "PurchaseHistory";
    static constexpr const char* kEvent = "getUserPurchaseHistory";
    static Screen* Of(qirova::UIManager& ui) { return ui.purchaseHistory; }
    static ordered_json Record(const std::string& id, double amount) {
        return {{"_id", "x" + id},     {"orderId", id},           {"createdAt", "2026-03-14T09:21:07.000Z"},
                {"status", "Success"}, {"bankstatus", "SUCCESS"}, {"amount", amount}};
    }
    static std::vector<std::string> Ids(Screen& s) {
        std::vector<std::string> out;
        for (auto* row : s.Rows()) out.push_back(row->ID->GetText());
        return out;
    }
};

// The screen under test comes from the traits type T. As this base class depends on a template
// parameter, the test bodies have to reach its members through this->.
template <class T>
class HistoryListsTest : public WalletTest {
protected:
    typename T::Screen* list = nullptr;

    // The base set-up runs first because Ui() belongs to the app it prepares. A missing screen
    // stops the test here, before a body can use the null pointer.
    void SetUp() override {
        WalletTest::SetUp();
        list = T::Of(Ui());
        ASSERT_NE(list, nullptr);
    }
    void Open() { OpenFromHome(T::kLink); }
    void Close() {
        list->CloseButtonTap();
        app->Run(1.0 / 60);
    }
    // Returns what the fake server reported for the delivery, taken before the extra frame runs. A
    // refusal is sent with the same helper by passing "fail" and a message.
    bool AnswerList(const ordered_json& records, const std::string& status = "success",
                    const std::string& message = "") {
        const bool answered = app->Answer(T::kEvent, Envelope(status, records, message));
        app->Run(1.0 / 60);  // destroyed rows leave at the end of the frame
        return answered;
    }
    // Amounts count up from 100 in list order, so C-3, B-2, A-1 get 100, 101 and 102. The same ids
    // in the same order therefore give identical records, which the unchanged-answer test depends
    // on.
    static ordered_json Records(std::initializer_list<std::string> ids) {
        ordered_json out = ordered_json::array();
        double amount = 100;
        for (const std::string& id : ids) out.push_back(T::Record(id, amount++));
        return out;
    }
    std::vector<std::string> Ids() { return T::Ids(*list); }
    bool ListLoaderShown() { return Shown(list->loader); }
    bool EmptyLineShown() { return Shown(list->emptyText); }
    std::size_t Asked() { return Count(T::kEvent); }
};

using Lists = ::testing::Types<Withdrawals, Purchases>;
// Gives the typed tests readable suffixes in place of gtest's index numbers. Whatever is not
// Withdrawals is called Purchases, so a third type in Lists needs its own branch here.
class ListNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, Withdrawals> ? "Withdrawals" : "Purchases";
    }
};
TYPED_TEST_SUITE(HistoryListsTest, Lists, ListNames);

TYPED_TEST(HistoryListsTest, TheHomeLinkOpensTheListBehindItsOwnIndicatorAndFillsItInOrder) {
    this->Open();
    ASSERT_TRUE(MyExtension::IsShown(this->list));
    EXPECT_TRUE(this->HomeShown()) << "the list opens over home";
    EXPECT_EQ(this->Asked(), 1u);
    EXPECT_EQ(this->Root().LastEmit(TypeParam::kEvent)->arg["playerId"], "P-42");
    EXPECT_TRUE(this->ListLoaderShown());
    EXPECT_FALSE(this->EmptyLineShown());
    EXPECT_FALSE(this->BusyShown()) << "the list waits behind its own indicator";
    ASSERT_TRUE(this->AnswerList(this->Records({"C-3", "B-2", "A-1"})));
    EXPECT_FALSE(this->ListLoaderShown());
    // The ids come in descending here and ascending in the next tests, so a screen that sorted its
    // rows would fail one or the other.
    EXPECT_EQ(this->Ids(), (std::vector<std::string>{"C-3", "B-2", "A-1"}));
    EXPECT_FALSE(this->EmptyLineShown());

    this->Close();
    EXPECT_FALSE(MyExtension::IsShown(this->list));
    EXPECT_TRUE(this->HomeShown());
}

TYPED_TEST(HistoryListsTest, AnEmptyListSaysSo) {
    this->Open();
    ASSERT_TRUE(this->AnswerList(ordered_json::array()));
    EXPECT_TRUE(this->Ids().empty());
    EXPECT_TRUE(this->EmptyLineShown());
}

TYPED_TEST(HistoryListsTest, AnUnchangedAnswerKeepsTheRowsAndEachOpeningAsksAgain) {
    this->Open();
    ASSERT_TRUE(this->AnswerList(this->Records({"A-1", "B-2"})));
    // Rows() holds pointers, so the later comparison tests that the very same row objects are
    // still there, not just rows with equal text.
    const auto firstRows = this->list->Rows();
    this->Close();
    this->Open();
    EXPECT_EQ(this->Asked(), 2u);
    EXPECT_FALSE(this->ListLoaderShown()) << "only a player's first opening waits behind the indicator";
    ASSERT_TRUE(this->AnswerList(this->Records({"A-1", "B-2"})));
    EXPECT_EQ(this->list->Rows(), firstRows) << "the rows were built again";
    // a changed answer rebuilds them
    this->Close();
    this->Open();
    // C-3 in front also shifts the amounts: A-1 goes from 100 to 101 and B-2 from 101 to 102.
    ASSERT_TRUE(this->AnswerList(this->Records({"C-3", "A-1", "B-2"})));
    EXPECT_EQ(this->Ids(), (std::vector<std::string>{"C-3", "A-1", "B-2"}));
}

TYPED_TEST(HistoryListsTest, EveryEndOfTheFirstWaitHidesTheIndicator) {
    struct Case {
        const char* name;
        bool answered;
        const char* status;
        const char* message;
    };
    const Case cases[] = {
        {"refused", true, "fail", "Try again later"},
        {"no answer", false, "", qirova::AnswerWaits::kNoAnswerText},
    };
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qirova::PlayerDetails user = this->User();
        // Each case signs in a new id, P-100 and then P-101, because a player who has opened the
        // list before gets no indicator to wait behind.
        user.playerId = "P-" + std::to_string(100 + player++);
        this->SignIn(user);
        this->Open();
        ASSERT_TRUE(this->ListLoaderShown());
        // The unanswered case runs the clock one second past the give-up time, so that the wait
        // ends by itself.
        if (c.answered)
            ASSERT_TRUE(this->AnswerList(ordered_json::array(), c.status, c.message));
        else
            this->app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
        EXPECT_FALSE(this->ListLoaderShown());
        EXPECT_TRUE(this->PanelShown());
        EXPECT_EQ(this->PanelText(), c.message);
        // no list came, so none is said to be empty
        EXPECT_FALSE(this->EmptyLineShown());
        // Hidden before the next case, whose PanelShown() check could otherwise pass on this
        // panel.
        this->Panel().Hide();
        this->Close();
    }
}

TYPED_TEST(HistoryListsTest, ARefusalKeepsTheRowsShownAndIsNotTakenForTheList) {
    this->Open();
    ASSERT_TRUE(this->AnswerList(this->Records({"A-1", "B-2"})));
    const auto rows = this->list->Rows();
    this->Close();
    this->Open();
    ASSERT_TRUE(this->AnswerList(ordered_json::array(), "fail", "Busy, try again"));
    EXPECT_EQ(this->PanelText(), "Busy, try again");
    EXPECT_EQ(this->list->Rows(), rows);
    // The panel has to be gone here, or the last check could not tell a second showing from the
    // first.
    this->Panel().Hide();
    // the same refusal again is shown again
    this->Close();
    this->Open();
    ASSERT_TRUE(this->AnswerList(ordered_json::array(), "fail", "Busy, try again"));
    EXPECT_TRUE(this->PanelShown());
}

// Both players get the identical answer on purpose. If the text of the last answer were remembered
// across players, the second list would count as unchanged and stay empty.
TYPED_TEST(HistoryListsTest, AnotherPlayerSeesTheIndicatorAndNeverTheFirstPlayersRows) {
    this->Open();
    ASSERT_TRUE(this->AnswerList(this->Records({"A-1"})));
    this->Close();
    this->SignInSomeoneElse();
    this->Open();
    EXPECT_TRUE(this->ListLoaderShown());
    EXPECT_TRUE(this->Ids().empty());
    EXPECT_EQ(this->Root().LastEmit(TypeParam::kEvent)->arg["playerId"], "P-77");
    // the same text as the first player's list is still this player's list
    ASSERT_TRUE(this->AnswerList(this->Records({"A-1"})));
    EXPECT_EQ(this->Ids(), std::vector<std::string>{"A-1"});
    EXPECT_FALSE(this->ListLoaderShown());
}

// The request goes out for P-42 and its answer arrives with P-77 signed in. The fake server still
// delivers it, but it must neither fill rows nor use up P-77's first wait.
TYPED_TEST(HistoryListsTest, AnAnswerAskedForAPlayerWhoHasLeftIsDropped) {
    this->Open();
    this->SignInSomeoneElse();
    ASSERT_TRUE(this->AnswerList(this->Records({"A-1"})));
    EXPECT_TRUE(this->Ids().empty());
    // the new player's own opening still waits for its own answer
    this->Close();
    this->Open();
    EXPECT_TRUE(this->ListLoaderShown());
    ASSERT_TRUE(this->AnswerList(this->Records({"Z-9"})));
    EXPECT_EQ(this->Ids(), std::vector<std::string>{"Z-9"});
}

TYPED_TEST(HistoryListsTest, BadRecordsAreSkippedAndTheRestShown) {
    this->Open();
    ordered_json records = ordered_json::array();
    // A string, a null and a number stand between two real records. The three are skipped without
    // ending the list, while B-2 stays with its unreadable amount shown as 0.
    records.push_back(TypeParam::Record("A-1", 100));
    records.push_back("not a record");
    records.push_back(nullptr);
    records.push_back(7);
    ordered_json partial = TypeParam::Record("B-2", 0);
    partial["amount"] = "lots";  // read as the default
    records.push_back(partial);
    ASSERT_TRUE(this->AnswerList(records));
    EXPECT_EQ(this->Ids(), (std::vector<std::string>{"A-1", "B-2"}));
    EXPECT_EQ(this->list->Rows()[1]->amount->GetText(), "0");
    // a broken packet leaves the list alone
    this->Close();
    this->Open();
    // Sent as raw text past the Envelope helper: valid JSON, but an array where an object is
    // expected. The rows of the earlier answer stay.
    ASSERT_TRUE(this->Root().Answer(TypeParam::kEvent, "[\"no envelope\"]"));
    EXPECT_EQ(this->Ids(), (std::vector<std::string>{"A-1", "B-2"}));
}

TYPED_TEST(HistoryListsTest, ALongListIsCutAtItsLimitAndScrollsBackToTheTopOnOpening) {
    this->Open();
    ordered_json records = ordered_json::array();
    // Five records over the limit. The cut takes them from the end, so R-0 stays first and the
    // last row is numbered one below kMaxRows.
    const std::size_t total = qirova::HistoryList::kMaxRows + 5;
    for (std::size_t i = 0; i < total; ++i)
        records.push_back(TypeParam::Record("R-" + std::to_string(i), 100));
    ASSERT_TRUE(this->AnswerList(records));
    const auto ids = this->Ids();
    ASSERT_EQ(ids.size(), qirova::HistoryList::kMaxRows);
    EXPECT_EQ(ids.front(), "R-0");
    EXPECT_EQ(ids.back(), "R-" + std::to_string(qirova::HistoryList::kMaxRows - 1));
    this->app->Run(1.0 / 60);
    // Without a range to scroll, the position check at the end would prove nothing.
    ASSERT_GT(this->list->scrollView->ScrollRange(), 0);
    this->list->scrollView->SetNormalizedPosition(1);
    this->Close();
    this->Open();
    // Read before the second opening gets an answer, so it is the opening itself that moves the
    // list from the far end, 1, back to the top, 0.
    EXPECT_FLOAT_EQ(this->list->scrollView->NormalizedPosition(), 0);
}

}  // namespace
