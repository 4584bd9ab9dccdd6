// The die: local rolls (with the debug panel), the online rolling animation and its faces.
#include <gtest/gtest.h>

#include <optional>

#include "BoardTestSupport.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Toggle.h"

namespace qirova::test {
namespace {

class Die : public ::testing::Test {
protected:
    BoardScene s;
    DiceController* die = nullptr;
    std::vector<int> results;
    eng::Subscription sub;
    void SetUp() override {
        s.StartMatch({"Y", "B", "R", "G"});
        die = s.Seat(0)->die;
        sub = DiceController::OnResult.Subscribe([this](int v) { results.push_back(v); });
    }
    eng::SpriteRef Face() const { return die->diceValueImage->GetSprite(); }
    // The toggle stays on afterwards, so a test can type another value later by setting the text
    // alone.
    void Debug(const std::string& typed) {
        die->debugMode->SetIsOn(true);
        die->diceNumber->SetText(typed);
    }
};

TEST_F(Die, ALocalRollLocksTheDieAndAnnouncesOneValueAfterTheAnimation) {
    ASSERT_TRUE(BoardScene::Pressable(die));
    die->button->Click();
    EXPECT_FALSE(BoardScene::Pressable(die));
    // The click itself announces nothing; the value comes only from a later frame.
    EXPECT_TRUE(results.empty());
    // two passes over the rolling frames, one displayed frame each, then one more wait
    int frames = 0;
    // The limit of 100 frames turns a roll that never ends into a failed check instead of an
    // endless loop.
    while (results.empty() && frames < 100) {
        s.scene.Frame(1.0 / 60.0);
        ++frames;
    }
    // With six pictures, for example, this is 2 * 6 + 1 = 13 frames.
    EXPECT_EQ(frames, 2 * int(die->animationSprites.size()) + 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_GE(results[0], 1);
    EXPECT_LE(results[0], 6);
    EXPECT_EQ(Face(), s.game->GetDiceValue(results[0]));
    // Half a second more shows that the roll does not announce a second value.
    s.scene.Advance(0.5);
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Die, TheRollingSoundPlaysWhileTheDieTumbles) {
    die->button->Click();
    EXPECT_TRUE(s.sound->IsPlaying(SoundManager::DiceMovement));
    s.scene.Advance(0.3);
    EXPECT_FALSE(s.sound->IsPlaying(SoundManager::DiceMovement));
}

// The announced number and the face can differ: a typed 9 is announced unchanged as 9 but shown
// with the face of six, since no picture exists for it.
struct ForcedCase {
    const char* typed;
    int announced;
    int face;
};

// Die is a plain fixture without a parameter, so the parameter interface is mixed in next to it.
class ForcedRoll : public Die, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedRoll, AnnouncesTheTypedValueAndShowsItsFace) {
    for (int round = 0; round < 3; ++round) {
        die = s.Engine().CurrentPlayer()->die;  // the turn passes: nothing can move out of the yard
        Debug(GetParam().typed);
        // The previous round's value must go first, because the comparison below expects exactly
        // one entry.
        results.clear();
        die->button->Click();
        s.scene.Advance(0.3);
        ASSERT_EQ(results, (std::vector<int>{GetParam().announced}));
        EXPECT_EQ(Face(), s.game->GetDiceValue(GetParam().face));
        s.Settle();
    }
}

// No case types 6, because a six would let a pawn leave the yard and the turn would no longer
// simply pass between the rounds.
INSTANTIATE_TEST_SUITE_P(Cases, ForcedRoll,
                         ::testing::Values(ForcedCase{"4", 4, 4}, ForcedCase{"9", 9, 6},
                                           ForcedCase{" 2 ", 2, 2}, ForcedCase{"+5", 5, 5},
                                           ForcedCase{"-3", -3, 6}, ForcedCase{"32767", 32767, 6}));

class RejectedDebugValue : public Die, public ::testing::WithParamInterface<const char*> {};

TEST_P(RejectedDebugValue, LeavesTheDiePressableAndLogsOneLine) {
    Debug(GetParam());
    // Remembers the log position before the click, so that only lines written by this roll are
    // counted.
    auto before = platform::DebugLog::Instance().LastSequence();
    die->button->Click();
    s.scene.Advance(0.3);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(BoardScene::Pressable(die));
    auto lines = platform::DebugLog::Instance().Since(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].text.find("not a 16-bit integer"), std::string::npos);
    // a valid value afterwards rolls as usual
    die->diceNumber->SetText("3");
    die->button->Click();
    s.scene.Advance(0.3);
    EXPECT_EQ(results, (std::vector<int>{3}));
}

// The numbers 32768 and -32769 lie one step outside the 16-bit range, and the last value does not
// even fit 32 bits, so parsing has to cope with overflow as well as with stray characters and
// double signs.
INSTANTIATE_TEST_SUITE_P(Cases, RejectedDebugValue,
                         ::testing::Values("", "abc", "4.5", "4a", "--4", "+-4", "32768", "-32769",
                                           "99999999999"));

TEST_F(Die, OffFacesShowTheFaceOfSix) {
    for (int v : {0, 7, -1, 100}) {
        die->SetDiceResult(v);
        EXPECT_EQ(Face(), s.game->GetDiceValue(6));
    }
    // A real face afterwards proves that the picture still changes and is not just stuck on six.
    die->SetDiceResult(1);
    EXPECT_EQ(Face(), s.game->GetDiceValue(1));
}

// Each server kind gets a fresh scene, so the taps and the panel state of one cannot leak into the
// next.
TEST(DieDebugPanel, ShowsOnTestBuildsOnly) {
    for (SERVER server : {SERVER::Production, SERVER::Staging, SERVER::Developer}) {
        BoardScene s{{false, false}, server};
        s.StartMatch({"A", "B"});
        for (int tap = 0; tap < 5; ++tap) s.game->OnTurnOnDebugMode();
        bool shown = s.Seat(0)->die->debugParent->ActiveSelf();
        EXPECT_EQ(shown, server != SERVER::Production);
        EXPECT_EQ(s.Seat(2)->die->debugParent->ActiveSelf(), shown);
        // The off signal must hide the panel whether or not it was shown, so this also holds on
        // production, where it never opened.
        GameController::OnDebugModeStart.Invoke(false);
        EXPECT_FALSE(s.Seat(0)->die->debugParent->ActiveSelf());
    }
}

// ---- the online rolling animation ----

class OnlineRoll : public Die {
protected:
    // Counts how often the rolling sound was started, which stands for the number of animations
    // begun; tests compare it with a count taken beforehand.
    int Rolls() const { return s.audio.Plays("DiceMovement"); }
};

TEST_F(OnlineRoll, TheSameKeyTwiceStartsOneAnimation) {
    int before = Rolls();
    die->StartRollingSequence("k1");
    die->StartRollingSequence("k1");
    EXPECT_EQ(Rolls(), before + 1);
    EXPECT_TRUE(die->isDiceRolling);
    // The value arrives after the roll has started; the end step reads it only when the animation
    // finishes, so face 4 is shown.
    die->diceValue = 4;
    s.scene.Advance(1.0);
    EXPECT_FALSE(die->isDiceRolling);
    EXPECT_EQ(Face(), s.game->GetDiceValue(4));
    die->StartRollingSequence("k1");  // still ignored after the roll ended
    EXPECT_EQ(Rolls(), before + 1);
    EXPECT_TRUE(results.empty());  // the online roll announces nothing
}

// An empty key is not remembered as already used. Only a roll still running blocks it, so the
// second call is ignored and the third, after the end, starts a new animation.
TEST_F(OnlineRoll, EmptyKeysStartAgainOnlyOnceTheFirstEnded) {
    int before = Rolls();
    die->StartRollingSequence("");
    die->StartRollingSequence("");
    EXPECT_EQ(Rolls(), before + 1);
    s.scene.Advance(1.0);
    die->StartRollingSequence("");
    EXPECT_EQ(Rolls(), before + 2);
}

// Stopping must cancel the rest of the sequence. The full second afterwards gives any leftover
// frame the time to overwrite face 2.
TEST_F(OnlineRoll, NoFrameReplacesTheFaceShownAfterStopping) {
    die->StartRollingSequence("k2");
    s.scene.Advance(0.05);
    die->StopRollingSequence();
    EXPECT_FALSE(die->isDiceRolling);
    die->SetDiceResult(2);
    s.scene.Advance(1.0);
    EXPECT_EQ(Face(), s.game->GetDiceValue(2));
}

// Unlike stopping, showing a face clears the rolling flag but leaves the sequence running, so its
// end step still replaces face 1 with the stored value 5.
TEST_F(OnlineRoll, AFaceShownWhileRollingIsReplacedByTheEndStep) {
    die->StartRollingSequence("k3");
    die->diceValue = 5;
    s.scene.Advance(0.05);
    die->SetDiceResult(1);
    EXPECT_FALSE(die->isDiceRolling);
    s.scene.Advance(1.0);
    EXPECT_EQ(Face(), s.game->GetDiceValue(5));
}

// Hiding the seat interrupts the animation before its end step, so the flag has to be cleared by
// the hiding itself.
TEST_F(OnlineRoll, HidingTheDieClearsTheRollingFlag) {
    die->StartRollingSequence("k4");
    s.Seat(0)->GetNode().SetActive(false);
    EXPECT_FALSE(die->isDiceRolling);
}

struct ParseCase {
    const char* text;
    std::optional<int> value;
};

class DebugValue : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DebugValue, ReadsSigned16BitIntegers) {
    EXPECT_EQ(DiceController::ParseDebugValue(GetParam().text), GetParam().value);
}

// White space is dropped at both ends but not inside, so "\t12\n" reads as 12 while "1 2" is
// rejected; a lone sign and hexadecimal notation are rejected too.
INSTANTIATE_TEST_SUITE_P(Cases, DebugValue,
                         ::testing::Values(ParseCase{"6", 6}, ParseCase{"0", 0}, ParseCase{"-32768", -32768},
                                           ParseCase{"32767", 32767}, ParseCase{"\t12\n", 12},
                                           ParseCase{"32768", std::nullopt}, ParseCase{"", std::nullopt},
                                           ParseCase{" ", std::nullopt}, ParseCase{"1 2", std::nullopt},
                                           ParseCase{"0x10", std::nullopt}, ParseCase{"+", std::nullopt}));

}  // namespace
}  // namespace qirova::test
