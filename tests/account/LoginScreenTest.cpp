// The phone sign-in: what goes out, and every answer road.
#include "platform/storage/PreferenceStore.h"
#include "tests/account/AccountFixture.h"

namespace qirova::testing {
namespace {

// Ten digits without a country code, the length at which the screen sends. One digit less sends
// nothing.
constexpr const char* kNumber = "9876543210";

// Adds nothing to the account fixture, but gives these tests their own suite name and is the type
// that the answer table's checks receive.
class PhoneSignIn : public AccountFixture {};

TEST_F(PhoneSignIn, NineDigitsSendNothingAndShowNothing) {
    OpenLogin();
    TypePhone("987654321");
    ASSERT_TRUE(app->Scene().TapNode(Login().GetNode().Find("SignInCard/Continue")));
    // Leaves time for a delayed request or message to appear before the checks say there is none.
    app->Run(0.5);
    EXPECT_EQ(Count("checkMobileNumberSocket"), 0u);
    EXPECT_FALSE(MessageShown());
    EXPECT_FALSE(LoaderShown());
}

TEST_F(PhoneSignIn, TenDigitsSendThePhoneColumnWithTheBusyIndicator) {
    OpenLogin();
    TypePhone(kNumber);
    // No tap on Continue comes before this check: entering the tenth digit is enough to send.
    ASSERT_EQ(Count("checkMobileNumberSocket"), 1u);
    const Json& p = Last("checkMobileNumberSocket")->arg;
    // The phone road sends the same request as the Google road, with the Google fields empty and
    // isGmail false.
    EXPECT_EQ(p["name"], "");
    EXPECT_EQ(p["phno"], kNumber);
    EXPECT_EQ(p["email"], "");
    EXPECT_EQ(p["token"], "");
    EXPECT_EQ(p["profilePic"], "");
    EXPECT_EQ(p["isGmail"], false);
    EXPECT_EQ(p["deviceId"], "DEVICE-TEST");
    EXPECT_TRUE(LoaderShown());
    EXPECT_EQ(Login().strPhone, kNumber);
    // the button sends what the input holds (once the busy indicator is gone)
    Ui().OpenLoader(false, "");
    // The tap comes only after the busy indicator has gone, so that it reaches the button.
    app->Run(0.1);
    ASSERT_TRUE(app->Scene().TapNode(Login().GetNode().Find("SignInCard/Continue")));
    // The count runs over the whole test: one request from typing and one from the button.
    EXPECT_EQ(Count("checkMobileNumberSocket"), 2u);
}

// Entering the text and tapping the button that takes the focus away could each send the number.
// Exactly one request may come out of the two.
TEST_F(PhoneSignIn, FocusThenTapSendsOnce) {
    OpenLogin();
    app->Scene().Focus(Login().inPhoneNumber);
    Login().inPhoneNumber->InsertText(kNumber);
    ASSERT_TRUE(app->Scene().TapNode(Login().GetNode().Find("SignInCard/Continue")));
    EXPECT_EQ(Count("checkMobileNumberSocket"), 1u);
}

TEST_F(PhoneSignIn, ShowingTheScreenClearsTheInput) {
    OpenLogin();
    // A full number is put in before closing, so the empty input after reopening can only come
    // from showing the screen.
    Login().inPhoneNumber->SetText(kNumber);
    MyExtension::Close(&Login());
    OpenLogin();
    EXPECT_EQ(Login().inPhoneNumber->GetText(), "");
}

TEST_F(PhoneSignIn, AutoLoginSendsTheStoredNumberOrShowsTheScreen) {
    // The handler is checked first, so an unset one ends the test instead of being called.
    ASSERT_TRUE(Game::Lobby::calls.AutoLogin);
    Game::Lobby::calls.AutoLogin();
    EXPECT_EQ(Count("checkMobileNumberSocket"), 0u);
    EXPECT_TRUE(Shown(&Login()));

    // This is the same key that a successful sign-in writes, which is how the number of one
    // session serves the next. With nothing stored, the login screen is shown and no request goes
    // out.
    app->prefs.SetString("player_number", "9123456780");
    Game::Lobby::calls.AutoLogin();
    ASSERT_EQ(Count("checkMobileNumberSocket"), 1u);
    EXPECT_EQ(Last("checkMobileNumberSocket")->arg["phno"], "9123456780");
}

TEST_F(PhoneSignIn, ANumberFromOutsideIsSentAfterTheDelay) {
    // The screen and its input change at once, but the request waits: there is none after 1.0 s
    // and one after 1.2 s.
    Login().OnNumberAddComplete(kNumber);
    EXPECT_TRUE(Shown(&Login()));
    EXPECT_EQ(Login().inPhoneNumber->GetText(), kNumber);
    app->Run(1.0);
    EXPECT_EQ(Count("checkMobileNumberSocket"), 0u);
    app->Run(0.2);
    ASSERT_EQ(Count("checkMobileNumberSocket"), 1u);
    EXPECT_EQ(Last("checkMobileNumberSocket")->arg["phno"], kNumber);
}

TEST_F(PhoneSignIn, AnUnreadableAnswerChangesNothingButTheBusyIndicator) {
    OpenLogin();
    TypePhone(kNumber);
    // The raw text goes in without the Envelope helper. An answer is normally an array holding one
    // envelope object. Here the array holds a plain string, so it parses as JSON but has no status
    // to act on.
    ASSERT_TRUE(app->Root()->Answer("checkMobileNumberSocket", "[\"not an envelope\"]"));
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(Shown(&Login()));
    EXPECT_FALSE(MessageShown());
    // Nothing may be saved as login data from an answer that could not be read.
    EXPECT_FALSE(Ui().assetOfGame->SavedLoginData);
}

// ---- the answer roads, one table ----

struct AnswerCase {
    std::string name;
    Json envelope;
    std::function<void(PhoneSignIn&)> check;
};

// Lets the test library print a row by its name when it fails.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class PhoneAnswer : public PhoneSignIn, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(PhoneAnswer, LeadsWhereTheServerSays) {
    OpenLogin();
    TypePhone(kNumber);
    // The answer needs a pending request, so the test stops here if typing the number sent none.
    ASSERT_EQ(Count("checkMobileNumberSocket"), 1u);
    ASSERT_TRUE(Answer("checkMobileNumberSocket", GetParam().envelope));
    GetParam().check(*this);
}

// The filled name tells the app that the account exists, so the isVerified argument alone chooses
// between the password screen and a refusal when the status is "fail".
Json User(bool verified) {
    Json u;
    u["name"] = "Asha";
    u["playerId"] = "P-77";
    u["phno"] = kNumber;
    u["isVerified"] = verified;
    return u;
}

// Shared by the rows with an empty object and with null as the result, since both mean that no
// account is known. It goes on to send the registration, to show that the number typed at login is
// carried over.
void ExpectNormalRegistrationOfTheNumber(PhoneSignIn& t) {
    EXPECT_FALSE(t.LoaderShown());
    EXPECT_FALSE(t.Shown(&t.Login()));
    // A failed ASSERT returns from this function only. That is enough here, because the calling
    // test does nothing after the check.
    ASSERT_TRUE(t.Shown(&t.Register()));
    EXPECT_TRUE(t.Register().normalContainer->ActiveSelf());
    EXPECT_FALSE(t.Register().socialContainer->ActiveSelf());
    // Only name, email and referral code are entered. The phone number is not, so its value in the
    // request must come from the sign-in.
    t.Register().inNormName->SetText("Asha");
    t.Register().inNormEmail->SetText("asha@example.in");
    t.Register().inNormRefaral->SetText("REF1");
    ASSERT_TRUE(t.app->Scene().TapNode(t.Register().GetNode().Find("Form/NormalForm/Register")));
    ASSERT_EQ(t.Count("registerDataSocket"), 1u);
    const Json& p = t.Last("registerDataSocket")->arg;
    // The order of the keys is checked too, because two vectors are equal only if each position
    // matches.
    EXPECT_EQ(PhoneSignIn::Keys(p),
              (std::vector<std::string>{"email", "name", "phno", "reference_refferal_code", "phnoCode",
                                        "deviceToken", "deviceType", "country", "loginType", "deviceId",
                                        "osName", "appVersion", "authToken"}));
    EXPECT_EQ(p["email"], "asha@example.in");
    EXPECT_EQ(p["name"], "Asha");
    EXPECT_EQ(p["phno"], kNumber);
    EXPECT_EQ(p["reference_refferal_code"], "REF1");
    EXPECT_EQ(p["phnoCode"], "+91");
    // The device token and the device id carry the same value in this request.
    EXPECT_EQ(p["deviceToken"], "DEVICE-TEST");
    EXPECT_EQ(p["deviceType"], "android");
    EXPECT_EQ(p["country"], "IN");
    EXPECT_EQ(p["loginType"], "normal");
    EXPECT_EQ(p["deviceId"], "DEVICE-TEST");
}

// Three things in the answer choose the road: the status, then whether the result has a name, then
// isVerified. For "fail", no name leads to registration, a name with false leads to the password
// and a name with true leads to a refusal.
INSTANTIATE_TEST_SUITE_P(
    Roads, PhoneAnswer,
    ::testing::Values(
        AnswerCase{"FailWithoutNameRegistersTheNumber", Envelope("fail", "Not registered", Json::object()),
                   ExpectNormalRegistrationOfTheNumber},
        AnswerCase{"FailWithNullResultRegistersTheNumber", Envelope("fail", "Not registered", nullptr),
                   ExpectNormalRegistrationOfTheNumber},
        AnswerCase{"FailUnverifiedAsksForThePassword",
                   Envelope("fail", "Please verify your number", User(false)),
                   [](PhoneSignIn& t) {
                       EXPECT_FALSE(t.LoaderShown());
                       EXPECT_TRUE(t.MessageShown());
                       EXPECT_EQ(t.MessageText(), "Please verify your number");
                       EXPECT_FALSE(t.Shown(&t.Login()));
                       // The password screen is already open while the message is still up in
                       // front of it.
                       ASSERT_TRUE(t.Shown(&t.Otp()));
                       // the message goes first, then the code
                       ASSERT_TRUE(t.app->Scene().TapNode(&t.Ui().messagePanel->btnYes->GetNode()));
                       // The message has to go first, or the tap on Verify would not reach its
                       // button.
                       EXPECT_FALSE(t.MessageShown());
                       t.Otp().inputOTP->SetText("4321");
                       ASSERT_TRUE(t.app->Scene().TapNode(t.Otp().GetNode().Find("Card/Verify")));
                       ASSERT_EQ(t.Count("verifyOTP"), 1u);
                       const Json& p = t.Last("verifyOTP")->arg;
                       EXPECT_EQ(p["otp"], "4321");
                       // The user id is the playerId from the server's answer, not the phone
                       // number.
                       EXPECT_EQ(p["userId"], "P-77");
                       EXPECT_EQ(p["deviceId"], "DEVICE-TEST");
                   }},
        AnswerCase{"FailVerifiedIsRefused", Envelope("fail", "Your account is blocked", User(true)),
                   [](PhoneSignIn& t) {
                       EXPECT_EQ(t.MessageText(), "Your account is blocked");
                       EXPECT_TRUE(t.MessageShown());
                       EXPECT_TRUE(t.Shown(&t.Login()));
                       EXPECT_FALSE(t.Shown(&t.Otp()));
                       EXPECT_FALSE(t.Shown(&t.Register()));
                       // A refusal signs out of Google even though this sign-in went by phone.
                       EXPECT_EQ(t.google.signOuts, 1);
                       EXPECT_TRUE(t.postSignIns.empty());
                       // Runs past that check's delay, so an indicator it failed to take down
                       // would still be up here.
                       t.app->Run(2.1);  // the login screen's own check on showing
                       EXPECT_FALSE(t.LoaderShown());
                   }},
        AnswerCase{"Maintenance", Envelope("maintenance", "Back at 6 pm", Json::object()),
                   [](PhoneSignIn& t) {
                       EXPECT_FALSE(t.LoaderShown());
                       EXPECT_EQ(t.MessageText(), "Back at 6 pm");
                       EXPECT_TRUE(t.Shown(&t.Login()));
                       EXPECT_TRUE(t.postSignIns.empty());
                       EXPECT_FALSE(t.Ui().assetOfGame->SavedLoginData);
                   }},
        AnswerCase{"ForceUpdateOpensTheStore",
                   Envelope("forceUpdate", "Please update the app", Json::object()),
                   [](PhoneSignIn& t) {
                       EXPECT_FALSE(t.LoaderShown());
                       EXPECT_EQ(t.MessageText(), "Please update the app");
                       // The store must not open by itself. Nothing is opened until the player
                       // confirms the message.
                       EXPECT_TRUE(t.app->shell.opened.empty());
                       t.Ui().messagePanel->btnYes->Click();
                       EXPECT_EQ(t.app->shell.opened,
                                 (std::vector<std::string>{"http://127.0.0.1:3999/store/qirova"}));
                       EXPECT_TRUE(t.postSignIns.empty());
                   }},
        AnswerCase{"SuccessSignsIn",
                   [] {
                       // The function is called on the spot, because the row needs a finished
                       // envelope. It runs while the table is built, before any fixture exists, so
                       // it can use only free helpers such as User.
                       Json u = User(true);
                       u["totalBalance"] = 250.5;
                       u["IscheatEnable"] = true;
                       u["noticeText"] = "Welcome back";
                       u["promoImages"] = {"promo/a.png", "promo/b.png"};
                       u["profilePic"] = "default.png";
                       u["avatar"] = 3;
                       return Envelope("success", "ok", u);
                   }(),
                   [](PhoneSignIn& t) {
                       // Stops the test if the sequence was not started exactly once, since the
                       // next lines read the first entry.
                       ASSERT_EQ(t.postSignIns.size(), 1u);
                       EXPECT_EQ(t.postSignIns[0].noticeText, "Welcome back");
                       EXPECT_EQ(t.postSignIns[0].promoImages,
                                 (std::vector<std::string>{"promo/a.png", "promo/b.png"}));
                       EXPECT_FALSE(t.postSignIns[0].withAfterPanel);
                       ASSERT_TRUE(t.Ui().assetOfGame->SavedLoginData);
                       EXPECT_EQ(t.Ui().assetOfGame->SavedLoginData->playerId, "P-77");
                       // Storing the number is what lets the automatic sign-in use it the next
                       // time.
                       EXPECT_EQ(t.app->prefs.GetString("player_number"), kNumber);
                       EXPECT_TRUE(t.Ui().IscheatEnable);
                       // The totalBalance of 250.5 reaches the home screen once and keeps its
                       // fraction.
                       EXPECT_EQ(t.homeChips, (std::vector<double>{250.5}));
                       // The picture index is the avatar number 3 from the answer, although
                       // profilePic names a file.
                       EXPECT_EQ(t.Ui().ProfilePic(), 3);
                       EXPECT_EQ(t.Login().response.playerId, "P-77");
                       EXPECT_FALSE(t.MessageShown());
                   }}),
    [](const auto& info) { return info.param.name; });

// ---- the splash's automatic sign-in hands its "fail" answer over ----

TEST_F(PhoneSignIn, SplashFailureRegistersTheStoredNumber) {
    // No number is typed in this test, so the registration can take it only from the preferences.
    app->prefs.SetString("player_number", "9123456780");
    ASSERT_TRUE(Ui().calls.handelFailedResponse);
    // The handler takes the raw answer text, so the envelope is wrapped in an array by hand, in
    // the shape the socket delivers.
    Ui().calls.handelFailedResponse("[" + Envelope("fail", "Not registered", nullptr).dump() + "]");
    ASSERT_TRUE(Shown(&Register()));
    Register().inNormName->SetText("Ravi");
    Register().inNormEmail->SetText("ravi@example.com");
    Register().StartNormalRegisterProcess();
    ASSERT_EQ(Count("registerDataSocket"), 1u);
    EXPECT_EQ(Last("registerDataSocket")->arg["phno"], "9123456780");
}

TEST_F(PhoneSignIn, SplashFailureOfAnUnverifiedUserOpensThePasswordScreen) {
    // The result matches the unverified row of the table, but no login screen was opened and no
    // request was sent from here.
    Ui().calls.handelFailedResponse("[" + Envelope("fail", "Verify first", User(false)).dump() + "]");
    EXPECT_TRUE(Shown(&Otp()));
    EXPECT_EQ(MessageText(), "Verify first");
    // The user must be saved already at this point, because the password check sends its playerId.
    ASSERT_TRUE(Ui().assetOfGame->SavedLoginData);
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->playerId, "P-77");
}

