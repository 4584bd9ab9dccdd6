// Emoji flights over the match: from the sender's picture to the receiver's, the animation after
// landing, the emoji's own end, and what is ignored.
#include "engine/Image.h"
#include "tests/social/SocialFixture.h"

namespace socialtest {
namespace {

class EmojiFlight : public SocialTest {
protected:
    // The board id deliberately names no open match. Emoji still fly in the tests below, so a
    // flight does not depend on the board in the message.
    void Throw(const std::string& from, const std::string& to, int emojiId) {
        Send("sendEmoji",
             {{"senderId", from}, {"receiverId", to}, {"emojiId", emojiId}, {"boardId", "elsewhere"}});
    }
    eng::Vec2 PictureOf(int k) { return SeatAt(k)->playerProfilePicture->GetNode().WorldPosition(); }
    // Skips children that are marked destroyed but still hang under the parent, so the count holds
    // even before the frame that removes them.
    size_t FlyingNodes() {
        size_t n = 0;
        for (const auto& child : screen->emojiParent->Children())
            if (!child->IsDestroyed()) ++n;
        return n;
    }
    // Steps of 5 ms are short enough to see the animation frames one by one.
    void Step(double seconds) { app->Scene().Advance(seconds, 0.005); }
};

TEST_F(EmojiFlight, AnEmojiFliesInOneSecondThenPlaysItsFramesThreeTimesFromLaterStarts) {
    Throw("C", kMe, 2);
    Step(0.005);  // the emoji appears at the end of the frame
    ASSERT_EQ(screen->emojiList.size(), 1u);
    eng::Node* node = screen->emojiList[0].node;
    eng::Image* picture = node->GetComponent<eng::Image>();
    const auto& frames = Ui().ludoEmoticansManager.emoticans[2].emoSprites;
    ASSERT_EQ(frames.size(), 10u);
    EXPECT_EQ(picture->GetSprite(), Ui().ludoEmoticansManager.emoticans[2].emodefault);
    EXPECT_TRUE(Near(node->WorldPosition(), PictureOf(2), 8));

    Step(0.5);
    // The flight lasts one second, so after half a second the emoji is near the midpoint between
    // the two pictures.
    const eng::Vec2 half = (PictureOf(2) + PictureOf(0)) * 0.5f;
    EXPECT_TRUE(Near(node->WorldPosition(), half, 12));

    std::vector<int> seen;
    // Starts at 0.505 because the steps of 0.005 and 0.5 seconds above have already passed.
    double landed = -1, t = 0.505;
    while (t < 2.4) {
        const auto& sprite = picture->GetSprite();
        int index = -1;
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == sprite) index = int(i);
        // An index is noted only when the picture changes, so the list holds the order of frames
        // and not their duration. A sprite outside the frame list would show up as -1.
        if (seen.empty() || seen.back() != index) seen.push_back(index);
        if (landed < 0 && Near(node->WorldPosition(), PictureOf(0), 0.01f)) landed = t;
        Step(0.005);
        t += 0.005;
    }
    EXPECT_NEAR(landed, 1.0, 0.03);
    std::vector<int> want = {0};  // the still picture in flight, which is also the first frame
    // The three passes run from frames 0, 1 and 2 up to 8; frame 9 does not appear. The leading 0
    // is already in the list, so the passes add 8, 8 and 7 entries and the expected order has 24.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = pass; i <= 8; ++i)
            if (want.back() != i) want.push_back(i);
    EXPECT_EQ(seen, want);
}

TEST_F(EmojiFlight, AnEmojiBetweenOneSeatAndItselfStaysOverItsPicture) {
    Throw("B", "B", 0);
    Step(0.005);
    ASSERT_EQ(screen->emojiList.size(), 1u);
    eng::Node* node = screen->emojiList[0].node;
    // Thirty checks 0.05 seconds apart cover 1.5 seconds, which is the whole flight and the start
    // of the animation after it.
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(Near(node->WorldPosition(), PictureOf(1), 0.01f)) << i;
        Step(0.05);
    }
}

TEST_F(EmojiFlight, TheEmojiLeavesTheListWhenItEndsItselfFourSecondsAfterShowing) {
    Throw("D", "C", 5);
    Step(0.005);
    ASSERT_EQ(screen->emojiList.size(), 1u);
    // The checks at 3.9 and 4.1 seconds stand on both sides of the four-second life.
    Step(3.9);
    EXPECT_EQ(screen->emojiList.size(), 1u);
    EXPECT_EQ(FlyingNodes(), 1u);
    Step(0.2);
    EXPECT_TRUE(screen->emojiList.empty());
    EXPECT_EQ(FlyingNodes(), 0u);
    Step(1);  // the animation's own clean-up finds nothing left to touch
    EXPECT_TRUE(screen->emojiList.empty());
}

TEST_F(EmojiFlight, SeveralEmojiFlyAtOnce) {
    Throw("B", kMe, 1);
    Throw("D", "C", 3);
    Step(0.005);
    EXPECT_EQ(screen->emojiList.size(), 2u);
    EXPECT_EQ(FlyingNodes(), 2u);
}

struct IgnoredCase {
    const char* name;
    const char* sender;
    const char* receiver;
    int emojiId;
};

class IgnoredEmoji : public EmojiFlight, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredEmoji, ShowsNothing) {
    SeatAt(3)->GetNode().SetActive(false);  // "D" holds a seat that is not shown
    Throw(GetParam().sender, GetParam().receiver, GetParam().emojiId);
    // An emoji that did appear would live for four seconds, so it would still be counted after
    // 1.2.
    Step(1.2);
    EXPECT_TRUE(screen->emojiList.empty());
    EXPECT_EQ(FlyingNodes(), 0u);
}

// Each case spoils one value and keeps the others valid, so the name tells what was ignored.
// GoogleTest builds the test name from it, which limits it to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredEmoji,
    ::testing::Values(IgnoredCase{"NegativeId", "B", "C", -1}, IgnoredCase{"PastTheCatalogue", "B", "C", 12},
                      IgnoredCase{"LastServerId", "B", "C", 63}, IgnoredCase{"UnknownSender", "Z", "C", 1},
                      IgnoredCase{"UnknownReceiver", "B", "Z", 1}, IgnoredCase{"HiddenSeat", "B", "D", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmojiFlight, ClosingOrOpeningTheMatchDestroysTheFlyingEmoji) {
    Throw("B", kMe, 1);
    // At 0.3 seconds the emoji is still in the air, so closing the match has to cut a running
    // flight short.
    Step(0.3);
    ASSERT_EQ(FlyingNodes(), 1u);
    screen->GetNode().SetActive(false);
    Step(0.005);
    EXPECT_TRUE(screen->emojiList.empty());
    EXPECT_EQ(FlyingNodes(), 0u);
}

}  // namespace
}  // namespace socialtest
