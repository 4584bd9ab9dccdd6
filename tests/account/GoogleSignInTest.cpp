// The Google road: the account sign-in, the identity service, the request and its answers.
#include "tests/account/AccountFixture.h"

namespace qirova::testing {
namespace {

using platform::SignInOutcome;

// All five fields are filled and differ from each other, so a field sent in the wrong column shows
// up in the request's values.
platform::IdentityUser Asha() {
    return {"Asha Verma", "uid-42", "+919876543210", "asha@gmail.com", "https://photos.example/asha.png"};
}

// The tests play both outside services by hand: google.Complete ends the account sign-in and
// identity.Complete ends the token exchange. Only after both does the request with the user's data
// go out, and Answer then supplies the server's reply.
class GoogleSignIn : public AccountFixture {
public:
    void TapGoogle() { ASSERT_TRUE(app->Scene().TapNode(Login().GetNode().Find("SignInCard/GoogleLogin"))); }
    // Through the account sign-in and the identity service to the request.
    void SignInAs(const platform::IdentityUser& user) {
        OpenLogin();
        TapGoogle();
        // The account sign-in begins between 2.9 and 3.2 seconds after the tap, as the timing test
        // below shows. Completing it before it has begun would leave nothing to complete.
        app->Run(3.1);
        ASSERT_TRUE(google.Complete({SignInOutcome::Succeeded, "id-token-1", {}}));
        // The token is passed on one frame after the account sign-in ends, so two frames of 1/60
        // second put the identity request in place.
        app->Run(2.0 / 60);
        ASSERT_TRUE(identity.Complete({SignInOutcome::Succeeded, "", user}));
    }
    // The failure state is more than the message: the busy indicator and the isUploadImage flag
    // must be down too. Counts add up over a test, so this fits only tests in which no request has
    // gone out at all.
    void ExpectFailureShown() {
        EXPECT_TRUE(MessageShown());
        EXPECT_EQ(MessageText(), "Login process failed, please try again");
        EXPECT_FALSE(LoaderShown());
        EXPECT_FALSE(Ui().isUploadImage);
        EXPECT_EQ(Count("checkMobileNumberSocket"), 0u);
    }
};

// The steps add up from the tap: at 0.9 s the flag is still down, at 1.1 s it is up, at 2.9 s the
// sign-in has not begun and at 3.2 s it has. Each pair of checks brackets one pause, so a changed
// delay fails here first.
TEST_F(GoogleSignIn, FollowsTheTimingsAndSendsTheGoogleColumn) {
    OpenLogin();
    TapGoogle();
    EXPECT_TRUE(LoaderShown());
    app->Run(0.9);
    EXPECT_FALSE(Ui().isUploadImage);
    app->Run(0.2);
    EXPECT_TRUE(Ui().isUploadImage);
    app->Run(1.8);
    EXPECT_EQ(google.signIns, 0);
    app->Run(0.3);
    ASSERT_EQ(google.signIns, 1);
    EXPECT_TRUE(Login().configuration.RequestIdToken);
    EXPECT_FALSE(Login().configuration.UseGameSignIn);

    ASSERT_TRUE(google.Complete({SignInOutcome::Succeeded, "id-token-1", {}}));
    // The flag drops as soon as the account sign-in completes, before the identity step has
    // started.
    EXPECT_FALSE(Ui().isUploadImage);
    EXPECT_TRUE(identity.tokens.empty()) << "the identity step waits one frame";
    app->Run(2.0 / 60);
    ASSERT_EQ(identity.tokens, (std::vector<std::string>{"id-token-1"}));
    ASSERT_TRUE(identity.Complete({SignInOutcome::Succeeded, "", Asha()}));

    ASSERT_EQ(Count("checkMobileNumberSocket"), 1u);
    const Json& p = Last("checkMobileNumberSocket")->arg;
    // Vectors are compared element by element, so the order of the keys counts as well as their
    // names.
    EXPECT_EQ(Keys(p), (std::vector<std::string>{"name", "phno", "email", "token", "profilePic", "isGmail",
                                                 "deviceId", "fcmId", "osName", "appVersion", "authToken"}));
    EXPECT_EQ(p["name"], "Asha Verma");
    // The number goes out as the identity service gave it, country code included, unlike the ten
    // bare digits of the phone sign-in.
    EXPECT_EQ(p["phno"], "+919876543210");
    EXPECT_EQ(p["email"], "asha@gmail.com");
    EXPECT_EQ(p["token"], "uid-42");
    EXPECT_EQ(p["profilePic"], "https://photos.example/asha.png");
    EXPECT_EQ(p["isGmail"], true);
    EXPECT_EQ(p["deviceId"], "DEVICE-TEST");
    EXPECT_EQ(Login().strUserId, "uid-42");
    EXPECT_EQ(Login().strDisplayName, "Asha Verma");
}

TEST_F(GoogleSignIn, WithoutAPhotoTheAddressIsEmpty) {
    platform::IdentityUser user = Asha();
    user.photoUrl.clear();
    SignInAs(user);
    ASSERT_EQ(Count("checkMobileNumberSocket"), 1u);
    EXPECT_EQ(Last("checkMobileNumberSocket")->arg["profilePic"], "");
}

struct FailureCase {
    std::string name;
    // Runs when the account sign-in is already pending. Each function completes only the steps it
    // needs, and the shared test body then checks the outcome.
    std::function<void(GoogleSignIn&)> fail;  // from the tap on, up to the failure
};

// The test library finds this overload by argument type and prints the case's name in failure
// output instead of raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class GoogleFailure : public GoogleSignIn, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(GoogleFailure, EndsWithTheMessage) {
    OpenLogin();
    TapGoogle();
    app->Run(3.1);
    GetParam().fail(*this);
    // Gives a failure that is handled a frame later time to reach the screen.
    app->Run(2.0 / 60);
    ExpectFailureShown();
    // a late repeat of the message (one per reported error) leaves the same state
    app->Run(1.1);
    ExpectFailureShown();
}

// The last argument turns each case's name into part of the test name, so names must be unique and
// hold only characters valid in an identifier.
INSTANTIATE_TEST_SUITE_P(
    Roads, GoogleFailure,
    ::testing::Values(
        FailureCase{"AccountCancelled",
                    [](GoogleSignIn& t) {
                        ASSERT_TRUE(t.google.Complete({SignInOutcome::Cancelled, "", {}}));
                    }},
        FailureCase{"AccountFailed",
                    [](GoogleSignIn& t) {
                        // Two errors are reported at once, which covers the repeated message that
                        // the test body waits for.
                        ASSERT_TRUE(t.google.Complete({SignInOutcome::Failed, "", {"12501", "10"}}));
                    }},
        FailureCase{"IdentityCancelled",
                    [](GoogleSignIn& t) {
                        ASSERT_TRUE(t.google.Complete({SignInOutcome::Succeeded, "tok", {}}));
                        // Without these frames the identity service would not yet have a request
                        // to complete.
                        t.app->Run(2.0 / 60);
                        ASSERT_TRUE(t.identity.Complete({SignInOutcome::Cancelled, "", {}}));
                    }},
        FailureCase{"IdentityFailed",
                    [](GoogleSignIn& t) {
                        ASSERT_TRUE(t.google.Complete({SignInOutcome::Succeeded, "tok", {}}));
                        t.app->Run(2.0 / 60);
                        ASSERT_TRUE(t.identity.Complete({SignInOutcome::Failed, "INVALID_IDP_RESPONSE", {}}));
                    }}),
    [](const auto& info) { return info.param.name; });

TEST_F(GoogleSignIn, MissingServicesEndWithTheMessage) {
    // The first pass runs without the account sign-in. The second puts it back and takes the
    // identity service away, so each gap is tested alone.
    for (int missing = 0; missing < 2; ++missing) {
        SCOPED_TRACE(missing == 0 ? "no account sign-in" : "no identity service");
        // Takes down the first pass's message, which would otherwise satisfy the second pass's
        // check.
        Ui().messagePanel->Hide();
        if (missing == 0) Ui().services.google = nullptr;
        if (missing == 1) {
            Ui().services.google = &google;
            Ui().services.identity = nullptr;
        }
        OpenLogin();
        // Either missing service leaves auth null, even when the identity service itself is
        // present.
        EXPECT_EQ(Login().auth, nullptr);
        TapGoogle();
        app->Run(3.1);
        // Only this pass has an account sign-in to complete. The failure then has to come from the
        // step after it.
        if (missing == 1) {
            ASSERT_TRUE(google.Complete({SignInOutcome::Succeeded, "tok", {}}));
        }
        app->Run(2.0 / 60);
        ExpectFailureShown();
        MyExtension::Close(&Login());
    }
}

TEST_F(GoogleSignIn, TheDependencyCheckKeepsTheIdentityService) {
    OpenLogin();
    EXPECT_EQ(Login().auth, &identity);
    MyExtension::Close(&Login());
    // The check is made when the screen opens, so the screen is closed and opened again for the
    // changed result to count.
    google.dependencies = false;
    OpenLogin();
    EXPECT_EQ(Login().auth, nullptr);
    EXPECT_FALSE(LoaderShown());
}

TEST_F(GoogleSignIn, NewAccountOpensTheSocialRegistration) {
    SignInAs(Asha());
    // The empty result, with no name in it, is what marks the account as new. The same
    // "socialFail" status with a named, verified user is a refusal, as in
    // RefusedAccountIsSignedOut.
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("socialFail", "New account", Json::object())));
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(Shown(&Login()));
    ASSERT_TRUE(Shown(&Register()));
    EXPECT_TRUE(Register().socialContainer->ActiveSelf());
    EXPECT_FALSE(Register().normalContainer->ActiveSelf());
    // The phone number is typed here, while the email and token are carried over from the Google
    // user.
    Register().inPhoneNumber->SetText("9876543210");
    Register().StartSocialRegisterProcess();
    ASSERT_EQ(Count("registerDataSocket"), 1u);
    EXPECT_EQ(Last("registerDataSocket")->arg["email"], "asha@gmail.com");
    EXPECT_EQ(Last("registerDataSocket")->arg["token"], "uid-42");
}

