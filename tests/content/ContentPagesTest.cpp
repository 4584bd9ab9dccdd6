// The three text pages: one request per run once a text arrived, a new one after each refusal,
// the page's own spinner, and the way back from terms and privacy to the settings screen.
#include <gtest/gtest.h>

#include "content/ContentPage.h"
#include "content/GameRules.h"
#include "content/PrivacyPolicy.h"
#include "content/TermsAndConditions.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/AnswerWait.h"
#include "tests/content/ContentTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

// One row for each page. The page is given as a function because the table is built before the app
// of a test exists; each test looks the page up in its own UIManager.
struct PageCase {
    const char* slot;
    const char* request;
    ContentPage* (*page)(UIManager&);
    bool backToSettings;
};

// GoogleTest finds this by argument type and uses it to print the parameter. Without it a failure
// would show the raw bytes of the struct.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.slot;
}

// The written return type is needed: a lambda returning its page's own type would not convert to
// the function pointer in PageCase.
const PageCase kPages[] = {
    {"tnc", "TermsDetails", [](UIManager& ui) -> ContentPage* { return ui.tnc; }, true},
    {"policy", "PrivacyPolicyDetails", [](UIManager& ui) -> ContentPage* { return ui.policy; }, true},
    {"gameRules", "RulesDetails", [](UIManager& ui) -> ContentPage* { return ui.gameRules; }, false},
};

class TextPage : public ::testing::TestWithParam<PageCase> {
protected:
    // A fatal failure in here keeps the test body from running, so the tests can use page without
    // checking it for null.
    void SetUp() override {
        ASSERT_TRUE(app.Ready());
        page = GetParam().page(app.Ui());
        ASSERT_NE(page, nullptr);
    }
    // Opens the page the way another subsystem does: by its slot.
    void OpenBySlot() { app.Ui().OpenSlot(page); }
    void Close() { app.Ui().CloseSlot(page); }
    // Counts since the start of the app, not since the last opening, so the expected numbers grow
    // within a test.
    size_t Sent() { return app.Sent(GetParam().request); }
    // Also false when the page has no loader at all, so a test that means "the spinner went away"
    // should see it shown first.
    bool LoaderShown() { return page->loader && page->loader->ActiveInHierarchy(); }

    ContentApp app;
    ContentPage* page = nullptr;
};

TEST_P(TextPage, ASuccessIsFetchedOnceAndShownAtEveryOpening) {
    OpenBySlot();
    ASSERT_EQ(Sent(), 1u);
    EXPECT_EQ(nlohmann::json::parse(app.Root().LastEmit(GetParam().request)->payload)["playerId"], "P-7");
    EXPECT_TRUE(LoaderShown());
    // Markup and a line break are in the text to show that it reaches the page unchanged.
    const std::string text = "<b>1.</b> Play fair.\nSecond line";
    ASSERT_TRUE(app.Answer(GetParam().request, Envelope("success", text)));
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(page->Terms->GetText(), text);
    EXPECT_TRUE(page->isContentDownloaded);

    Close();
    OpenBySlot();
    page->setDataOpen();  // asking through the page's own operation sends nothing more either
    EXPECT_EQ(Sent(), 1u);
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(page->Terms->GetText(), text);
    EXPECT_FALSE(app.MessageShown());
}

TEST_P(TextPage, ARefusalShowsTheServersMessageKeepsTheTextAndAsksAgainNextTime) {
    page->Terms->SetText("text set in the layout");
    // This operation opens the page as well as asking for the text, which the next check shows.
    page->setDataOpen();
    EXPECT_TRUE(app.Ui().IsSlotShown(page));
    ASSERT_EQ(Sent(), 1u);
    // A refusal carries a result too, and it must not reach the page: only the message is used,
    // and it goes to the message panel.
    ASSERT_TRUE(app.Answer(GetParam().request, Envelope("fail", "ignored", "Content not available")));
    EXPECT_FALSE(LoaderShown());
    EXPECT_TRUE(app.Ui().IsSlotShown(page));  // stays open
    EXPECT_EQ(page->Terms->GetText(), "text set in the layout");
    EXPECT_FALSE(page->isContentDownloaded);
    ASSERT_TRUE(app.MessageShown());
    EXPECT_EQ(app.Ui().messagePanel->message->GetText(), "Content not available");

    Close();
    OpenBySlot();
    // The refusal did not mark the text as downloaded, so this opening asks a second time. After
    // the success the third opening sends nothing and the count stays at 2.
    ASSERT_EQ(Sent(), 2u);
    ASSERT_TRUE(app.Answer(GetParam().request, Envelope("success", "Now here")));
    EXPECT_EQ(page->Terms->GetText(), "Now here");
    Close();
    OpenBySlot();
    EXPECT_EQ(Sent(), 2u);
}

