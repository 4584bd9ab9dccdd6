// The withdrawal form on the whole app with a fake game server: the balances and fee it is given,
// the transfer modes, the amount preview and limits, the form check, and the one request it sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "shell/AnswerWait.h"
#include "shell/UtilityManager.h"
#include "tests/wallet/WithdrawFixture.h"
#include "wallet/WithdrawScreen.h"

using namespace wallettest;
using qirova::MyExtension;
using qirova::WithdrawScreen;

namespace {

// Drives the withdrawal form from the home link to the request it sends, with the fake server's
// answers built from an Offer. Opening the form asks for the balances, and their answer sets the
// amounts, the fee, the transfer modes on offer and the first mode. Tests then switch modes, type
// into the fields and click the button, and read the result from the form's texts, the popup panel
// and the recorded requests. The order matters: a mode change empties the inputs, so a mode is
// chosen before anything is typed, and a pending transfer must be answered or given up before
// another can go out.
struct Offer {
    // With the defaults the total is 350 + 1280.5 = 1630.5. Tests name only the fields they
    // change, with designated initializers, which C++ wants in declaration order, so reordering
    // these fields can break those calls.
    double deposit = 350;
    double winnings = 1280.5;
    double fee = 2.5;
    bool upi = true;
    bool bank = true;
    bool paytm = false;
    std::string defaultOption = "";
};

// Builds the data part of the balances answer only. Status and message are added by Envelope.
ordered_json WithdrawData(const Offer& o) {
    return {{"depositAmount", o.deposit},      {"winAmount", o.winnings},
            {"processingFee", o.fee},          {"upiOption", o.upi},
            {"bankAccountOption", o.bank},     {"paytmOption", o.paytm},
            {"defaultOption", o.defaultOption}};
}

class WithdrawScreenTest : public WalletTest {
protected:
    WithdrawScreen* form = nullptr;

    // The form belongs to the app's UI and is only borrowed here, so it can be looked up only
    // after the base set-up.
    void SetUp() override {
        WalletTest::SetUp();
        form = Ui().withdrawScreen;
        ASSERT_NE(form, nullptr);
    }

    // The home link, then the server's balances.
    void Open(const Offer& offer = {}) {
        OpenFromHome("Withdraw");
        ASSERT_TRUE(MyExtension::IsShown(form));
        ASSERT_TRUE(app->Answer("GetWithdrawData", Envelope("success", WithdrawData(offer))));
        app->Run(1.0 / 60);
    }
    void Close() {
        form->CloseButtonTap();
        app->Run(1.0 / 60);
    }

