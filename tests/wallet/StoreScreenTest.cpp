// The deposit screen on the whole app with a fake game server: the plan list and its unchanged-
// answer memo, the busy indicators, ordering with the payment options sheet, UPI (app or QR code),
// the payment page in the browser, "ClosePaymentPage", the back key and the way home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Image.h"
#include "lobby/PlayOnline.h"
#include "shell/AnswerWait.h"
#include "shell/UtilityManager.h"
#include "tests/wallet/DepositFixture.h"

using namespace deposittest;
using qirova::ShopScreen;
using qirova::StorePaymentOptionsPanel;
using qirova::StoreScreen;

namespace {

// Plays the deposit screen from the plan list through ordering to payment and the way out, with
// the test giving each server answer and each stretch of time. A tap on a plan sends
// "CashfreeCreateOrder" and slides in the options sheet behind a blocker; the answer fills in the
// addresses, and a choice then leads to a UPI app, a QR code or the browser page. Many checks
// depend on how far a slide or delay has run, so the Run times matter.
class StoreScreenTest : public DepositTest {};

// ---- the plan list ----

TEST_F(StoreScreenTest, TheHomeButtonOpensThePlansInTheServersOrderWithTheBalance) {
    OpenStore();
    ASSERT_TRUE(StoreShown());
    EXPECT_FALSE(HomeShown());
    EXPECT_EQ(Count("GetShopDetails"), 1u);
    EXPECT_TRUE(Shown(store->loader)) << "the first look waits behind the screen's loader";
    EXPECT_FALSE(Shown(store->emptyText));
    EXPECT_EQ(store->balanceText->GetText(), qirova::UtilityManager::DecimalFormat(250.75));

    // The plans are not sorted by price, so the expected order can only be the server's.
    ASSERT_TRUE(
        AnswerPlans({Plan("plan-500", 550, 500), Plan("plan-100", 100, 100), Plan("plan-1000", 1150, 1000)}));
    // Each entry is coins over price: the plan with 550 coins for 500 reads "550/500".
    EXPECT_EQ(Amounts(), (std::vector<std::string>{"550/500", "100/100", "1150/1000"}));
    EXPECT_FALSE(Shown(store->loader));
    EXPECT_FALSE(Shown(store->emptyText));
    EXPECT_FALSE(Shown(store->blockerPanel));
    EXPECT_FALSE(SheetShown());
}

TEST_F(StoreScreenTest, AnUnchangedAnswerKeepsTheRowsAndAnythingElseRebuildsThem) {
    const std::vector<ordered_json> plans = {Plan("plan-500", 550, 500), Plan("plan-100", 100, 100)};
    OpenStore();
    ASSERT_TRUE(AnswerPlans(plans));
    // Copies the row pointers; comparing them later tells kept rows from rebuilt ones even when
    // the texts match.
    const std::vector<qirova::storeItem*> first = store->items;

    struct Step {
        const char* what;
        std::function<void()> before;
        std::vector<ordered_json> plans;
        const char* status;
        bool sameRows;
        std::vector<std::string> shown;
    };
    // The steps build on one another. The fourth repeats the second step's answer word for word,
    // but the refusal in between emptied the list, so the rows must be made again. The fifth
    // repeats the fourth for a different player, so an answer counts as unchanged only for the
    // same player.
    const std::vector<Step> steps = {
        {"same answer on reopening", nullptr, plans, "success", true, {"550/500", "100/100"}},
        {"changed answer", nullptr, {Plan("plan-500", 600, 500)}, "success", false, {"600/500"}},
        {"refusal", nullptr, {}, "fail", false, {}},
        {"the answer before the refusal",
         nullptr,
         {Plan("plan-500", 600, 500)},
         "success",
         false,
         {"600/500"}},
        {"same text for another player",
         [this] {
             auto other = User();
             other.playerId = "P-77";
             SignIn(other);
         },
         {Plan("plan-500", 600, 500)},
         "success",
         false,
         {"600/500"}},
    };
    std::vector<qirova::storeItem*> before = first;
    for (const Step& s : steps) {
        // The screen is closed, the player is changed if the step asks for it, and only then is it
        // shown again. Showing it sends the request that AnswerPlans needs.
        store->CloseButtonTap();
        if (s.before) s.before();
        store->GetNode().SetActive(true);
        app->Run(1.0 / 60);
        ASSERT_TRUE(AnswerPlans(s.plans, s.status, std::string(s.status) == "fail" ? "Shop closed" : ""))
            << s.what;
        EXPECT_EQ(Amounts(), s.shown) << s.what;
        // The vectors are equal only if they hold the same row objects. Around the refusal one
        // side is empty, so that comparison is false as well.
        EXPECT_EQ(store->items == before, s.sameRows) << s.what;
        EXPECT_FALSE(Shown(store->loader)) << s.what;
        before = store->items;
    }
}

TEST_F(StoreScreenTest, ARefusalShowsTheMessageAndBadPlansAreSkipped) {
    OpenStore();
    ASSERT_TRUE(AnswerPlans({}, "fail", "The shop is closed"));
    EXPECT_EQ(PanelText(), "The shop is closed");
    EXPECT_TRUE(store->items.empty());
    EXPECT_FALSE(Shown(store->loader)) << "a refusal hides the loader too";
    EXPECT_TRUE(Shown(store->emptyText));
    Panel().GetNode().SetActive(false);

    // Asks for the plans again without closing the screen.
    store->CallEvent();
    // Four of the five entries are unusable: no id, zero coins, a negative price, and a string
    // where an object belongs. Each is skipped by itself, so the valid plan after them is still
    // listed.
    ASSERT_TRUE(AnswerPlans({Plan("", 10, 10), Plan("plan-0", 0, 10), Plan("plan-n", 10, -5), "nonsense",
                             Plan("plan-ok", 275, 250)}));
    EXPECT_EQ(Amounts(), std::vector<std::string>{"275/250"});
}

TEST_F(StoreScreenTest, TheLoaderStopsOnATimeOutAndOnALostConnection) {
    OpenStore();
    ASSERT_TRUE(Shown(store->loader));
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(Shown(store->loader));
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    Panel().GetNode().SetActive(false);

    store->CallEvent();
    ASSERT_TRUE(Shown(store->loader));
    // The waiting request fails at once, so the loader has to go after a single frame rather than
    // at the give-up time.
    Root().FailPending(net::AckFailure::ConnectionLost);
    app->Run(1.0 / 60);
    EXPECT_FALSE(Shown(store->loader));
}

TEST_F(StoreScreenTest, AThousandPlansAreListed) {
    OpenStore();
    std::vector<ordered_json> plans;
    for (int i = 0; i < 1000; ++i) plans.push_back(Plan("p" + std::to_string(i), 10 + i, 10 + i));
    ASSERT_TRUE(AnswerPlans(plans));
    ASSERT_EQ(store->items.size(), 1000u);
    // The last plan has i = 999, so its coins are 10 + 999 = 1009.
    EXPECT_EQ(store->items.back()->txtAmount->GetText(), "1009");
}

// ---- ordering ----

TEST_F(StoreScreenTest, APlanOrdersItsAmountAndIdBehindTheBlockerUntilTheAnswer) {
    OrderFirstPlan();
    auto orders = Root().EmitsOf("CashfreeCreateOrder");
    ASSERT_EQ(orders.size(), 1u);
    // The order carries the price of 500, not the 550 coins the player receives.
    EXPECT_EQ(orders[0]->arg.value("amount", 0), 500);
    EXPECT_EQ(orders[0]->arg.value("id", ""), "plan-500");
    EXPECT_TRUE(SheetShown());
    EXPECT_EQ(Sheet().statusText->GetText(), StorePaymentOptionsPanel::kPreparing);
    // Long enough for the sheet to finish sliding in, and well over one second without an answer.
    app->Run(1.5);
    EXPECT_TRUE(Shown(store->blockerPanel)) << "the blocker waits for the order, not one second";
    EXPECT_TRUE(Sheet().isPopupOpened);
    // both choices are inert without their address
    Sheet().btnUpi->Click();
    Sheet().btnCardBank->Click();
    // A full second, so that an address opened after a slide or delay would have shown up by now.
    app->Run(1);
    EXPECT_TRUE(Shell().opened.empty());
    EXPECT_FALSE(Shown(page));
    EXPECT_TRUE(SheetShown());

    ASSERT_TRUE(app->Answer("CashfreeCreateOrder", Envelope("success", Order("http://127.0.0.1:3000/pay/ORD1",
                                                                             "upi://pay?pa=q@bank&am=500"))));
    // The blocker and the buttons change while the answer is handled, so no frame is needed before
    // checking.
    EXPECT_FALSE(Shown(store->blockerPanel));
    EXPECT_TRUE(Sheet().btnUpi->interactable);
    EXPECT_TRUE(Sheet().btnCardBank->interactable);
    EXPECT_EQ(Sheet().statusText->GetText(), StorePaymentOptionsPanel::kChoose);
}

TEST_F(StoreScreenTest, ARefusedOrderSlidesTheSheetOutEvenMidSlide) {
    OrderFirstPlan();
    // Confirms the starting point: one frame after the tap the sheet is moving but not yet open,
    // so the refusal arrives in the middle of the slide.
    ASSERT_TRUE(Sheet().Sliding());
    ASSERT_FALSE(Sheet().isPopupOpened);
    ASSERT_TRUE(app->Answer("CashfreeCreateOrder", Envelope("fail", "", "Payments are paused")));
    app->Run(0.5);
    EXPECT_FALSE(SheetShown());
    EXPECT_FALSE(Shown(store->blockerPanel));
    EXPECT_EQ(PanelText(), "Payments are paused");
    EXPECT_EQ(store->items.size(), 2u) << "the plans stay";
}

TEST_F(StoreScreenTest, OnlyTheLatestOrdersAnswerFillsTheSheet) {
    OrderFirstPlan();
    // the player gives up on the first order and picks the other plan
    Sheet().btnClosePopup->Click();
    app->Run(0.5);
    ASSERT_FALSE(SheetShown());
    EXPECT_FALSE(Shown(store->blockerPanel));
    // Row 1 is plan-100, while the abandoned order was for plan-500.
    store->items[1]->btnBuy->Click();
    app->Run(1.0 / 60);
    // Both orders are still unanswered, and the answers below reach them in the order they were
    // sent.
    ASSERT_EQ(Count("CashfreeCreateOrder"), 2u);

    // the first order's answer comes late: it must not pay for the plan shown now
    ASSERT_TRUE(
        app->Answer("CashfreeCreateOrder", Envelope("success", Order("https://pay.example/ORDA", "upi:A"))));
    // The late answer must not end the wait either, because the order that matters is still open.
    EXPECT_TRUE(Shown(store->blockerPanel));
    EXPECT_EQ(Sheet().paymentLink, "");
    EXPECT_FALSE(Sheet().btnCardBank->interactable);
    ASSERT_TRUE(
        app->Answer("CashfreeCreateOrder", Envelope("success", Order("https://pay.example/ORDB", "upi:B"))));
    EXPECT_EQ(Sheet().paymentLink, "https://pay.example/ORDB");
    EXPECT_EQ(Sheet().upiPayload, "upi:B");
    EXPECT_FALSE(Shown(store->blockerPanel));
}

TEST_F(StoreScreenTest, AnOrderWithoutAnswerLetsThePlayerGoAfterTheGiveUpTime) {
    OrderFirstPlan();
    // Giving up closes the sheet as well as the blocker, since without an order there is nothing
    // to choose.
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(Shown(store->blockerPanel));
    EXPECT_FALSE(SheetShown());
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
}

TEST_F(StoreScreenTest, OfflineATapSendsNothingAndOpensNoSheet) {
    OpenStore();
    ASSERT_TRUE(AnswerPlans({Plan("plan-500", 550, 500)}));
    // The connection drops only after the plans have arrived, so there is a row to tap.
    Root().SetConnected(false);
    store->items[0]->btnBuy->Click();
    // Runs a whole second so that a sheet or request started late would be noticed.
    app->Run(1);
    EXPECT_EQ(Count("CashfreeCreateOrder"), 0u);
    EXPECT_FALSE(SheetShown());
    EXPECT_FALSE(Shown(store->blockerPanel));
    EXPECT_EQ(PanelText(), StoreScreen::kOffline);
}

TEST_F(StoreScreenTest, ChoicesOpenOnlyAddressesOfTheirKind) {
    struct Case {
        const char* link;
        const char* upi;
        bool card, upiWorks;
    } cases[] = {
        {"https://pay.example/1", "upi://pay?pa=a@b", true, true},
        {"HTTP://127.0.0.1:3000/pay/1", "UPI://pay?pa=a@b", true, true},
        {"javascript:alert(1)", "https://not-upi.example", false, false},
        {"file:///etc/passwd", "", false, false},
        {"https://", "upi:", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StorePaymentOptionsPanel::IsWebAddress(c.link), c.card) << c.link;
        EXPECT_EQ(StorePaymentOptionsPanel::IsUpiAddress(c.upi), c.upiWorks) << c.upi;
    }
    OrderFirstPlan();
    ASSERT_TRUE(
        app->Answer("CashfreeCreateOrder", Envelope("success", Order("javascript:alert(1)", "intent://x"))));
    EXPECT_FALSE(Sheet().btnUpi->interactable);
    EXPECT_FALSE(Sheet().btnCardBank->interactable);
    // Calls the handlers directly, going past the disabled buttons, so the handlers must check the
    // address themselves.
    Sheet().OpenCardBankOption();
    Sheet().OpenUpiOption();
    app->Run(1);
    EXPECT_TRUE(Shell().opened.empty());
    EXPECT_FALSE(Shown(page));
}

// ---- paying ----

TEST_F(StoreScreenTest, UpiGoesToTheUpiAppAfterTheSlideAndLeavesHomeShown) {
    // Says that this device has an app for UPI addresses; without it the same tap shows the QR
    // panel, as the next test does.
    Ui().services.upiApps = true;
    OrderFirstPlan();
    ASSERT_TRUE(app->Answer("CashfreeCreateOrder", Envelope("success", Order("https://pay.example/1",
                                                                             "upi://pay?pa=q@bank&am=500"))));
    // Lets the sheet finish sliding in, so the times below measure only the slide out.
    app->Run(0.5);
    Sheet().btnUpi->Click();
    // The slide out ends between 0.2 and 0.3 seconds after the tap: nothing is opened at the first
    // check, and the address is at the second.
    app->Run(0.2);
    EXPECT_TRUE(Shell().opened.empty()) << "not before the sheet has slid out";
    app->Run(0.1);
    EXPECT_EQ(Shell().opened, std::vector<std::string>{"upi://pay?pa=q@bank&am=500"});
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(StoreShown());
}

TEST_F(StoreScreenTest, WithoutAUpiAppTheAddressShowsAsACodeToCopy) {
    OrderFirstPlan();
    const std::string upi = "upi://pay?pa=qirova@devbank&am=500.00&cu=INR&tn=ORD1";
    ASSERT_TRUE(app->Answer("CashfreeCreateOrder", Envelope("success", Order("https://pay.example/1", upi))));
    app->Run(0.5);
    Sheet().btnUpi->Click();
    app->Run(0.5);
    EXPECT_TRUE(Shell().opened.empty()) << "nothing on the desktop takes upi: addresses";
    qirova::UpiPaymentPanel* qr = store->upiPaymentPanel;
    ASSERT_TRUE(Shown(qr));
    // Stops here if there is no picture, because the next line reads its size.
    ASSERT_NE(qr->qrImage->GetSprite(), nullptr);
    EXPECT_GT(qr->qrImage->GetSprite()->PixelWidth(), 0);
    EXPECT_EQ(qr->addressText->GetText(), upi);
    qr->btnCopy->Click();
    // The copied text is the full payment address, the same one shown under the code.
    EXPECT_EQ(Shell().clipboard, upi);

    // the server's word that the payment is over takes the player home and asks for the balance
    Root().ClearEmits();
    Root().Broadcast("ClosePaymentPage", {{"orderId", "ORD1"}, {"status", "Success"}});
    app->Run(1.0 / 60);
    EXPECT_FALSE(Shown(qr));
    EXPECT_FALSE(StoreShown());
    EXPECT_TRUE(HomeShown());
    // Counted from the ClearEmits above, so this is the one balance request caused by the end of
    // the payment.
    EXPECT_EQ(Count("Playerprofile"), 1u);
    // The handler goes away with the panel, so a later broadcast cannot send the player home from
    // some other screen.
    EXPECT_FALSE(Root().HasHandler("ClosePaymentPage"));
}

TEST_F(StoreScreenTest, CardAndBankOpenThePageInTheBrowserUntilClosePaymentPage) {
    OrderFirstPlan();
    ASSERT_TRUE(app->Answer("CashfreeCreateOrder", Envelope("success", Order("http://127.0.0.1:3000/pay/ORD1",
                                                                             "upi://pay?pa=q@b"))));
    app->Run(0.5);
    Sheet().btnCardBank->Click();
    // Two delays run one after the other: the sheet slides out, then the page waits 0.2 s before
    // opening the browser. At 0.3 s the page is up but its wait is not over; at 0.55 s it is.
    app->Run(0.3);
    ASSERT_TRUE(Shown(page));
    EXPECT_FALSE(StoreShown());
    EXPECT_FALSE(HomeShown());
    EXPECT_TRUE(Shell().opened.empty()) << "the browser opens 0.2 s after the page";
    app->Run(0.25);
    EXPECT_EQ(Shell().opened, std::vector<std::string>{"http://127.0.0.1:3000/pay/ORD1"});
    EXPECT_EQ(page->statusText->GetText(), ShopScreen::kOpened);
    EXPECT_TRUE(Root().HasHandler("ClosePaymentPage"));

    // This broadcast has no status, so the page closes on the event itself and not on a particular
    // outcome.
    Root().Broadcast("ClosePaymentPage", {{"orderId", "ORD1"}});
    app->Run(1.0 / 60);
    EXPECT_FALSE(Shown(page));
    EXPECT_TRUE(HomeShown());
    EXPECT_FALSE(Root().HasHandler("ClosePaymentPage")) << "a hidden page hears no broadcast";
}

TEST_F(StoreScreenTest, APageAddressTheBrowserMustNotOpenIsRefused) {
    OpenHome();
    // Hands the address straight to the page without the sheet's checks, so the page must refuse
    // it by its own.
    page->SetData("file:///home/user/.ssh/id_rsa");
    // Longer than the 0.2 s the page waits before opening the browser, so the refusal is not just
    // an early look.
    app->Run(0.5);
    EXPECT_TRUE(Shell().opened.empty());
    EXPECT_EQ(page->statusText->GetText(), ShopScreen::kNotOpened);
}

TEST_F(StoreScreenTest, TheBackKeyClosesTheSheetAndThePage) {
    OrderFirstPlan();
    // The sheet takes the key even while it is still sliding in, and the store screen under it
    // stays open.
    Key(eng::Key::Back);
    app->Run(0.5);
    EXPECT_FALSE(SheetShown());
    EXPECT_FALSE(Shown(store->blockerPanel));
    EXPECT_TRUE(StoreShown());
    // Closing the sheet does not cancel the request, so its answer can still arrive and has to be
    // ignored.
    ASSERT_TRUE(
        app->Answer("CashfreeCreateOrder", Envelope("success", Order("https://pay.example/1", "upi:x"))));
    EXPECT_FALSE(SheetShown()) << "the given-up order's answer opens nothing";

    page->SetData("https://pay.example/2");
    app->Run(0.5);
    ASSERT_TRUE(Shown(page));
    // Escape works like Back here, and with the page in front it leads home rather than to the
    // plans.
    Key(eng::Key::Escape);
    EXPECT_FALSE(Shown(page));
    EXPECT_TRUE(HomeShown());
}

// ---- the way out ----

TEST_F(StoreScreenTest, TheCloseButtonAsksForTheBalanceAndGoesHomeUnlessTheListingIsShown) {
    OpenStore();
    Root().ClearEmits();
    // Taps the button on the title bar, while the second half calls its handler directly.
    Tap("StoreScreen/TitleBar/Back");
    EXPECT_FALSE(StoreShown());
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(Count("Playerprofile"), 1u);

    // from the table listing's add-cash the player returns to the listing
    ASSERT_NE(Ui().playOnline, nullptr);
    Ui().HideHomeScreen();
    Ui().OpenSlot(Ui().playOnline);
    // The store is opened over the listing with home hidden, which is how closing it can tell
    // where the player came from.
    Ui().OpenSlot(Ui().storeScreen);
    app->Run(1.0 / 60);
    Root().ClearEmits();
    store->CloseButtonTap();
    EXPECT_FALSE(StoreShown());
    EXPECT_FALSE(HomeShown());
    // Returning to the listing sends no balance request, unlike the way home above.
    EXPECT_EQ(Count("Playerprofile"), 0u);
}

}  // namespace
