// The sign-in screens' waits for an answer: a connected server that stays silent, and requests that
// fail. Each screen stops waiting, tells the player, lets the control work again and sends nothing
// by itself; an answer that comes late is still applied.
#include "shell/AnswerWait.h"
#include "tests/account/AccountFixture.h"

namespace qirova::testing {
namespace {

using platform::SignInOutcome;

constexpr const char* kNumber = "9876543210";

Json User() {
    Json user;
    user["playerId"] = "P-9";
    user["name"] = "Asha";
    user["phno"] = kNumber;
    user["noticeText"] = "Hello";
    user["promoImages"] = Json::array();
    return user;
}

class SilentServer;

struct WaitCase {
    const char* name;
    const char* event;
    // Brings the screen to its first request: sent, with the busy indicator up.
    void (*first)(SilentServer&);
    // The player's action that sends the request again.
    void (*again)(SilentServer&);
    // Whether the success answer (Envelope("success", ..., User())) was applied.
    bool (*applied)(SilentServer&);
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class SilentServer : public AccountFixture, public ::testing::WithParamInterface<WaitCase> {
public:
    void Tap(eng::Component* screen, const char* path) {
        eng::Node* node = screen->GetNode().Find(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(app->Scene().TapNode(node)) << path << " is not shown";
        app->Run(1.0 / 60);
    }
    void GoogleRoad() {
        Tap(&Login(), "SignInCard/GoogleLogin");
        app->Run(3.1);
        ASSERT_TRUE(google.Complete({SignInOutcome::Succeeded, "id-token-1", {}}));
        app->Run(2.0 / 60);
        ASSERT_TRUE(identity.Complete(
            {SignInOutcome::Succeeded, "", {"Asha Verma", "uid-42", kNumber, "asha@gmail.com", ""}}));
    }
    // The player presses Ok on the message.
    void DismissMessage() {
        ASSERT_TRUE(MessageShown());
        ASSERT_TRUE(app->Scene().TapNode(&Ui().messagePanel->btnYes->GetNode()));
        app->Run(1.0 / 60);
        ASSERT_FALSE(MessageShown());
    }
    size_t Sent() { return Count(GetParam().event); }
};

const WaitCase kCases[] = {
    {"PhoneSignIn", "checkMobileNumberSocket",
     [](SilentServer& t) {
         t.OpenLogin();
         t.TypePhone(kNumber);
     },
     [](SilentServer& t) { t.Tap(&t.Login(), "SignInCard/Continue"); },
     [](SilentServer& t) { return t.postSignIns.size() == 1; }},
    {"GoogleSignIn", "checkMobileNumberSocket",
     [](SilentServer& t) {
         t.OpenLogin();
         t.GoogleRoad();
     },
     [](SilentServer& t) { t.GoogleRoad(); }, [](SilentServer& t) { return t.postSignIns.size() == 1; }},
    {"Registration", "registerDataSocket",
     [](SilentServer& t) {
         t.Register().OpenRegisterPanel(kNumber);
         t.Register().inNormName->SetText("Asha");
         t.Register().inNormEmail->SetText("asha@example.com");
         t.Tap(&t.Register(), "Form/NormalForm/Register");
     },
     [](SilentServer& t) { t.Tap(&t.Register(), "Form/NormalForm/Register"); },
     [](SilentServer& t) { return t.Shown(&t.Otp()) && !t.Shown(&t.Register()); }},
    {"SocialRegistration", "registerDataSocket",
     [](SilentServer& t) {
         t.Register().OpenSocialRegisterPanel("asha@gmail.com", "uid-42");
         t.Register().inPhoneNumber->SetText(kNumber);
         t.Tap(&t.Register(), "Form/SocialForm/Register");
     },
     [](SilentServer& t) { t.Tap(&t.Register(), "Form/SocialForm/Register"); },
     [](SilentServer& t) { return t.Shown(&t.Otp()) && !t.Shown(&t.Register()); }},
    {"Password", "verifyOTP",
     [](SilentServer& t) {
         PlayerDetails waiting;
         waiting.playerId = "P-9";
         t.Ui().assetOfGame->SavedLoginData = waiting;
         MyExtension::Open(&t.Otp());
         t.Otp().inputOTP->SetText("1234");
         t.Tap(&t.Otp(), "Card/Verify");
     },
     [](SilentServer& t) { t.Tap(&t.Otp(), "Card/Verify"); },
     [](SilentServer& t) { return t.postSignIns.size() == 1; }},
};

TEST_P(SilentServer, GivesUpAfterTwentySecondsLetsThePlayerTryAgainAndAppliesALateAnswer) {
    GetParam().first(*this);
    ASSERT_EQ(Sent(), 1u);
    ASSERT_TRUE(LoaderShown());
    app->Run(19.5);
    EXPECT_TRUE(LoaderShown()) << "still waiting";
    EXPECT_FALSE(MessageShown());
    app->Run(0.6);
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(MessageShown());
    EXPECT_EQ(MessageText(), AnswerWaits::kNoAnswerText);
    app->Run(60);
    EXPECT_EQ(Sent(), 1u) << "nothing is sent again by itself";

    DismissMessage();
    GetParam().again(*this);
    EXPECT_EQ(Sent(), 2u) << "the control works again";
    EXPECT_TRUE(LoaderShown());

    // the first request's answer comes now, late, and is applied as any answer
    EXPECT_FALSE(GetParam().applied(*this));
    ASSERT_TRUE(app->Root()->AnswerAt(0, "[" + Envelope("success", "Welcome", User()).dump() + "]"));
    EXPECT_TRUE(GetParam().applied(*this));
}

TEST_P(SilentServer, AFailedRequestEndsTheWaitAndThePlayerCanSendAgain) {
    const net::AckFailure failures[] = {net::AckFailure::NoSocket, net::AckFailure::Closed,
                                        net::AckFailure::ConnectionLost, net::AckFailure::TimedOut};
    GetParam().first(*this);
    size_t sent = 1;
    for (net::AckFailure failure : failures) {
        SCOPED_TRACE(net::Describe(failure));
        ASSERT_EQ(Sent(), sent);
        ASSERT_TRUE(LoaderShown());
        ASSERT_EQ(app->Root()->FailPending(failure), 1u);
        EXPECT_FALSE(LoaderShown());
        ASSERT_TRUE(MessageShown());
        EXPECT_EQ(MessageText(), failure == net::AckFailure::TimedOut ? AnswerWaits::kNoAnswerText
                                                                      : AnswerWaits::kNoConnectionText);
        // the wait is over: its give-up does not come on top later
        DismissMessage();
        app->Run(25);
        EXPECT_FALSE(MessageShown());
        EXPECT_EQ(Sent(), sent);
        GetParam().again(*this);
        EXPECT_EQ(Sent(), ++sent);
    }
    EXPECT_FALSE(GetParam().applied(*this));
}

// An answer before the give-up ends the wait as before: no message about silence afterwards.
TEST_P(SilentServer, AnAnswerInTimeCancelsTheGiveUp) {
    GetParam().first(*this);
    app->Run(10);
    ASSERT_TRUE(Answer(GetParam().event, Envelope("success", "Welcome", User())));
    EXPECT_TRUE(GetParam().applied(*this));
    Ui().messagePanel->Hide();
    app->Run(15);
    EXPECT_FALSE(MessageShown());
}

INSTANTIATE_TEST_SUITE_P(SignInScreens, SilentServer, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qirova::testing
