/*
 * Checks SoundManager against the fake audio output and vibrator: which source each cue plays, how
 * the stored switches mute sound and vibration, and what the synthesized clips look like as
 * samples. A table pairs cue methods with their expected sources, and several tests loop over it.
 * Clips are loaded by Start(), so tests look them up only afterwards. The switches live in prefs
 * and are changed in mid-test to show that they are consulted at each call.
 */
#include <cmath>

#include "shell/SoundSynth.h"
#include "tests/shell/ShellFixture.h"

using namespace qirova;
using shelltest::ShellFixture;

namespace {

using Source = SoundManager::Source;
// Pairs a cue method with the source it must play; the name only labels failures.
struct Cue {
    const char* name;
    std::function<void(SoundManager&)> op;
    Source source;
};
const Cue kCues[] = {
    {"DiceMovementSoundOnce", [](SoundManager& m) { m.DiceMovementSoundOnce(); }, SoundManager::DiceMovement},
    {"OpponentTurnSoundOnce", [](SoundManager& m) { m.OpponentTurnSoundOnce(); }, SoundManager::OpponentTurn},
    {"InstarsafeAreaOnce", [](SoundManager& m) { m.InstarsafeAreaOnce(); }, SoundManager::StarSafe},
    {"SkipStepSound", [](SoundManager& m) { m.SkipStepSound(); }, SoundManager::skipStepSound},
    {"InGameStartedOnce", [](SoundManager& m) { m.InGameStartedOnce(); }, SoundManager::gameStart},
    {"AttentionSoundOnce", [](SoundManager& m) { m.AttentionSoundOnce(); }, SoundManager::Attention},
    {"InHomeSoundOnce", [](SoundManager& m) { m.InHomeSoundOnce(); }, SoundManager::InHome},
    {"TokenKillSoundOnce", [](SoundManager& m) { m.TokenKillSoundOnce(); }, SoundManager::TokenKill},
    {"TokenMoveSoundOnce", [](SoundManager& m) { m.TokenMoveSoundOnce(); }, SoundManager::TokenMove},
    {"WinningSoundOnce", [](SoundManager& m) { m.WinningSoundOnce(); }, SoundManager::Winning},
};

class SoundTest : public ShellFixture {
protected:
    // Dereferences the lookup directly, so it may be used only after Start() has loaded the clips.
    shelltest::FakeAudio::Clip& ClipOf(Source s) { return *audio.ByName(SoundManager::SourceName(s)); }
};

TEST_F(SoundTest, FirstShowCreatesMissingSwitchesAndKeepsExistingOnes) {
    // Stored before the first show, so a start that wrote defaults without looking would turn this
    // 0 into 1.
    prefs.SetInt("Vibration", 0);
    Start();
    // The fallback of -1 tells a missing key apart from a stored 0 or 1.
    EXPECT_EQ(prefs.GetInt("Sound", -1), 1);
    EXPECT_EQ(prefs.GetInt("Vibration", -1), 0);
    EXPECT_EQ(prefs.GetInt("PushNotification", -1), 1);
    EXPECT_EQ(audio.clips.size(), size_t(SoundManager::SourceCount));
    for (int i = 0; i < SoundManager::SourceCount; ++i) EXPECT_EQ(sound->Volume(Source(i)), 1.0f);
}

TEST_F(SoundTest, EachCuePlaysItsOwnSourceOnce) {
    Start();
    for (const Cue& cue : kCues) {
        // The two counts work together: the expected clip has one play and the total rises by one,
        // so no other clip was started along with it. A source shared by two cues would reach 2
        // and fail.
        int before = audio.TotalPlays();
        cue.op(*sound);
        EXPECT_EQ(ClipOf(cue.source).plays, 1) << cue.name;
        EXPECT_EQ(audio.TotalPlays(), before + 1) << cue.name;
        EXPECT_TRUE(sound->IsPlaying(cue.source)) << cue.name;
    }
    // Called just before the loop, so the zero plays expected of bubbleClick show that this cue
    // makes no sound.
    sound->BubbleClickSound();
    for (Source never :
         {SoundManager::DiceClick, SoundManager::MyTurn, SoundManager::firstStepSound,
          SoundManager::bubbleClick, SoundManager::Fold, SoundManager::newsnd17, SoundManager::Raise})
        EXPECT_EQ(ClipOf(never).plays, 0) << SoundManager::SourceName(never);
}

// Two sounds are started while sound is on, because the stop methods can only be told apart on
// something that is playing.
TEST_F(SoundTest, SoundOffMutesEveryCueButTheRollSoundStillStops) {
    Start();
    sound->DiceMovementSoundOnce();
    sound->InGameStartedOnce();
    ASSERT_TRUE(sound->IsPlaying(SoundManager::DiceMovement));
    // Changed without showing the manager again, so the cues must read the switch when they are
    // called.
    prefs.SetInt("Sound", 0);
    int before = audio.TotalPlays();
    for (const Cue& cue : kCues) cue.op(*sound);
    EXPECT_EQ(audio.TotalPlays(), before);
    // Stopping the roll ignores the switch; otherwise a roll begun before muting could not be
    // stopped.
    sound->DiceMovementSoundOff();
    EXPECT_FALSE(sound->IsPlaying(SoundManager::DiceMovement));
    // the start sting is stopped only while sound is on
    sound->InGameStartedStop();
    EXPECT_TRUE(sound->IsPlaying(SoundManager::gameStart));
    prefs.SetInt("Sound", 1);
    sound->InGameStartedStop();
    EXPECT_FALSE(sound->IsPlaying(SoundManager::gameStart));
}

// Here the switch is off before the first show, so the volumes are set to 0, both as the manager
// reports them and as the audio output received them.
TEST_F(SoundTest, ShowingWithSoundOffSetsEverySourceSilent) {
    prefs.SetInt("Sound", 0);
    Start();
    for (int i = 0; i < SoundManager::SourceCount; ++i) {
        EXPECT_EQ(sound->Volume(Source(i)), 0.0f);
        EXPECT_EQ(audio.clips[size_t(i)].volume, 0.0f);
    }
    // any value but 1 is off
    prefs.SetInt("Sound", 2);
    sound->TokenMoveSoundOnce();
    EXPECT_EQ(audio.TotalPlays(), 0);
}

TEST_F(SoundTest, VibrationFollowsItsSwitch) {
    sound->GetNode().SetActive(false);  // the switch is missing until the manager is shown
    Start();
    ASSERT_FALSE(prefs.HasKey("Vibration"));
    sound->Vibrate();
    // A missing switch counts as on: the motor gets one call of 60 ms.
    EXPECT_EQ(vibrator.calls, std::vector<int>{60});
    prefs.SetInt("Vibration", 0);
    sound->Vibrate();
    EXPECT_EQ(vibrator.calls.size(), 1u);
    prefs.SetInt("Vibration", 1);
    ui->services.vibrator = nullptr;
    sound->Vibrate();  // no motor: a debug line only
    EXPECT_EQ(vibrator.calls.size(), 1u);
}

// A null audio service means that no clips are loaded, yet starting, stopping and asking must all
// return normally.
TEST_F(SoundTest, WithoutAudioEveryCueIsSilentAndSafe) {
    ui->services.audio = nullptr;
    Start();
    for (const Cue& cue : kCues) cue.op(*sound);
    sound->DiceMovementSoundOff();
    sound->InGameStartedStop();
    EXPECT_FALSE(sound->IsPlaying(SoundManager::DiceMovement));
    EXPECT_TRUE(audio.clips.empty());
}

// Examines the samples themselves, so a change to the synthesis that makes a clip too long, too
// loud, too faint or abrupt at either end is caught.
TEST_F(SoundTest, SynthesizedClipsAreShortSoftAndEquallyLoud) {
    Start();
    for (int i = 0; i < SoundManager::SourceCount; ++i) {
        const auto& clip = audio.clips[size_t(i)];
        // Adds the clip's name to any failure inside this pass of the loop.
        SCOPED_TRACE(clip.name);
        ASSERT_EQ(clip.rate, synth::kSampleRate);
        ASSERT_FALSE(clip.samples.empty());
        double seconds = double(clip.samples.size()) / clip.rate;
        EXPECT_LE(seconds, 1.7);
        float peak = 0;
        for (float v : clip.samples) peak = std::max(peak, std::fabs(v));
        // The peak must lie between 0.55 and 1 times kPeak; the extra 1e-4 only absorbs float
        // rounding.
        EXPECT_LE(peak, synth::kPeak + 1e-4f);
        EXPECT_GE(peak, synth::kPeak * 0.55f);
        // a soft attack: the first millisecond stays well below the peak
        for (size_t k = 0; k < size_t(clip.rate / 1000); ++k)
            EXPECT_LT(std::fabs(clip.samples[k]), peak * 0.6f);
        // and it ends in silence, without a click
        EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
    }
    // The rattle has its own limits, 0.35 to 0.5 seconds, besides the general one above.
    const auto& rattle = ClipOf(SoundManager::DiceMovement);
    double rattleSeconds = double(rattle.samples.size()) / rattle.rate;
    EXPECT_GE(rattleSeconds, 0.35);
    EXPECT_LE(rattleSeconds, 0.5);
    // a rattle is many clicks: count the bursts above half the peak, separated by quiet
    int bursts = 0;
    bool loud = false;
    size_t quiet = 0;
    for (float v : rattle.samples) {
        // A sample is loud above 0.3 of kPeak. A burst ends after more than 2.5 ms of quiet, and
        // the next one counts only after more than 5 ms. At 8000 samples per second, the 21st
        // quiet sample ends a burst and 41 are needed before a new one is counted, so dips inside
        // a single click do not inflate the number.
        if (std::fabs(v) > synth::kPeak * 0.3f) {
            if (!loud && quiet > size_t(rattle.rate / 200)) ++bursts;
            // Covers a clip that opens loud, where no quiet stretch comes before the first burst.
            if (!loud && bursts == 0) bursts = 1;
            loud = true;
            quiet = 0;
        } else if (++quiet > size_t(rattle.rate / 400)) {
            loud = false;
        }
    }
    EXPECT_GE(bursts, 6);
}

}  // namespace
