// The desktop's side of the Google road: a browser that cannot be opened, the cancel offered while
// the browser is open, and the Google account's name carried into the social registration.
#include "tests/account/AccountFixture.h"

namespace qirova::testing {
namespace {

using platform::SignInOutcome;

class GoogleBrowser : public AccountFixture {
public:
    eng::Node* GoogleButton() { return Login().GetNode().Find("SignInCard/GoogleLogin"); }
    // Taps the Google button and waits out the chain's pauses up to the account sign-in.
    void StartSignIn() {
        ASSERT_TRUE(app->Scene().TapNode(GoogleButton()));
        app->Run(3.1);
    }
    std::string OkLabel() {
        eng::Text* label = MessagePanel::GetButtonTextComponent(Ui().messagePanel->btnYes);
        return label ? label->GetText() : "";
    }
    // The sign-in is over and the button starts a new one.
    void ExpectTheButtonWorksAgain() {
        EXPECT_FALSE(LoaderShown());
        EXPECT_FALSE(Ui().isUploadImage);
        Ui().messagePanel->Hide();
        const int before = google.signIns;
        StartSignIn();
        EXPECT_EQ(google.signIns, before + 1);
    }
};

TEST_F(GoogleBrowser, ABrowserThatCannotBeOpenedIsNamedAtOnce) {
    OpenLogin();
    StartSignIn();
    ASSERT_TRUE(
        google.Complete({SignInOutcome::Failed, "", {"no browser could open the sign-in page"}, true}));
    EXPECT_TRUE(MessageShown());
    EXPECT_EQ(MessageText(), LoginScreen::kNoBrowserText);
    EXPECT_FALSE(LoaderShown());
    // no later generic message hides why
    app->Run(1.5);
    EXPECT_EQ(MessageText(), LoginScreen::kNoBrowserText);
    EXPECT_EQ(identity.tokens.size(), 0u);
    ExpectTheButtonWorksAgain();
}

TEST_F(GoogleBrowser, WhileTheBrowserIsOpenCancelEndsTheSignIn) {
    OpenLogin();
    StartSignIn();
    ASSERT_EQ(google.signIns, 1);
    ASSERT_TRUE(google.waiting);
    google.waiting();
    ASSERT_TRUE(MessageShown());
    EXPECT_EQ(MessageText(), LoginScreen::kWaitingForBrowserText);
    EXPECT_EQ(OkLabel(), "Cancel");
    EXPECT_TRUE(LoaderShown()) << "the busy indicator stays behind the message";

    ASSERT_TRUE(app->Scene().TapNode(&Ui().messagePanel->btnYes->GetNode()));
    EXPECT_EQ(google.cancels, 1);
    EXPECT_FALSE(MessageShown());
    EXPECT_FALSE(LoaderShown());
    // the cancelled completion arrives later and says nothing: the player chose it
    google.Poll();
    app->Run(1.5);
    EXPECT_FALSE(MessageShown());
    EXPECT_EQ(identity.tokens.size(), 0u);
    ExpectTheButtonWorksAgain();
    // a new message has its own "Ok" again
    Ui().messagePanel->DisplayMessage("x");
    EXPECT_EQ(OkLabel(), "Ok");
}

TEST_F(GoogleBrowser, TheWaitingMessageGoesWhenTheBrowserFinishes) {
    OpenLogin();
    StartSignIn();
    ASSERT_TRUE(google.waiting);
    google.waiting();
    ASSERT_EQ(MessageText(), LoginScreen::kWaitingForBrowserText);
    ASSERT_TRUE(google.Complete({SignInOutcome::Succeeded, "id-token-1", {}}));
    EXPECT_FALSE(MessageShown());
    app->Run(2.0 / 60);
    EXPECT_EQ(identity.tokens, (std::vector<std::string>{"id-token-1"}));
    EXPECT_EQ(google.cancels, 0);

    // a time-out of the browser wait still ends with the failure message
    Ui().messagePanel->Hide();
    MyExtension::Close(&Login());
    OpenLogin();
    StartSignIn();
    ASSERT_TRUE(google.waiting);
    google.waiting();
    ASSERT_TRUE(google.Complete({SignInOutcome::Cancelled, "", {"the sign-in was not finished in time"}}));
    EXPECT_EQ(MessageText(), "Login process failed, please try again");
    EXPECT_EQ(OkLabel(), "Ok");
}

TEST_F(GoogleBrowser, TheGoogleNameFillsTheSocialRegistration) {
    OpenLogin();
    StartSignIn();
    ASSERT_TRUE(google.Complete({SignInOutcome::Succeeded, "id-token-1", {}}));
    app->Run(2.0 / 60);
    ASSERT_TRUE(identity.Complete(
        {SignInOutcome::Succeeded, "", {"Meera Iyer", "uid-7", "", "meera@gmail.com", ""}}));
    ASSERT_TRUE(Answer("checkMobileNumberSocket", Envelope("socialFail", "New account", Json::object())));
    ASSERT_TRUE(Shown(&Register()));
    EXPECT_EQ(Register().strName, "Meera Iyer");
    EXPECT_NE(Register().txtSocialEmail->GetText().find("Meera Iyer"), std::string::npos);
    EXPECT_NE(Register().txtSocialEmail->GetText().find("meera@gmail.com"), std::string::npos);
    Type(Register().inPhoneNumber, "9876543210");
    ASSERT_TRUE(app->Scene().TapNode(Register().GetNode().Find("Form/SocialForm/Register")));
    ASSERT_EQ(Count("registerDataSocket"), 1u);
    EXPECT_EQ(Last("registerDataSocket")->arg["name"], "Meera Iyer");
    EXPECT_EQ(Last("registerDataSocket")->arg["email"], "meera@gmail.com");
    EXPECT_EQ(Last("registerDataSocket")->arg["token"], "uid-7");
}

TEST_F(GoogleBrowser, TheGoogleNameIsCleanedAndCutToWhatTheServerTakes) {
    const std::string thirtyCyrillic = "Ананья Кумари Шарма Оченьдлинн";  // 30 characters
    struct Case {
        std::string given, registered;
    } cases[] = {
        {"  Asha Verma  ", "Asha Verma"},
        {"Asha\x01\x1B[31m Verma", "Asha[31m Verma"},
        {std::string(45, 'x'), std::string(30, 'x')},
        {thirtyCyrillic + "аяя", thirtyCyrillic},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        Register().OpenSocialRegisterPanel("a@b.co", "uid", c.given);
        EXPECT_EQ(Register().strName, c.registered);
        EXPECT_EQ(Register().txtSocialEmail->GetText(),
                  c.registered.empty() ? "a@b.co" : c.registered + " · a@b.co");
    }
}

}  // namespace
}  // namespace qirova::testing
