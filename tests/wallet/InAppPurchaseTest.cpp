// The store purchase panel for players without the wallet: no store means a message instead of an
// empty panel; products are the catalogue as far as the store sells them; a purchase is finished
// with the store only once "InAppPurchase" succeeded, and is sent again at the next sign-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby/TournamentList.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/AnswerWait.h"
#include "tests/wallet/DepositFixture.h"
#include "wallet/InAppPurchaseObject.h"
#include "wallet/PendingStorePurchases.h"

using namespace deposittest;
using qirova::InAppPurchaseObject;
using qirova::InAppPurchasePanel;
using qirova::PendingStorePurchases;

namespace {

// Runs the store purchase panel against a hand-driven store and reads the result from three
// places: the "InAppPurchase" events sent, the tokens the store was told to finish, and the list
// of kept purchases. UseStore has to come before a purchase is completed, because
// TestStore::Complete only reports through a callback that the app sets; without it a token comes
// back and nothing else happens. OpenPanel goes through home's add-cash button, so the choice
// between this panel and the deposit screen is tested too.
class InAppPurchaseTest : public DepositTest {
protected:
    TestStore testStore;
    InAppPurchasePanel* panel = nullptr;

    void SetUp() override {
        DepositTest::SetUp();
        panel = Ui().inAppPurchasePanel;
        ASSERT_NE(panel, nullptr);
        auto user = User();
        // With the wallet switched off, the same add-cash call that opens the deposit screen in
        // the other deposit tests leads to this panel.
        user.isWalletEnable = false;
        SignIn(user);
        // The store lists 300 before 50 and adds a product that is not in the catalogue, so rows
        // copied straight from this list would differ from the expected ones in both order and
        // number.
        testStore.products = {{"qirova.chips.300", "Rs. 299"},
                              {"qirova.chips.50", "Rs. 49"},
                              {"someone.else.product", "Rs. 1"}};
    }
    void TearDown() override {
        // The service is a plain pointer to a member of this fixture, so it is cleared, and one
        // frame is run, while both the app and the store still exist.
        Ui().services.store = nullptr;
        app->Run(1.0 / 60);
        DepositTest::TearDown();
    }
    void UseStore() {
        Ui().services.store = &testStore;
        app->Run(1.0 / 60);  // the keeper hooks the store
    }
    void OpenPanel() {
        OpenHome();
        home->OpenStoreScreen();
        app->Run(1.0 / 60);
    }
    bool PanelOpen() { return Shown(panel); }
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (InAppPurchaseObject* row : panel->items)
            out.push_back(row->txtChips->GetText() + " " + row->txtPrice->GetText());
        return out;
    }
    // An event without an amount shows up as -1 instead of being skipped, so a malformed request
    // fails the comparison.
    std::vector<double> AmountsSent() {
        std::vector<double> out;
        for (const auto* e : Root().EmitsOf("InAppPurchase")) out.push_back(e->arg.value("amount", -1.0));
        return out;
    }
    std::size_t Kept() { return PendingStorePurchases::instance->Kept().size(); }
};

TEST_F(InAppPurchaseTest, WithoutAStoreTheDepositButtonSaysSoInsteadOfAnEmptyPanel) {
    OpenPanel();
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(PanelText(), InAppPurchasePanel::kNoStore);
    Panel().GetNode().SetActive(false);

    // the tournament list's add-cash alike: the list stays
    qirova::TournamentList* list = Ui().tournamentList;
    ASSERT_NE(list, nullptr);
    // Home is hidden first, so that the list is the screen in front and its own add-cash call is
    // the one tested.
    Ui().HideHomeScreen();
    qirova::MyExtension::Open(list);
    app->Run(1.0 / 60);
    list->OpenStoreScreen();
    EXPECT_FALSE(PanelOpen());
    EXPECT_TRUE(Shown(list));
    EXPECT_EQ(PanelText(), InAppPurchasePanel::kNoStore);
}

TEST_F(InAppPurchaseTest, TheCatalogueShowsWhatTheStoreSellsInItsOwnOrder) {
    UseStore();
    OpenPanel();
    ASSERT_TRUE(PanelOpen());
    EXPECT_FALSE(HomeShown());
    // The price text comes from the store, while the chip count is not in the store's data at all.
    // A later test buys a 120-chip product that gets no row here, because this store does not
    // offer it.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"50 Rs. 49", "300 Rs. 299"}));
    EXPECT_FALSE(Shown(panel->emptyText));
    // Row 1 is the 300 product, but index 1 in the store's list is the 50 product; a button tied
    // to the store's index would buy the wrong one.
    panel->items[1]->btnBuy->Click();
    EXPECT_EQ(testStore.bought, std::vector<std::string>{"qirova.chips.300"});

    // a store with nothing of ours on sale says so in one line
    panel->OnCloseButtonTap();
    EXPECT_TRUE(HomeShown());
    // The product list changes while the panel is closed, so the next opening has to ask the store
    // again.
    testStore.products = {{"someone.else.product", "Rs. 1"}};
    OpenPanel();
    EXPECT_TRUE(panel->items.empty());
    EXPECT_TRUE(Shown(panel->emptyText));
    EXPECT_EQ(panel->emptyText->GetText(), InAppPurchasePanel::kNoProducts);
}

