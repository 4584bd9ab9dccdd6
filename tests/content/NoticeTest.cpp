// The notice: shown after sign-in only to wallet-enabled players, growing in; every opening,
// also from the home screen's button, fetches the current text; a refusal keeps what is shown.
#include <gtest/gtest.h>

#include "content/Notice.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "tests/content/ContentTestSupport.h"

using namespace qirova;
using namespace qirova::testing;

namespace {

// Each test builds this as a local with its own wallet flag, which a TEST_F fixture could not take
// from the test body because gtest constructs it by default. There is no SetUp, so each test
// asserts Ready itself.
struct NoticeFixture {
    explicit NoticeFixture(bool walletEnabled) : app(walletEnabled) {}
    Notice* notice() { return app.Ui().notice; }
    bool Shown() { return app.Ui().IsSlotShown(app.Ui().notice); }
    std::string Text() { return notice()->txtNotice->GetText(); }
    size_t Sent() { return app.Sent("NoticeDetails"); }
    ContentApp app;
};

TEST(Notice, SignInOpensItForAWalletEnabledPlayerGrowingFromHalfSize) {
    NoticeFixture f(true);
    ASSERT_TRUE(f.app.Ready());
    ASSERT_TRUE(f.app.Ui().calls.openNotice);
    f.app.Ui().calls.openNotice("Tournament at 8 PM");
    ASSERT_TRUE(f.Shown());
    EXPECT_EQ(f.Text(), "Tournament at 8 PM");
    // The text passed in shows at once, while the opening also sends one request whose answer
    // replaces it further down.
    EXPECT_EQ(f.Sent(), 1u);

    eng::Node* card = f.notice()->card;
    EXPECT_FLOAT_EQ(card->localScale.x, 0.5f);
    f.app.Run(0.1);
    // At 0.1 s the card must be between its start of 0.5 and its end of 1.0; the loose bounds
    // allow for easing and frame steps. At 0.3 s in total it must have landed on 1.0.
    EXPECT_GT(card->localScale.x, 0.6f);
    EXPECT_LT(card->localScale.x, 0.95f);
    f.app.Run(0.2);
    EXPECT_FLOAT_EQ(card->localScale.x, 1.0f);

    ASSERT_TRUE(f.app.Answer("NoticeDetails", Envelope("success", "Tournament moved to 9 PM")));
    EXPECT_EQ(f.Text(), "Tournament moved to 9 PM");
}

TEST(Notice, SignInShowsNothingToOtherPlayersButTheButtonStillOpensAndFetches) {
    NoticeFixture f(false);
    ASSERT_TRUE(f.app.Ready());
    f.app.Ui().calls.openNotice("Deposit bonus");
    // Half a second of frames would reveal an opening that was only delayed.
    f.app.Run(0.5);
    EXPECT_FALSE(f.Shown());
    EXPECT_EQ(f.Sent(), 0u);
    EXPECT_EQ(f.Text(), "");

    // the home screen's notice button opens the slot directly
    f.app.Ui().OpenSlot(f.app.Ui().notice);
    ASSERT_TRUE(f.Shown());
    ASSERT_EQ(f.Sent(), 1u);
    ASSERT_TRUE(f.app.Answer("NoticeDetails", Envelope("success", "Server notice")));
    EXPECT_EQ(f.Text(), "Server notice");
    f.app.Run(0.5);
    EXPECT_FLOAT_EQ(f.notice()->card->localScale.x, 1.0f);
}

TEST(Notice, EveryOpeningFetchesAgain) {
    NoticeFixture f(true);
    ASSERT_TRUE(f.app.Ready());
    for (size_t i = 1; i <= 3; ++i) {
        f.app.Ui().OpenSlot(f.app.Ui().notice);
        // None of these requests is answered, so a request still waiting must not hold back the
        // next: opening number i brings the count to i.
        EXPECT_EQ(f.Sent(), i);
        f.app.Run(0.3);
        ASSERT_TRUE(f.app.Tap(f.notice()->GetNode().Find("Card/Buttons/Ok")));
        EXPECT_FALSE(f.Shown());
    }
    // opening an already open notice is not an opening
    f.app.Ui().calls.openNotice("First");
    f.app.Ui().calls.openNotice("Second");
    // Three requests from the loop and one from "First"; "Second" only replaces the text of the
    // open notice.
    EXPECT_EQ(f.Sent(), 4u);
    EXPECT_EQ(f.Text(), "Second");
}

TEST(Notice, ARefusedOrBrokenAnswerKeepsTheSignInTextAndShowsNothing) {
    NoticeFixture f(true);
    ASSERT_TRUE(f.app.Ready());
    f.app.Ui().calls.openNotice("From sign-in");
    // Neither the result "x" nor the message "No notice" may reach the notice text or the message
    // panel.
    ASSERT_TRUE(f.app.Answer("NoticeDetails", Envelope("fail", "x", "No notice")));
    EXPECT_EQ(f.Text(), "From sign-in");
    EXPECT_FALSE(f.app.MessageShown());

    f.app.Ui().CloseSlot(f.app.Ui().notice);
    f.app.Ui().calls.openNotice("From sign-in");
    // Goes to the socket as raw text instead of an envelope: it is well-formed JSON but has no
    // status or result to read.
    ASSERT_TRUE(f.app.Root().Answer("NoticeDetails", "[17]"));
    EXPECT_EQ(f.Text(), "From sign-in");
    EXPECT_TRUE(f.Shown());
}

TEST(Notice, NobodySignedInShowsNothing) {
    NoticeFixture f(true);
    ASSERT_TRUE(f.app.Ready());
    // Without a saved player there is no wallet flag to consult, and the outcome must match a
    // player without the wallet: no panel and no request.
    f.app.Ui().assetOfGame->SavedLoginData.reset();
    f.app.Ui().calls.openNotice("Hello");
    EXPECT_FALSE(f.Shown());
    EXPECT_EQ(f.Sent(), 0u);
}

TEST(Notice, TheCloseButtonClosesIt) {
    NoticeFixture f(true);
    ASSERT_TRUE(f.app.Ready());
    f.app.Ui().calls.openNotice("Hello");
    f.app.Run(0.3);
    ASSERT_TRUE(f.app.Tap(f.notice()->GetNode().Find("Card/Header/Close")));
    EXPECT_FALSE(f.Shown());
}

}  // namespace
