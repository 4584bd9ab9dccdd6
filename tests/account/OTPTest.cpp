// The one-time-password screen: length rule, verification, the countdown and the resend.
#include "platform/storage/PreferenceStore.h"
#include "tests/account/AccountFixture.h"

namespace qirova::testing {
namespace {

constexpr std::int64_t kSecond = OTP::kTicksPerSecond;
// 2024-05-01 10:00:00 local as ticks since 0001-01-01
constexpr std::int64_t kStart = 638'501'400'000'000'000;

// The screen's clock is replaced by the now field, so a test decides what time the countdown
// reads, while app->Run only makes the ticks happen. The verify and resend requests take their
// player id, P-9, from SavedLoginData. Call OpenOtp before At, because opening stores the start
// from which the remaining time is measured.
class Password : public AccountFixture {
protected:
    void SetUp() override {
        AccountFixture::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it is checked here before
        // Otp() and Ui() are used.
        if (HasFatalFailure()) return;
        Otp().clock = [this] { return now; };
        PlayerDetails waiting;
        waiting.playerId = "P-9";
        Ui().assetOfGame->SavedLoginData = waiting;
    }
    void OpenOtp() {
        now = kStart;
        MyExtension::Open(&Otp());
    }
    // Moves the clock to `seconds` after opening and lets the next tick read it.
    void At(double seconds) {
        // Measured from kStart, not from the previous call: At(2) after At(1.1) means 2 seconds
        // in, not 3.1. The one second of run time is separate from it, so At(95) needs no 95
        // seconds of ticks.
        now = kStart + std::int64_t(seconds * double(kSecond));
        app->Run(1.0);
    }
    std::string Line() { return Otp().txtTime->GetText(); }
    bool ResendShown() { return Otp().btnResend->GetNode().ActiveSelf(); }

    std::int64_t now = kStart;
};

TEST_F(Password, CountdownLineAndResendButton) {
    app->prefs.SetString(OTP::kTickTimeKey, "123");  // a stale start is dropped on opening
    OpenOtp();
    EXPECT_EQ(Line(), "");
    EXPECT_FALSE(ResendShown());
    EXPECT_EQ(app->prefs.GetString(OTP::kTickTimeKey), std::to_string(kStart));

    struct Step {
        double at;
        std::string line;
        bool resend;
    };
    // What is left of the 30 seconds is cut down to whole seconds: at 1.1 there are 28.9 left and
    // the line says 28, at 29.9 there is 0.1 left, which counts as 0. At 0 the line becomes a
    // single space, not an empty string, and the button appears and stays.
    const std::vector<Step> steps = {
        {1, "Resend OTP in 00:29", false},
        {1.1, "Resend OTP in 00:28", false},
        {2, "Resend OTP in 00:28", false},
        {13, "Resend OTP in 00:17", false},
        {29, "Resend OTP in 00:01", false},
        {29.9, " ", true},
        {30, " ", true},
        {31, " ", true},
        {95, " ", true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        At(s.at);
        EXPECT_EQ(Line(), s.line);
        EXPECT_EQ(ResendShown(), s.resend);
    }
}

TEST_F(Password, HidingStopsTheCountdownAndEmptiesTheLine) {
    OpenOtp();
    At(1);
    EXPECT_EQ(Line(), "Resend OTP in 00:29");
    MyExtension::Close(&Otp());
    EXPECT_EQ(Line(), "");
    // Five seconds in, a countdown still ticking would write 00:25 here.
    now = kStart + 5 * kSecond;
    app->Run(2);
    EXPECT_EQ(Line(), "");
}

TEST_F(Password, AnUnreadableStartRestartsTheCountdown) {
    OpenOtp();
    // The text is no number of ticks, so the tick at 3 seconds stores its own time as the new
    // start. One second later, at 4, the line therefore says 29 and not 26.
    app->prefs.SetString(OTP::kTickTimeKey, "yesterday");
    At(3);
    EXPECT_EQ(app->prefs.GetString(OTP::kTickTimeKey), std::to_string(kStart + 3 * kSecond));
    At(4);
    EXPECT_EQ(Line(), "Resend OTP in 00:29");
}

TEST_F(Password, CodeLengthRule) {
    struct Case {
        std::string code;
        bool sent;
    };
    // One to four characters are sent; the empty code and five characters are refused with the
    // same message.
    const std::vector<Case> cases = {{"", false},   {"1", true},    {"12", true},
                                     {"123", true}, {"1234", true}, {"12345", false}};
    OpenOtp();
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.code + "\"");
        // Requests and message are cleared for each case and the loader is closed at the end of
        // the loop, so that no check sees what the previous code left behind.
        app->Root()->ClearEmits();
        Ui().messagePanel->Hide();
        Otp().inputOTP->SetText(c.code);
        Otp().VerifyOTP();
        if (c.sent) {
            ASSERT_EQ(Count("verifyOTP"), 1u);
            const Json& p = Last("verifyOTP")->arg;
            EXPECT_EQ(Keys(p), (std::vector<std::string>{"otp", "userId", "deviceId", "osName", "appVersion",
                                                         "authToken"}));
            EXPECT_EQ(p["otp"], c.code);
            EXPECT_EQ(p["userId"], "P-9");
            EXPECT_FALSE(MessageShown());
            EXPECT_TRUE(LoaderShown());
        } else {
            EXPECT_EQ(Count("verifyOTP"), 0u);
            EXPECT_EQ(MessageText(), "OTP should be 4 numbers long");
        }
        Ui().OpenLoader(false, "");
    }
}

TEST_F(Password, TheInputShowsBullets) {
    OpenOtp();
    // The drawn text has one bullet per digit with spaces between, while the request carries the
    // digits themselves, as CodeLengthRule checks.
    Otp().inputOTP->SetText("482");
    app->Run(1.0 / 60);
    auto* shown = eng::FindComponent<eng::Text>(&Otp().GetNode(), "Card/InputOTP/Text");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetText(), "\u2022 \u2022 \u2022");
    EXPECT_EQ(shown->GetText().find('4'), std::string::npos);
}