TEST_P(TextPage, ABadAnswerChangesNothingAndTheNextOpeningAsksAgain) {
    // An empty list, text that is not JSON, a result that is a number, and a result that is left
    // out. The last two claim success, so the status alone must not be enough to mark the page as
    // downloaded.
    const char* bad[] = {"[]", "not json", R"([{"status":"success","message":"","result":42}])",
                         R"([{"status":"success","message":""}])"};
    size_t expected = 0;
    for (const char* packet : bad) {
        SCOPED_TRACE(packet);
        OpenBySlot();
        // Each bad answer ends its request and leaves the page without a text, so every round
        // sends exactly one more: 1, 2, 3, 4.
        ASSERT_EQ(Sent(), ++expected);
        ASSERT_TRUE(app.Root().Answer(GetParam().request, packet));
        EXPECT_FALSE(LoaderShown());
        EXPECT_EQ(page->Terms->GetText(), "");
        EXPECT_FALSE(page->isContentDownloaded);
        // Unlike a refusal, a packet that cannot be used brings up no message.
        EXPECT_FALSE(app.MessageShown());
        Close();
    }
}

TEST_P(TextPage, AReopeningWhileTheRequestIsOutDoesNotAskTwice) {
    OpenBySlot();
    Close();
    OpenBySlot();
    // The first request is still unanswered. The second opening joins that wait, spinner included,
    // instead of sending another.
    EXPECT_EQ(Sent(), 1u);
    EXPECT_TRUE(LoaderShown());
    // the answer lands on the page even if it was closed meanwhile
    Close();
    ASSERT_TRUE(app.Answer(GetParam().request, Envelope("success", "Rules")));
    EXPECT_EQ(page->Terms->GetText(), "Rules");
    OpenBySlot();
    EXPECT_EQ(Sent(), 1u);
}

TEST_P(TextPage, ASilentServerIsGivenUpTheNextOpeningAsksAgainAndALateAnswerIsShown) {
    OpenBySlot();
    ASSERT_EQ(Sent(), 1u);
    // The wait ends between 19.5 and 20.1 seconds: nothing has changed at the first check, and 0.6
    // seconds later the spinner is gone and the message is up.
    app.Run(19.5);
    EXPECT_TRUE(LoaderShown());
    EXPECT_FALSE(app.MessageShown());
    app.Run(0.6);
    EXPECT_FALSE(LoaderShown());
    ASSERT_TRUE(app.MessageShown());
    EXPECT_EQ(app.Ui().messagePanel->message->GetText(), AnswerWaits::kNoAnswerText);
    app.Run(20);
    EXPECT_EQ(Sent(), 1u) << "nothing is sent again by itself";
    app.Ui().messagePanel->Hide();

    Close();
    OpenBySlot();
    // Giving up ends the wait but not the first request, so from here on two requests are
    // unanswered and two answers can still arrive.
    ASSERT_EQ(Sent(), 2u);
    EXPECT_TRUE(LoaderShown());
    // the first answer, late, fills the page; the spinner stays for the request still out
    ASSERT_TRUE(app.Answer(GetParam().request, Envelope("success", "Late text")));
    EXPECT_EQ(page->Terms->GetText(), "Late text");
    EXPECT_TRUE(LoaderShown());
    ASSERT_TRUE(app.Answer(GetParam().request, Envelope("success", "Late text")));
    EXPECT_FALSE(LoaderShown());
    // The page has its text now, so the last opening leaves the count at 2.
    Close();
    OpenBySlot();
    EXPECT_EQ(Sent(), 2u);
}

