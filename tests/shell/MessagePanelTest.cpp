/*
 * Checks the shell's shared message panel, which shows either a plain message with one Ok button
 * or a question with Yes and No. Each display call replaces what the panel showed before,
 * including its texts, buttons and callbacks. A tap on a button hides the panel and passes the
 * answer to the callback of the latest call. The later tests cover stacking order, the pop-in
 * animation, card size for long texts and a panel that has no parts.
 */
#include "engine/LayoutGroup.h"
#include "tests/shell/ShellFixture.h"

using namespace qirova;
using shelltest::ShellFixture;

namespace {

class MessagePanelTest : public ShellFixture {
protected:
    // Starts the shell for every test, as the panel is used only in its started state here.
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
    }
    std::string Label(eng::Button* b) { return MessagePanel::GetButtonTextComponent(b)->GetText(); }
    bool ButtonShown(eng::Button* b) { return b->GetNode().ActiveSelf(); }
};

TEST_F(MessagePanelTest, NullMessageAfterAConfirmationShowsOkAndCallsBackOnce) {
    int confirmations = 0, oks = 0;
    panel->DisplayConfirmationMessage("Really?", [&](bool) { ++confirmations; });
    // The cast passes a null C string, which must end up as empty text; building a std::string
    // from it would be undefined behaviour.
    panel->DisplayMessage(static_cast<const char*>(nullptr), [&] { ++oks; });
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(MessageText(), "");
    EXPECT_EQ(panel->title->GetText(), "");
    EXPECT_EQ(Label(panel->btnYes), "Ok");
    EXPECT_TRUE(ButtonShown(panel->btnYes));
    EXPECT_FALSE(ButtonShown(panel->btnNo));
    EXPECT_FALSE(ButtonShown(panel->btnCancel));
    // The confirmation's listener must be replaced, not joined: with two listeners one tap would
    // run both callbacks.
    EXPECT_EQ(panel->btnYes->ListenerCount(), 1u);

    ASSERT_TRUE(scene.TapNode(&panel->btnYes->GetNode()));
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(confirmations, 0);
    // Click() bypasses the hit test, so this shows that the callback is spent and not merely out
    // of reach.
    panel->btnYes->Click();  // hidden: nothing runs again
    EXPECT_EQ(oks, 1);
}