TEST_F(GoogleSignIn, UnverifiedAccountGoesToThePasswordWithoutAMessage) {
    SignInAs(Asha());
    Json user;
    user["name"] = "Asha";
    user["playerId"] = "P-5";
    // With a name present, isVerified decides: false leads to the password screen, even under the
    // status "fail".
    user["isVerified"] = false;
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("fail", "Verify", user)));
    EXPECT_TRUE(Shown(&Otp()));
    EXPECT_FALSE(MessageShown());
    EXPECT_EQ(Ui().assetOfGame->SavedLoginData->playerId, "P-5");
}

TEST_F(GoogleSignIn, RefusedAccountIsSignedOut) {
    SignInAs(Asha());
    Json user;
    user["name"] = "Asha";
    user["isVerified"] = true;
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("socialFail", "Account disabled", user)));
    EXPECT_EQ(MessageText(), "Account disabled");
    EXPECT_TRUE(Shown(&Login()));
    // The Google session is dropped as well, and the login screen stays open for another try.
    EXPECT_EQ(google.signOuts, 1);
}

TEST_F(GoogleSignIn, SuccessSignsIn) {
    SignInAs(Asha());
    Json user;
    user["name"] = "Asha Verma";
    user["playerId"] = "P-6";
    user["phno"] = "9876543210";
    user["isVerified"] = true;
    user["totalBalance"] = 12;
    user["noticeText"] = "Hi";
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("success", "ok", user)));
    ASSERT_EQ(postSignIns.size(), 1u);
    EXPECT_EQ(postSignIns[0].noticeText, "Hi");
    EXPECT_EQ(homeChips, (std::vector<double>{12}));
    EXPECT_EQ(Login().response.playerId, "P-6");
}

TEST_F(GoogleSignIn, MaintenanceShowsTheMessage) {
    SignInAs(Asha());
    // The result is JSON null here, so the maintenance road must manage without a user object.
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("maintenance", "Down for a while", nullptr)));
    EXPECT_EQ(MessageText(), "Down for a while");
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(postSignIns.empty());
}

TEST_F(GoogleSignIn, DisconnectHidesTheBusyIndicator) {
    OpenLogin();
    // The indicator is raised by hand because no sign-in is running, so only OnDisconnect can take
    // it down.
    Ui().OpenLoader(true, "");
    Login().OnDisconnect();
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(google.disconnects, 1);
}

}  // namespace
}  // namespace qirova::testing