TEST_F(Password, WrongCodeShowsTheMessageAndAllowsAnotherTry) {
    OpenOtp();
    Otp().inputOTP->SetText("1111");
    Otp().VerifyOTP();
    ASSERT_TRUE(Answer("verifyOTP", Envelope("fail", "Invalid OTP", nullptr)));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(MessageText(), "Invalid OTP");
    EXPECT_TRUE(Shown(&Otp()));
    EXPECT_TRUE(postSignIns.empty());
    // No code is typed again: the refused one must still be in the input, as an empty one would
    // not be sent and the count would stay at 1.
    Otp().VerifyOTP();
    EXPECT_EQ(Count("verifyOTP"), 2u);
}

TEST_F(Password, RightCodeSignsInWithThisScreensVariant) {
    OpenOtp();
    Otp().inputOTP->SetText("1234");
    Otp().VerifyOTP();
    Json user;
    user["name"] = "Asha";
    user["playerId"] = "P-9";
    user["phno"] = "9876543210";
    user["noticeText"] = "Hello";
    user["promoImages"] = Json::array();
    // With this flag and the balance in the answer, the checks below show that they are ignored,
    // not merely absent.
    user["IscheatEnable"] = true;
    user["totalBalance"] = 90;
    user["avatar"] = 2;
    ASSERT_TRUE(Answer("verifyOTP", Envelope("success", "Verified", user)));
    ASSERT_EQ(postSignIns.size(), 1u);
    EXPECT_EQ(postSignIns[0].noticeText, "Hello");
    EXPECT_TRUE(postSignIns[0].promoImages.empty());
    EXPECT_TRUE(postSignIns[0].withAfterPanel);
    EXPECT_EQ(app->prefs.GetString("player_number"), "9876543210");
    // this road leaves the test switch and the balance alone
    EXPECT_FALSE(Ui().IscheatEnable);
    EXPECT_TRUE(homeChips.empty());
    EXPECT_EQ(Ui().ProfilePic(), 2);
    EXPECT_FALSE(LoaderShown());

    // The answer alone does not close the screen. Closing it and emptying the input and inOTP wait
    // for the after-panel callback, which the test calls by hand.
    EXPECT_TRUE(Shown(&Otp()));
    lastAfterPanel();
    EXPECT_FALSE(Shown(&Otp()));
    EXPECT_EQ(Otp().inputOTP->GetText(), "");
    EXPECT_EQ(Otp().inOTP, "");
}

