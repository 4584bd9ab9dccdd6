// The quick-message panel and the chat bubbles on the seats.
#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

class QuickMessages : public SocialTest {
protected:
    // Answers the request that the tap has sent, then runs a frame so that the rows are in place.
    // A failed answer ends this helper but not the test.
    void OpenPanel(const ordered_json& answer) {
        screen->ChatButton->Click();
        ASSERT_TRUE(AnswerGame("messageList", answer));
        Frame();
    }
};

TEST_F(QuickMessages, TheChatButtonOpensThePanelAtOnceAndItFillsFromTheBoardsList) {
    screen->ChatButton->Click();
    // Unlike the profile popup, this panel opens before the answer and shows its own loader in the
    // meantime.
    EXPECT_TRUE(Shown(&Messages()));
    const auto* asked = Game().LastEmit("messageList");
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->arg["boardId"], kBoard);
    EXPECT_EQ(asked->arg["playerId"], kMe);
    EXPECT_TRUE(Shown(Messages().loader));
    ASSERT_TRUE(AnswerGame("messageList", MessageList({"Hello!", "Good luck!", "Oops!"})));
    Frame();
    EXPECT_FALSE(Shown(Messages().loader));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Hello!", "Good luck!", "Oops!"}));
}

TEST_F(QuickMessages, AnUnchangedListIsNotRebuiltWhenThePanelOpensAgainAndAChangedOneIs) {
    OpenPanel(MessageList({"Hello!", "Good luck!"}));
    // Keeps the row objects themselves, so the comparison below fails if equal texts were built
    // again as new rows.
    const auto first = Messages().Rows();
    Messages().CloseButtonTap();
    OpenPanel(MessageList({"Hello!", "Good luck!"}));
    EXPECT_EQ(Messages().Rows(), first);
    EXPECT_FALSE(Shown(Messages().loader));  // rows were shown: no loader over them
    Messages().CloseButtonTap();
    OpenPanel(MessageList({"Bye!"}));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Bye!"}));
}

// An unchanged list skips the rebuilding, so the loader must be hidden on that path too; with no
// rows, the empty text takes their place.
TEST_F(QuickMessages, AnUnchangedEmptyListDoesNotLeaveTheLoaderSpinning) {
    OpenPanel(MessageList({}));
    Messages().CloseButtonTap();
    OpenPanel(MessageList({}));
    EXPECT_FALSE(Shown(Messages().loader));
    EXPECT_TRUE(Shown(Messages().emptyText));
}

// A refusal removes the rows, so the remembered list has to go with them. Otherwise the same list
// coming back would count as unchanged and the panel would stay empty.
TEST_F(QuickMessages, ARefusedListShowsTheServersMessageKeepsThePanelAndTheSameListComesBack) {
    OpenPanel(MessageList({"Hello!"}));
    Messages().CloseButtonTap();
    OpenPanel(Envelope("fail", ordered_json::object(), "Not now"));
    EXPECT_EQ(PanelText(), "Not now");
    EXPECT_TRUE(Shown(&Messages()));
    EXPECT_TRUE(Messages().Rows().empty());
    // the old list again is built again: the refusal emptied the panel
    Panel().Hide();
    Messages().CloseButtonTap();
    OpenPanel(MessageList({"Hello!"}));
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Hello!"}));
}

TEST_F(QuickMessages, ServerTextIsPlainAndCutAndEmptyEntriesAreSkipped) {
    const std::string longText(300, 'x');
    // Three entries give two rows, as the empty one is skipped. The tags must stay visible as
    // typed, since rich text is off.
    OpenPanel(MessageList({"<b>bold</b>", "", longText}));
    const auto rows = Messages().Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_FALSE(rows[0]->txtMessage->richText);
    EXPECT_EQ(rows[0]->txtMessage->GetText(), "<b>bold</b>");
    // The expected text goes through CutText as well, so the test fixes the limit of 120 and not
    // how a cut text ends.
    EXPECT_EQ(eng::CutText(rows[1]->txtMessage->GetText(), 1000), eng::CutText(longText, 120));
}

struct SendCase {
    const char* status;
    bool closes;
};

class SendingAMessage : public QuickMessages, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendingAMessage, SendsTheRowsTextAndClosesOnlyOnSuccess) {
    OpenPanel(MessageList({"Hello!", "Well played!"}));
    // Taps the second row, so a version that always sent the first text would fail.
    Messages().Rows()[1]->GetNode().GetComponent<eng::Button>()->Click();
    const auto* sent = Game().LastEmit("sendMessage");
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->arg["message"], "Well played!");
    EXPECT_EQ(sent->arg["boardId"], kBoard);
    EXPECT_TRUE(LoaderShown());
    // a second tap while the first is out sends nothing
    Messages().Rows()[0]->sendMessageButtonTap();
    EXPECT_EQ(Count("sendMessage"), 1u);
    ASSERT_TRUE(AnswerGame("sendMessage", Envelope(GetParam().status, ordered_json::object(), "Slow down")));
    Frame();
    EXPECT_FALSE(LoaderShown());
    EXPECT_EQ(Shown(&Messages()), !GetParam().closes);
    // The answer holds the same text in both cases; it is shown only when the status is a refusal.
    EXPECT_EQ(PanelText(), GetParam().closes ? "" : "Slow down");
}