    // Checks the rows in a fixed order, so results compare directly with a literal list: bank mode
    // gives amount, account, ifsc. A row counts only while its parents are active too, so a closed
    // form has none.
    std::vector<std::string> RowsShown() {
        std::vector<std::string> out;
        const std::pair<const char*, eng::Node*> rows[] = {{"amount", form->amountRow},
                                                           {"upi", form->upiRow},
                                                           {"phone", form->phoneRow},
                                                           {"account", form->accountRow},
                                                           {"ifsc", form->ifscRow}};
        for (auto& [name, node] : rows)
            if (Shown(node)) out.push_back(name);
        return out;
    }
    // The order is received, fee, requested: 1000 at a 2.5 percent fee reads 975, 25, 1000.
    std::vector<std::string> Preview() {
        return {form->withdrawamt->GetText(), form->withdrawFee->GetText(), form->withdrawTotal->GetText()};
    }
    // The message line within the form, which is separate from the popup read by PanelText().
    std::string Inline() { return form->txtMessage->GetText(); }
    std::size_t Transfers() { return Count("RequestTransfer"); }
    // Goes through the button itself, so a button that is not interactable is part of what gets
    // tested.
    void Withdraw() {
        form->withdrawButton->Click();
        app->Run(1.0 / 60);
    }
};

// ---- opening and the balances ----

TEST_F(WithdrawScreenTest, TheHomeLinkAsksForTheBalancesBehindTheIndicatorOnlyOnAPlayersFirstVisit) {
    // Opens without the Open() helper, because the indicator has to be seen before the answer
    // arrives.
    OpenFromHome("Withdraw");
    ASSERT_TRUE(MyExtension::IsShown(form));
    EXPECT_EQ(Count("GetWithdrawData"), 1u);
    EXPECT_EQ(Root().LastEmit("GetWithdrawData")->arg["playerId"], "P-42");
    EXPECT_TRUE(BusyShown());
    ASSERT_TRUE(app->Answer("GetWithdrawData", Envelope("success", WithdrawData({}))));
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(form->depositamt->GetText(), "350");
    EXPECT_EQ(form->depositWin->GetText(), qirova::UtilityManager::DecimalFormat(1280.5));
    EXPECT_EQ(form->depositTotal->GetText(), qirova::UtilityManager::DecimalFormat(1630.5));
    EXPECT_DOUBLE_EQ(form->Pfee, 2.5);

    // the same player again: asked quietly
    Close();
    OpenFromHome("Withdraw");
    // The count runs over both openings: a returning player's balances are asked for again, only
    // without the indicator.
    EXPECT_EQ(Count("GetWithdrawData"), 2u);
    EXPECT_FALSE(BusyShown());
    ASSERT_TRUE(app->Answer("GetWithdrawData", Envelope("success", WithdrawData({.deposit = 10}))));
    EXPECT_EQ(form->depositamt->GetText(), "10");

    // someone else on the device waits behind the indicator again
    Close();
    SignInSomeoneElse();
    OpenFromHome("Withdraw");
    EXPECT_TRUE(BusyShown());
    EXPECT_EQ(Root().LastEmit("GetWithdrawData")->arg["playerId"], "P-77");
}

TEST_F(WithdrawScreenTest, EveryEndOfTheBalancesWaitHidesTheIndicator) {
    struct Case {
        const char* name;
        const char* status;
        bool answered;
        const char* message;  // the popup's text, empty for none
    };
    // The refusal carries null as its data, so the form has to take the message without reading
    // any balances.
    const Case cases[] = {
        {"refused", "fail", true, "Withdrawals are paused"},
        {"no answer", "", false, qirova::AnswerWaits::kNoAnswerText},
    };
    int player = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // a player new to the form each time, so that it waits behind the indicator
        qirova::PlayerDetails user = User();
        user.playerId = "P-" + std::to_string(100 + player++);
        SignIn(user);
        OpenFromHome("Withdraw");
        ASSERT_TRUE(BusyShown());
        // Either the refusal arrives or the clock runs one second past the give-up time; both must
        // end in the same state.
        if (c.answered)
            ASSERT_TRUE(app->Answer("GetWithdrawData", Envelope(c.status, nullptr, c.message)));
        else
            app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
        EXPECT_FALSE(BusyShown());
        EXPECT_TRUE(PanelShown());
        EXPECT_EQ(PanelText(), c.message);
        // nothing of the balances was made up
        EXPECT_EQ(form->depositamt->GetText(), "0");
        Panel().Hide();
        Close();
    }
}

// The request was made for P-42, and P-77 is signed in when the answer comes. The 999 must not
// appear, yet the indicator still has to go, or the new player would be left behind it.
TEST_F(WithdrawScreenTest, AnAnswerForThePlayerWhoSignedOutIsNotShown) {
    OpenFromHome("Withdraw");
    SignInSomeoneElse();
    ASSERT_TRUE(app->Answer("GetWithdrawData", Envelope("success", WithdrawData({.deposit = 999}))));
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(form->depositamt->GetText(), "0");
}

TEST_F(WithdrawScreenTest, ServerAmountsAreBoundedBeforeUse) {
    // The deposit of -5 counts as 0 before it is added, so the total is 20 and not 15. The fee of
    // 250 percent is cut to 100, which keeps the received amount from going below zero.
    Open({.deposit = -5, .winnings = 20, .fee = 250});
    EXPECT_EQ(form->depositamt->GetText(), "0");
    EXPECT_EQ(form->depositTotal->GetText(), "20");
    EXPECT_DOUBLE_EQ(form->Pfee, 100);
}

// ---- the transfer modes ----