TEST_F(Password, TheAppsPostSignInSequenceClosesTheScreen) {
    if (!appDownloadPromoImage) GTEST_SKIP() << "no post-sign-in sequence in this build";
    Ui().calls.downloadPromoImage = appDownloadPromoImage;
    OpenOtp();
    Otp().inputOTP->SetText("1234");
    Otp().VerifyOTP();
    Json user;
    user["name"] = "Asha";
    user["playerId"] = "P-9";
    user["promoImages"] = Json::array();
    ASSERT_TRUE(Answer("verifyOTP", Envelope("success", "Verified", user)));
    app->Run(1.0);
    EXPECT_FALSE(Shown(&Otp()));
    EXPECT_EQ(Otp().inputOTP->GetText(), "");
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Ui().IsSlotShown(Ui().homeScreen) || Ui().IsSlotShown(Ui().localGamePlay));
}

TEST_F(Password, WithoutThePostSignInSequenceTheHomeOpensAndTheScreenCloses) {
    // With the slot empty there is no sequence to close the screen later, so the answer itself
    // must do it; no run time is given before the checks.
    Ui().calls.downloadPromoImage = nullptr;
    OpenOtp();
    Otp().inputOTP->SetText("1234");
    Otp().VerifyOTP();
    Json user;
    user["name"] = "Asha";
    user["playerId"] = "P-9";
    ASSERT_TRUE(Answer("verifyOTP", Envelope("success", "Verified", user)));
    EXPECT_FALSE(Shown(&Otp()));
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Ui().IsSlotShown(Ui().homeScreen) || Ui().IsSlotShown(Ui().localGamePlay));
}

TEST_F(Password, ResendSuccessRestartsTheCountdown) {
    OpenOtp();
    At(30);
    ASSERT_TRUE(ResendShown());
    ASSERT_TRUE(app->Scene().TapNode(Otp().GetNode().Find("Card/Resend")));
    ASSERT_EQ(Count("ResendOTP"), 1u);
    EXPECT_EQ(Last("ResendOTP")->arg["playerId"], "P-9");

    // Set without a run, so the clock already says 40 when the answer arrives and that moment
    // becomes the new start. Then 41 leaves 29 seconds and 70 leaves 0.
    now = kStart + 40 * kSecond;
    ASSERT_TRUE(Answer("ResendOTP", Envelope("success", "OTP sent again", nullptr)));
    EXPECT_EQ(MessageText(), "OTP sent again");
    EXPECT_FALSE(ResendShown());
    EXPECT_EQ(app->prefs.GetString(OTP::kTickTimeKey), std::to_string(kStart + 40 * kSecond));
    At(41);
    EXPECT_EQ(Line(), "Resend OTP in 00:29");
    At(70);
    EXPECT_EQ(Line(), " ");
    EXPECT_TRUE(ResendShown());
}

TEST_F(Password, ResendRefusalShowsTheMessageOnly) {
    OpenOtp();
    At(30);
    Otp().ResedOTP();
    ASSERT_TRUE(Answer("ResendOTP", Envelope("fail", "Too many requests", nullptr)));
    EXPECT_EQ(MessageText(), "Too many requests");
    EXPECT_TRUE(ResendShown());
    // The start is not rewritten, so the countdown stays over and the button remains for another
    // request.
    EXPECT_EQ(app->prefs.GetString(OTP::kTickTimeKey), std::to_string(kStart));
}

}  // namespace
}  // namespace qirova::testing