TEST_F(PhoneSignIn, RegistrySignOutSignsOutOfGoogle) {
    ASSERT_TRUE(Ui().calls.signOutGoogle);
    Ui().calls.signOutGoogle();
    EXPECT_EQ(google.signOuts, 1);
}

TEST_F(PhoneSignIn, TheAppsPostSignInSequenceEndsOnTheHomeScreen) {
    // The sequence is optional in a build, so without it the test is skipped rather than failed.
    if (!appDownloadPromoImage) GTEST_SKIP() << "no post-sign-in sequence in this build";
    // Puts the app's own handler into the registry, so that the answer starts the real sequence
    // and not just a recorded call.
    Ui().calls.downloadPromoImage = appDownloadPromoImage;
    OpenLogin();
    TypePhone(kNumber);
    Json u = User(true);
    // With an empty list the sequence has no promo picture to fetch on its way to the home screen.
    u["promoImages"] = Json::array();
    u["profilePic"] = "default.png";
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("success", "ok", u)));
    // The sequence takes time, unlike the direct road in the next test, where the home screen is
    // checked without running any frames.
    app->Run(1.0);
    EXPECT_FALSE(Shown(&Login()));
    EXPECT_FALSE(LoaderShown());
    // Either of the two slots counts as home, so the test does not depend on which one the build
    // fills.
    EXPECT_TRUE(Ui().IsSlotShown(Ui().homeScreen) || Ui().IsSlotShown(Ui().localGamePlay));
}

TEST_F(PhoneSignIn, WithoutThePostSignInSequenceTheHomeOpensDirectly) {
    // An unset handler must not end the sign-in halfway: the login screen and the busy indicator
    // still have to go, and the home screen has to open.
    Ui().calls.downloadPromoImage = nullptr;
    OpenLogin();
    TypePhone(kNumber);
    Json u = User(true);
    u["profilePic"] = "";
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("success", "ok", u)));
    EXPECT_FALSE(Shown(&Login()));
    EXPECT_FALSE(LoaderShown());
    bool homeShown = Ui().IsSlotShown(Ui().homeScreen) || Ui().IsSlotShown(Ui().localGamePlay);
    EXPECT_TRUE(homeShown);
}

}  // namespace
}  // namespace qirova::testing