TEST_F(WithdrawScreenTest, TheServersOptionsDecideTheTogglesAndTheFirstMode) {
    struct Case {
        const char* name;
        Offer offer;
        std::vector<bool> toggles;  // UPI, paytm, bank shown
        std::string mode;
        std::vector<std::string> rows;
    };
    // The server's word "bank" becomes the mode "banktransfer", the value that is later sent. In
    // the last case the default is paytm, but UPI and paytm are both off, so the form falls to
    // bank, the only mode left.
    const Case cases[] = {
        {"default UPI", {}, {true, false, true}, "upi", {"amount", "upi"}},
        {"paytm offered and first",
         {.paytm = true, .defaultOption = "paytm"},
         {true, true, true},
         "paytm",
         {"amount", "phone"}},
        {"bank first",
         {.defaultOption = "bank"},
         {true, false, true},
         "banktransfer",
         {"amount", "account", "ifsc"}},
        {"an unknown default is UPI",
         {.defaultOption = "cash"},
         {true, false, true},
         "upi",
         {"amount", "upi"}},
        {"a default not offered falls to one that is",
         {.upi = false, .paytm = false, .defaultOption = "paytm"},
         {false, false, true},
         "banktransfer",
         {"amount", "account", "ifsc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.offer);
        // The order is UPI, paytm, bank, as in the case table.
        EXPECT_EQ((std::vector<bool>{Shown(form->UPI), Shown(form->paytm), Shown(form->bank)}), c.toggles);
        EXPECT_EQ(form->PaymentType, c.mode);
        EXPECT_EQ(RowsShown(), c.rows);
        Close();
    }
}

TEST_F(WithdrawScreenTest, ChangingTheModeEmptiesEveryInputAndShowsOnlyItsRows) {
    Open({.paytm = true});
    // Fills a field shared by all modes and one that belongs to UPI alone, so the switch is shown
    // to empty both kinds.
    Type(form->txtAmount, "500");
    Type(form->txtUpi, "asha@okbank");
    form->bank->OnClick({});
    EXPECT_EQ(form->PaymentType, "banktransfer");
    EXPECT_EQ(RowsShown(), (std::vector<std::string>{"amount", "account", "ifsc"}));
    EXPECT_EQ(form->txtAmount->GetText(), "");
    EXPECT_EQ(form->txtUpi->GetText(), "");
    EXPECT_EQ(Preview(), (std::vector<std::string>{"", "", ""}));
    // Typed so that the second switch has something to empty as well.
    Type(form->txtAccountNumber, "1234567890");
    form->paytm->OnClick({});
    EXPECT_EQ(form->PaymentType, "paytm");
    EXPECT_EQ(RowsShown(), (std::vector<std::string>{"amount", "phone"}));
    EXPECT_EQ(form->txtAccountNumber->GetText(), "");
    EXPECT_TRUE(form->paytm->IsOn());
    EXPECT_FALSE(form->bank->IsOn());
}

TEST_F(WithdrawScreenTest, HidingTheFormSwitchesBackToUpi) {
    Open({.defaultOption = "bank"});
    ASSERT_TRUE(form->bank->IsOn());
    Close();
    EXPECT_TRUE(HomeShown());
    EXPECT_TRUE(form->UPI->IsOn());
    EXPECT_FALSE(form->bank->IsOn());
    EXPECT_FALSE(form->paytm->IsOn());
    // Reopened with no new answer. The last one named bank as the default, so UPI here comes from
    // the reset on closing.
    OpenFromHome("Withdraw");
    EXPECT_EQ(form->PaymentType, "upi");
    EXPECT_EQ(RowsShown(), (std::vector<std::string>{"amount", "upi"}));
}

// ---- the amount ----

TEST_F(WithdrawScreenTest, ThePreviewFollowsEveryEditWithoutRounding) {
    struct Case {
        double fee;
        const char* typed;
        std::vector<std::string> preview;  // received, fee, requested
    };
    // The fee is a percentage of the typed amount: 101 at 2.5 gives 2.525 and leaves 98.475, with
    // all decimals kept. The 3 in the last case is below the minimum and still gets a preview,
    // because the limits wait for the end of editing.
    const Case cases[] = {
        {2.5, "1000", {"975", "25", "1000"}},
        {2.5, "101", {"98.475", "2.525", "101"}},
        {0, "250", {"250", "0", "250"}},
        {12.5, "3", {"2.625", "0.375", "3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Open({.fee = c.fee});
        Type(form->txtAmount, c.typed);
        EXPECT_EQ(Preview(), c.preview);
        // emptying the amount empties the preview
        form->txtAmount->SetText("");
        EXPECT_EQ(Preview(), (std::vector<std::string>{"", "", ""}));
        Close();
    }
}

TEST_F(WithdrawScreenTest, TheLimitsAreTestedAtTheEndOfEditing) {
    struct Case {
        bool testMode;
        const char* typed;
        bool accepted;
        const char* message;
    };
    // Both ends are allowed: 100 and 9999 pass, 99 and 10000 do not. Test mode lowers only the
    // minimum, to 1, so 0 is still refused.
    const Case cases[] = {
        {false, "99", false, "Amount will be in between 100 to 9999"},
        {false, "100", true, ""},
        {false, "9999", true, ""},
        {false, "10000", false, "Amount will be in between 100 to 9999"},
        {true, "1", true, ""},
        {true, "0", false, "Amount will be in between 1 to 9999"},
        {true, "10000", false, "Amount will be in between 1 to 9999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.testMode ? " in test mode" : ""));
        // Set before the form opens, and set in each case, since the switch would otherwise keep
        // the value of the case before.
        SetWithdrawTest(c.testMode);
        Open();
        // Clears a popup left by a refused case, so that PanelShown() below speaks for this amount
        // alone.
        Panel().Hide();
        TypeAndLeave(form->txtAmount, c.typed);
        // A refused amount is emptied, not moved to the nearest limit.
        EXPECT_EQ(form->txtAmount->GetText(), c.accepted ? c.typed : "");
        EXPECT_EQ(PanelShown(), !c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(PanelText(), c.message);
            EXPECT_EQ(Preview(), (std::vector<std::string>{"", "", ""}));
        }
        Close();
    }
}

TEST_F(WithdrawScreenTest, ClosingTheFormWhileTypingAnAmountSaysNothing) {
    Open();
    // 50 is below the minimum of 100, so leaving the field in the ordinary way would bring up the
    // limits popup.
    Type(form->txtAmount, "50");
    // Type() inserts text without giving focus, so the field is focused here. Otherwise closing
    // the form would have no editing to end and the test would prove nothing.
    app->Scene().Focus(form->txtAmount);
    ASSERT_TRUE(form->txtAmount->IsFocused());
    Close();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(HomeShown());
}

TEST_F(WithdrawScreenTest, InputsTakeOnlyWhatTheirFieldHolds) {
    Open({.defaultOption = "bank"});
    struct Case {
        eng::InputField* field;
        const char* typed;
        const char* kept;
    };
    // The letter is dropped first and the rest cut to length: 12a34567 becomes 1234567 and then
    // 12345. The account number keeps 18 of its 20 digits and the IFSC code 11 of its 15
    // characters.
    const Case cases[] = {
        {form->txtAmount, "12a34567", "12345"},
        {form->txtAccountNumber, "12345678901234567890", "123456789012345678"},
        {form->txtifscCode, "HDFC00012345678", "HDFC0001234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(c.field, c.typed);
        EXPECT_EQ(c.field->GetText(), c.kept);
    }
    // Each switch brings up the row whose field is typed into next. The phone number then keeps 10
    // of 11 digits.
    form->paytm->SetIsOn(true);
    Type(form->txtphoneNumber, "98765432109");
    EXPECT_EQ(form->txtphoneNumber->GetText(), "9876543210");
    form->UPI->SetIsOn(true);
    Type(form->txtUpi, std::string(60, 'a'));
    EXPECT_EQ(form->txtUpi->GetText().size(), std::size_t(WithdrawScreen::kUpiChars));
}

// ---- the form check and the request ----

TEST_F(WithdrawScreenTest, AnIncompleteFormSaysWhatIsMissingForFiveSecondsAndSendsNothing) {
    struct Case {
        const char* mode;  // the toggle tapped
        const char* amount;
        const char* detail1;
        const char* detail2;
        const char* message;
    };
    // Each case leaves out one input. detail1 goes to the field of the case's mode, UPI, phone or
    // account number, and detail2 is used only for the IFSC code.
    const Case cases[] = {
        {"upi", "", "asha@okbank", "", "Amount is empty"},
        {"upi", "500", "", "", "UPI is empty"},
        {"paytm", "500", "", "", "Phone number is empty"},
        {"bank", "500", "", "HDFC0001234", "Account number is empty"},
        {"bank", "500", "001234567890", "", "IFSC code is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Open({.paytm = true});
        const std::string mode = c.mode;
        eng::Toggle* toggle = mode == "upi" ? form->UPI : mode == "paytm" ? form->paytm : form->bank;
        // Chosen before typing, because a change of mode empties the inputs.
        toggle->SetIsOn(true);
        Type(form->txtAmount, c.amount);
        if (mode == "upi") Type(form->txtUpi, c.detail1);
        if (mode == "paytm") Type(form->txtphoneNumber, c.detail1);
        if (mode == "bank") {
            Type(form->txtAccountNumber, c.detail1);
            Type(form->txtifscCode, c.detail2);
        }
        Withdraw();
        EXPECT_EQ(Inline(), c.message);
        EXPECT_EQ(Transfers(), 0u);
        EXPECT_FALSE(BusyShown());
        // Withdraw() has already run one frame, so this stops at about 4.82 seconds with the
        // message still up. The next 0.3 brings it to about 5.12, past the five seconds.
        app->Run(4.8);
        EXPECT_EQ(Inline(), c.message);
        app->Run(0.3);
        EXPECT_EQ(Inline(), "");
        Close();
    }
}

// SetText puts 50 in the field without a focus change, so the end-of-editing test never sees it.
// The button's own check has to refuse it, show the same popup and empty the amount.
TEST_F(WithdrawScreenTest, TheLimitsAreTestedAgainWhenTheRequestIsMade) {
    Open();
    // an amount that never went through the end of editing
    form->txtAmount->SetText("50");
    Type(form->txtUpi, "asha@okbank");
    Withdraw();
    EXPECT_EQ(Transfers(), 0u);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(PanelText(), "Amount will be in between 100 to 9999");
    EXPECT_EQ(form->txtAmount->GetText(), "");
}

TEST_F(WithdrawScreenTest, TheRequestCarriesEveryInputAndItsMode) {
    struct Case {
        const char* mode;
        const char* transferMode;
        const char* phone;
        const char* vpa;
        const char* account;
        const char* ifsc;
    };
    // All keys are sent in every mode, and the ones that the mode does not use stay empty. Account
    // numbers travel as text, which keeps the leading zeros of 001234567890.
    const Case cases[] = {
        {"upi", "upi", "", "asha@okbank", "", ""},
        {"paytm", "paytm", "9876543210", "", "", ""},
        {"bank", "banktransfer", "", "", "001234567890", "HDFC0001234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Open({.paytm = true});
        const std::string mode = c.mode;
        (mode == "upi" ? form->UPI : mode == "paytm" ? form->paytm : form->bank)->SetIsOn(true);
        TypeAndLeave(form->txtAmount, "1500");
        Type(form->txtUpi, c.vpa);
        Type(form->txtphoneNumber, c.phone);
        Type(form->txtAccountNumber, c.account);
        Type(form->txtifscCode, c.ifsc);
        // Drops the requests recorded so far, so the count of one below covers this case only.
        Root().ClearEmits();
        Withdraw();
        ASSERT_EQ(Transfers(), 1u);
        const auto& arg = Root().LastEmit("RequestTransfer")->arg;
        EXPECT_EQ(arg["playerId"], "P-42");
        EXPECT_EQ(arg["transferMode"], c.transferMode);
        EXPECT_EQ(arg["phone"], c.phone);
        EXPECT_EQ(arg["vpa"], c.vpa);
        EXPECT_EQ(arg["bankAccount"], c.account);
        EXPECT_EQ(arg["ifsc"], c.ifsc);
        // The amount is compared as a string: it is sent as typed, not as a number.
        EXPECT_EQ(arg["amount"], "1500");
        // Answered only to end the wait. While a transfer is pending the form sends no other, so
        // the next case could not make its request.
        ASSERT_TRUE(app->Answer("RequestTransfer", Envelope("fail", "", "Not now")));
        Panel().Hide();
        Close();
    }
}

TEST_F(WithdrawScreenTest, OneRequestAtATimeUntilItsAnswer) {
    Open();
    TypeAndLeave(form->txtAmount, "500");
    Type(form->txtUpi, "asha@okbank");
    Withdraw();
    ASSERT_EQ(Transfers(), 1u);
    EXPECT_TRUE(BusyShown());
    EXPECT_FALSE(form->withdrawButton->interactable);
    // Calls the handler directly, so the form's own guard is tested apart from the button's inert
    // state. Withdraw() then tries the button as well, and the count stays at one.
    form->WithdrawButtonTap();  // even past the inert button
    Withdraw();
    EXPECT_EQ(Transfers(), 1u);

    ASSERT_TRUE(app->Answer("RequestTransfer", Envelope("fail", "", "Insufficient winning balance")));
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form->withdrawButton->interactable);
    EXPECT_EQ(PanelText(), "Insufficient winning balance");
    // a refusal keeps what was typed
    EXPECT_EQ(form->txtAmount->GetText(), "500");
    EXPECT_EQ(form->txtUpi->GetText(), "asha@okbank");
    Panel().Hide();
    // Sends again without retyping, which works only because the refusal left the amount and the
    // UPI id in place.
    Withdraw();
    EXPECT_EQ(Transfers(), 2u);
}

// No answer ever comes here, so the give-up time alone must hide the indicator, free the button
// and show the no-answer text. The second request shows that the wait is really over and the
// inputs were kept.
TEST_F(WithdrawScreenTest, ASilentServerFreesTheButtonAfterTheGiveUpTime) {
    Open();
    TypeAndLeave(form->txtAmount, "500");
    Type(form->txtUpi, "asha@okbank");
    Withdraw();
    ASSERT_TRUE(BusyShown());
    app->Run(qirova::AnswerWaits::kDefaultGiveUpSeconds + 1);
    EXPECT_FALSE(BusyShown());
    EXPECT_TRUE(form->withdrawButton->interactable);
    EXPECT_EQ(PanelText(), qirova::AnswerWaits::kNoAnswerText);
    Panel().Hide();
    Withdraw();
    EXPECT_EQ(Transfers(), 2u);
}

TEST_F(WithdrawScreenTest, AnAcceptedRequestResetsTheFormAndOkLeadsHome) {
    // Starts in bank mode so that the return to UPI after the answer is a visible change.
    Open({.defaultOption = "bank"});
    TypeAndLeave(form->txtAmount, "2000");
    Type(form->txtAccountNumber, "001234567890");
    Type(form->txtifscCode, "HDFC0001234");
    Withdraw();
    ASSERT_TRUE(app->Answer(
        "RequestTransfer", Envelope("success", {{"transactionId", "WD1"}}, "Withdrawal request submitted.")));
    EXPECT_FALSE(BusyShown());
    EXPECT_EQ(PanelText(), "Withdrawal request submitted.");
    // The form is already reset while the success popup is still open, before OK is tapped.
    EXPECT_EQ(form->PaymentType, "upi");
    EXPECT_TRUE(form->UPI->IsOn());
    EXPECT_EQ(RowsShown(), (std::vector<std::string>{"amount", "upi"}));
    EXPECT_EQ(form->txtAmount->GetText(), "");
    EXPECT_EQ(form->txtAccountNumber->GetText(), "");
    // OK on the popup closes the form as well, which leaves the home screen showing.
    Panel().btnYes->Click();
    app->Run(1.0 / 60);
    EXPECT_FALSE(MyExtension::IsShown(form));
    EXPECT_TRUE(HomeShown());
}

}  // namespace