TEST_P(TextPage, AFailedRequestHidesTheSpinnerAndTheNextOpeningAsksAgain) {
    const net::AckFailure failures[] = {net::AckFailure::NoSocket, net::AckFailure::Closed,
                                        net::AckFailure::ConnectionLost, net::AckFailure::TimedOut};
    size_t sent = 0;
    for (net::AckFailure failure : failures) {
        SCOPED_TRACE(net::Describe(failure));
        OpenBySlot();
        // A failure counts as no text, so each of the four rounds sends a request of its own.
        ASSERT_EQ(Sent(), ++sent);
        ASSERT_GE(app.Root().FailPending(failure), 1u);  // the profile refresh may be pending too
        EXPECT_FALSE(LoaderShown());
        ASSERT_TRUE(app.MessageShown());
        // Only TimedOut is told as a missing answer; the other three failures are told as a
        // missing connection.
        EXPECT_EQ(app.Ui().messagePanel->message->GetText(), failure == net::AckFailure::TimedOut
                                                                 ? AnswerWaits::kNoAnswerText
                                                                 : AnswerWaits::kNoConnectionText);
        app.Ui().messagePanel->Hide();
        // 25 seconds is longer than the wait for an answer. If the failure left that wait running,
        // it would end in here and show a second message.
        app.Run(25);
        EXPECT_FALSE(app.MessageShown()) << "no give-up after the failure";
        EXPECT_FALSE(page->isContentDownloaded);
        Close();
    }
}

// A player who has left the page is not told about it; the page still asks again when reopened.
TEST_P(TextPage, AWaitEndingAfterThePageClosedSaysNothing) {
    OpenBySlot();
    Close();
    // Long enough for the wait to run out while the page is closed. The give-up still takes
    // effect, as the next opening sends a second request, but no message appears.
    app.Run(20.1);
    EXPECT_FALSE(app.MessageShown());
    OpenBySlot();
    EXPECT_EQ(Sent(), 2u);
    Close();
    // At least two are pending: the first request, given up but never answered, and the second one
    // sent by the reopening.
    ASSERT_GE(app.Root().FailPending(net::AckFailure::ConnectionLost), 2u);
    EXPECT_FALSE(app.MessageShown());
    OpenBySlot();
    EXPECT_EQ(Sent(), 3u);
}

TEST_P(TextPage, TheBackButtonClosesThePageAndTermsAndPrivacyReturnToTheSettings) {
    // The page is given a text directly, so this test does not depend on an answer from the
    // server.
    page->SetContent("Some text");
    OpenBySlot();
    app.Run(1.0 / 60);
    eng::Node* back = page->GetNode().Find("TitleBar/Back");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(app.Tap(back));
    EXPECT_FALSE(app.Ui().IsSlotShown(page));
    // Without a settings screen in the app the way back is not checked. With one, it must be shown
    // after terms and privacy and stay hidden after the rules.
    if (app.Ui().settings) {
        EXPECT_EQ(app.Ui().IsSlotShown(app.Ui().settings), GetParam().backToSettings);
    }
}

// The slot becomes the last part of the test's name, as in "/tnc". GoogleTest wants these names
// unique and made of letters and digits, so a new row's slot has to fit that.
INSTANTIATE_TEST_SUITE_P(Pages, TextPage, ::testing::ValuesIn(kPages),
                         [](const auto& info) { return std::string(info.param.slot); });

// The pages are independent: fetching one leaves the others without text.
TEST(TextPages, EachPageAsksForItsOwnText) {
    ContentApp app;
    ASSERT_TRUE(app.Ready());
    app.Ui().OpenSlot(app.Ui().tnc);
    ASSERT_TRUE(app.Answer("TermsDetails", Envelope("success", "Terms")));
    app.Ui().OpenSlot(app.Ui().policy);
    app.Ui().OpenSlot(app.Ui().gameRules);
    // Each page has sent its own request although the terms were already fetched, and both stay
    // empty because those two requests are never answered here.
    EXPECT_EQ(app.Sent("PrivacyPolicyDetails"), 1u);
    EXPECT_EQ(app.Sent("RulesDetails"), 1u);
    EXPECT_EQ(app.Ui().policy->Terms->GetText(), "");
    EXPECT_EQ(app.Ui().gameRules->Terms->GetText(), "");
}

}  // namespace