TEST_F(MessagePanelTest, ConfirmationReplacesAMessageOnDisplay) {
    int oks = 0;
    std::vector<bool> answers;
    panel->DisplayMessage("Saved", [&] { ++oks; });
    // Replaces the message before it is answered, so its Ok action must never run, even though the
    // same button now says Yes.
    panel->DisplayConfirmationMessage("Leave the table?", [&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(panel->title->GetText(), "Are You Sure?");
    EXPECT_EQ(MessageText(), "Leave the table?");
    EXPECT_EQ(Label(panel->btnYes), "Yes");
    EXPECT_EQ(Label(panel->btnNo), "No");
    EXPECT_TRUE(ButtonShown(panel->btnYes));
    EXPECT_TRUE(ButtonShown(panel->btnNo));
    EXPECT_FALSE(ButtonShown(panel->btnCancel));

    ASSERT_TRUE(scene.TapNode(&panel->btnYes->GetNode()));
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(oks, 0);
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(MessagePanelTest, NoAnswersFalseAndCustomTextsAreUsed) {
    std::vector<bool> answers;
    panel->DisplayConfirmationMessage("Withdraw", "Send Rs. 50?", "Send", "Back",
                                      [&](bool yes) { answers.push_back(yes); });
    EXPECT_EQ(panel->title->GetText(), "Withdraw");
    EXPECT_EQ(Label(panel->btnYes), "Send");
    EXPECT_EQ(Label(panel->btnNo), "Back");
    ASSERT_TRUE(scene.TapNode(&panel->btnNo->GetNode()));
    // No is an answer too: the callback runs once with false instead of being skipped.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(panel->IsShown());
}

TEST_F(MessagePanelTest, TitleHeightFollowsTheKindOfMessage) {
    // Reads the height on each call, since every display call sets it anew: plain messages have no
    // title and use the hidden height.
    auto height = [&] { return panel->title->GetNode().GetComponent<eng::LayoutElement>()->preferredHeight; };
    panel->DisplayMessage("plain");
    EXPECT_EQ(height(), panel->hiddenTitleHeight);
    panel->DisplayConfirmationMessage("sure?", [](bool) {});
    EXPECT_EQ(height(), panel->normalTitleHeight);
}

TEST_F(MessagePanelTest, AnOkActionThatPutsUpANewMessageKeepsItShown) {
    // The action shows a new message from inside the tap. If the panel were hidden after running
    // the action, the second message would vanish with the first.
    panel->DisplayMessage("first", [&] { panel->DisplayMessage("second"); });
    ASSERT_TRUE(scene.TapNode(&panel->btnYes->GetNode()));
    EXPECT_TRUE(panel->IsShown());
    EXPECT_EQ(MessageText(), "second");
}

TEST_F(MessagePanelTest, ShowingMovesThePanelInFrontAndPopsTheCardIn) {
    home->GetNode().SetActive(true);
    home->GetNode().SetAsLastSibling();
    panel->DisplayMessage("hello");
    EXPECT_EQ(screens->Children().back().get(), &panel->GetNode());
    // The starting scale is set by the display call itself, before any frame, so the card never
    // flashes at full size.
    EXPECT_FLOAT_EQ(panel->container->localScale.x, 0.5f);
    scene.Advance(0.1);
    float mid = panel->container->localScale.x;
    EXPECT_GT(mid, 0.5f);
    EXPECT_LT(mid, 1.0f);
    // Brings the total to 0.25 seconds, by which time the card must have reached exactly full
    // size.
    scene.Advance(0.15);
    EXPECT_FLOAT_EQ(panel->container->localScale.x, 1.0f);

    // a screen opened over it is covered again by the next message
    login->GetNode().SetActive(true);
    login->GetNode().SetAsLastSibling();
    panel->DisplayMessage("again");
    EXPECT_EQ(screens->Children().back().get(), &panel->GetNode());
}

TEST_F(MessagePanelTest, LongMessagesGrowTheCardInsteadOfOverflowing) {
    std::string longText;
    // Makes 960 characters, too many for the card's usual height.
    for (int i = 0; i < 30; ++i) longText += "This is a rather long sentence. ";
    panel->DisplayMessage(longText);
    scene.Frame(1.0 / 60);
    EXPECT_FALSE(panel->message->Overflows());
    eng::Rect card = panel->container->WorldBounds();
    eng::Rect yes = panel->btnYes->GetNode().WorldBounds();
    eng::Rect text = panel->message->GetNode().WorldBounds();
    EXPECT_GT(card.h, 400);
    EXPECT_GE(yes.y, card.y);          // the button stays inside the card
    EXPECT_GE(text.y, yes.y + yes.h);  // and below the text
    EXPECT_LE(text.y + text.h, card.y + card.h);
}

TEST_F(MessagePanelTest, AHugeMessageOnAShortWindowStaysOnScreen) {
    // The window is only 720 high, so the card cannot simply grow with these 1300 characters; the
    // text must still fit inside it.
    scene.SetCanvasSize({1280, 720});
    std::string text;
    for (int i = 0; i < 50; ++i) text += "Very long server message. ";
    panel->DisplayMessage(text);
    // Waits until the pop-in is over, so the bounds are those of the card at full scale.
    scene.Advance(0.3);
    eng::Rect card = panel->container->WorldBounds();
    EXPECT_GE(card.y, 0);
    EXPECT_LE(card.y + card.h, 720);
    EXPECT_FALSE(panel->message->Overflows());
}

TEST_F(MessagePanelTest, MissingPartsAreTolerated) {
    eng::Node* node = scene.Root().AddChild("Bare");
    // No title, text, button or container is assigned to this panel, so each call has to check its
    // parts before using them. The null callback must be accepted as well.
    auto* p = node->AddComponent<MessagePanel>();
    p->DisplayMessage("x");
    p->DisplayConfirmationMessage("y", nullptr);
    p->RebuildLayout();
    EXPECT_TRUE(p->IsShown());
}

}  // namespace