INSTANTIATE_TEST_SUITE_P(Answers, SendingAMessage,
                         ::testing::Values(SendCase{"success", true}, SendCase{"fail", false}));

// The request is left without an answer. After 25 seconds the loader is gone and sending is
// possible again, while the panel stays open for another try.
TEST_F(QuickMessages, AServerThatNeverAnswersAMessageStopsTheWait) {
    OpenPanel(MessageList({"Hello!"}));
    Messages().Rows()[0]->sendMessageButtonTap();
    Run(25);
    EXPECT_FALSE(LoaderShown());
    EXPECT_FALSE(Messages().IsSending());
    EXPECT_TRUE(Shown(&Messages()));
}

TEST_F(QuickMessages, TheComputerMatchHidesTheChatAndProfileButtons) {
    Open("computer", "B-2");
    // Looks at each button's own flag, so a hidden parent cannot make the check pass by accident.
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(SeatAt(k)->Profile->GetNode().ActiveSelf()) << k;
    EXPECT_FALSE(screen->ChatButton->GetNode().ActiveSelf());
}

TEST_F(QuickMessages, OpeningAndClosingTheMatchClosesBothPanels) {
    OpenPanel(MessageList({"Hello!"}));
    // Closing the match hides the panel; after reopening, the second half opens another match
    // directly over an open panel, which must hide it as well.
    screen->GetNode().SetActive(false);
    EXPECT_FALSE(Shown(&Messages()));
    screen->GetNode().SetActive(true);
    OpenPanel(MessageList({"Hello!"}));
    ASSERT_TRUE(Shown(&Messages()));
    Open("normal", "B-9");
    EXPECT_FALSE(Shown(&Messages()));
}

// ---- the bubbles ----

class Bubbles : public SocialTest {
protected:
    // The board in the message is not the open one, and the bubble must show all the same.
    void Say(const std::string& player, const std::string& message) {
        Send("displayMessage", {{"playerId", player}, {"message", message}, {"boardId", "another board"}});
    }
    bool BubbleShown(int k) { return Shown(SeatAt(k)->chatBubble); }
};

TEST_F(Bubbles, AMessageShowsOnTheSendersSeatForFourSecondsWhateverTheBoard) {
    Say("C", "Good luck!");
    EXPECT_TRUE(BubbleShown(2));
    EXPECT_EQ(Text(SeatAt(2)->txtChat), "Good luck!");
    for (int k : {0, 1, 3}) EXPECT_FALSE(BubbleShown(k)) << k;
    Run(3.9);
    EXPECT_TRUE(BubbleShown(2));
    Run(0.2);
    EXPECT_FALSE(BubbleShown(2));
}

// The second message has to restart the closing time. Left alone, the first closing would come at
// 4 seconds, only 2 after the second text; the check at 5.9 seconds still finds the bubble.
TEST_F(Bubbles, ASecondMessageReplacesTheTextAndKeepsTheBubbleFourSecondsAfterIt) {
    Say("B", "Hello!");
    Run(2);
    Say("B", "Hurry up!");
    EXPECT_EQ(Text(SeatAt(1)->txtChat), "Hurry up!");
    Run(3.9);
    EXPECT_TRUE(BubbleShown(1));
    Run(0.2);
    EXPECT_FALSE(BubbleShown(1));
}

// Three messages that must be dropped: a player with no seat, a seated player with no text, and a
// payload of the wrong JSON type.
TEST_F(Bubbles, NothingShowsForAPlayerWithoutASeatOrAnEmptyMessage) {
    Say("Z", "Hello!");
    Say("B", "");
    Send("displayMessage", ordered_json::array());  // not an object
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(BubbleShown(k)) << k;
}

TEST_F(Bubbles, PlayerTextIsPlainAndCutAt120) {
    // The tag is plain text here, so its 15 characters count towards the limit of 120.
    Say("D", "<color=#FF0000>" + std::string(200, 'a'));
    EXPECT_FALSE(SeatAt(3)->txtChat->richText);
    EXPECT_EQ(SeatAt(3)->txtChat->GetText(), eng::CutText("<color=#FF0000>" + std::string(200, 'a'), 120));
}

TEST_F(Bubbles, ClosingTheSeatHidesTheBubbleAndCancelsItsClosing) {
    Say("B", "Hello!");
    SeatAt(1)->GetNode().SetActive(false);
    EXPECT_FALSE(BubbleShown(1));
    SeatAt(1)->GetNode().SetActive(true);
    // Showing the seat again must not bring the old bubble back.
    EXPECT_FALSE(BubbleShown(1));
    // The second message is said at 1 second and checked at 4.5. That lies past the first
    // message's closing at 4 and before its own at 5, so only a leftover closing could have hidden
    // the bubble.
    Run(1);
    Say("B", "Again");
    Run(3.5);  // a closing left from the first message would have fired by now
    EXPECT_TRUE(BubbleShown(1));
}

}  // namespace
}  // namespace socialtest