TEST_F(InAppPurchaseTest, APurchaseIsFinishedOnlyAfterTheServerCreditedIt) {
    UseStore();
    OpenPanel();
    // The callback runs inside Complete, so the request, the loader and the kept entry can be
    // checked without running a frame.
    const std::string token = testStore.Complete("qirova.chips.300");
    // The amount sent is the 300 chips, not the price of 299.
    EXPECT_EQ(AmountsSent(), std::vector<double>{300});
    EXPECT_TRUE(Shown(panel->loader));
    EXPECT_EQ(Kept(), 1u) << "kept before the answer";
    EXPECT_TRUE(testStore.finished.empty());

    ASSERT_TRUE(app->Answer("InAppPurchase", Envelope("success", "", "300 chips added to your wallet")));
    EXPECT_FALSE(Shown(panel->loader));
    EXPECT_EQ(PanelText(), "300 chips added to your wallet");
    EXPECT_EQ(testStore.finished, std::vector<std::string>{token});
    EXPECT_EQ(Kept(), 0u);
}

TEST_F(InAppPurchaseTest, AnUncreditedPurchaseIsSentAgainAtTheNextSignIn) {
    UseStore();
    OpenPanel();
    // Both ways of not being credited must end alike: the loader is gone, the store has not been
    // told to finish, and one purchase is still kept.
    const struct {
        const char* what;
        std::function<void(qirova::testing::AppUnderTest&)> fail;
    } failures[] = {
        {"refused",
         [](qirova::testing::AppUnderTest& a) {
             a.Answer("InAppPurchase", Envelope("fail", "", "Try later"));
         }},
        {"no answer",
         [](qirova::testing::AppUnderTest& a) { a.Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1); }},
    };
    for (const auto& f : failures) {
        Root().ClearEmits();
        testStore.finished.clear();
        // The store numbers its tokens onwards, so the first turn gets tok-1 and the second tok-2.
        // The check on finished tokens therefore cannot pass with the token of the turn before.
        const std::string token = testStore.Complete("qirova.chips.50");
        f.fail(*app);
        app->Run(1.0 / 60);
        EXPECT_FALSE(Shown(panel->loader)) << f.what;
        EXPECT_TRUE(testStore.finished.empty()) << f.what;
        EXPECT_EQ(Kept(), 1u) << f.what;

        // the kept purchase survives in the preferences; the next sign-in sends it again
        Root().FailPending(net::AckFailure::ConnectionLost);
        // Drops the request sent at the time of purchase, so that the checks below count only what
        // a sign-in sends.
        Root().ClearEmits();
        // Three sign-ins follow: nobody, another player, then the buyer. A kept purchase belongs
        // to the player id it was made under, and only the last sign-in may send it.
        SignIn({});
        app->Run(1.0 / 60);
        EXPECT_TRUE(Root().EmitsOf("InAppPurchase").empty()) << "nobody signed in: " << f.what;
        auto other = User();
        other.playerId = "P-99";
        SignIn(other);
        app->Run(1.0 / 60);
        EXPECT_TRUE(Root().EmitsOf("InAppPurchase").empty()) << "not another player's: " << f.what;
        SignIn(User());
        app->Run(1.0 / 60);
        // Exactly one request, so the sign-in does not send the same purchase twice.
        EXPECT_EQ(AmountsSent(), std::vector<double>{50}) << f.what;
        ASSERT_TRUE(app->Answer("InAppPurchase", Envelope("success", "", "50 chips added"))) << f.what;
        EXPECT_EQ(testStore.finished, std::vector<std::string>{token}) << f.what;
        EXPECT_EQ(Kept(), 0u) << f.what;
    }
}

TEST_F(InAppPurchaseTest, APurchaseWhileThePanelIsClosedIsSentQuietlyAndDamagedKeepsAreIgnored) {
    UseStore();
    testStore.Complete("qirova.chips.120");
    EXPECT_EQ(AmountsSent(), std::vector<double>{120});
    ASSERT_TRUE(app->Answer("InAppPurchase", Envelope("success", "", "120 chips added")));
    // With the panel closed, success brings up no message, unlike the purchase made with the panel
    // open.
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(testStore.finished.size(), 1u);

    // an unknown product is left with the store, never credited
    Root().ClearEmits();
    testStore.Complete("someone.else.product");
    EXPECT_TRUE(AmountsSent().empty());
    EXPECT_EQ(Kept(), 0u);

    // The samples fail at different depths: text that does not parse, an object where a list is
    // expected, and list entries with an unusable field. The entries carry the signed-in player's
    // id, so ownership is not what rules them out.
    for (const char* damaged :
         {"not json", "{\"a\":1}", "[{\"playerId\":\"P-42\",\"token\":\"\",\"value\":5}]",
          "[{\"playerId\":\"P-42\",\"token\":\"t\",\"value\":-5}]"}) {
        app->prefs.SetString(PendingStorePurchases::kPrefsKey, damaged);
        EXPECT_EQ(Kept(), 0u) << damaged;
    }
}

}  // namespace
