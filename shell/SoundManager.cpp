/*
 * Turns each cue into a synthesised clip, loads the clips into the platform's audio output and
 * plays them on request. The public cue methods go through PlayOnce, which checks the "Sound"
 * switch, makes sure the clips are loaded and plays with the stored volume. Loading is lazy and is
 * tried again while no output exists, so the manager can be created before the services. Volumes
 * follow the switch only when RefreshVolumes runs, which OnEnable does.
 */
#include "shell/SoundManager.h"

#include "platform/interfaces/Vibrator.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/SoundSynth.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

// Looked up on every call, since the UI manager or its services may be absent or replaced; callers
// must handle null.
platform::AudioOutput* Audio() {
    return UIManager::instance ? UIManager::instance->services.audio : nullptr;
}
platform::PreferenceStore* Prefs() {
    return UIManager::instance ? UIManager::instance->services.prefs : nullptr;
}
// A missing store or key counts as on. Callers compare with 1, so any other stored number means
// off.
int ReadSwitch(const char* key) {
    platform::PreferenceStore* prefs = Prefs();
    return prefs ? prefs->GetInt(key, 1) : 1;
}

std::vector<float> Synthesize(SoundManager::Source s) {
    using S = SoundManager;
    switch (s) {
        case S::Attention:
            return synth::AttentionPing();
        case S::DiceClick:
            return synth::DiceClick();
        case S::DiceMovement:
            return synth::DiceRattle();
        case S::MyTurn:
            return synth::TurnChime(true);
        case S::OpponentTurn:
            return synth::TurnChime(false);
        case S::InHome:
            return synth::HomeChime();
        case S::gameStart:
            return synth::GameStartSting();
        case S::StarSafe:
            return synth::StarSparkle();
        case S::firstStepSound:
            return synth::FirstStep();
        case S::skipStepSound:
            return synth::SkipStep();
        case S::TokenKill:
            return synth::CaptureThud();
        case S::TokenMove:
            return synth::StepTick();
        case S::Winning:
            return synth::WinFanfare();
        case S::bubbleClick:
            return synth::BubblePop();
        case S::Fold:
            return synth::FoldSwish();
        case S::newsnd17:
            return synth::NoticeBlip();
        case S::Raise:
            return synth::RaiseClink();
        // Not a cue but the number of cues; it yields an empty buffer.
        case S::SourceCount:
            break;
    }
    return {};
}

}  // namespace

const char* SoundManager::SourceName(Source s) {
    // Indexed by the enum value, so the order must match Source. A name left out at the end would
    // still compile and leave a null pointer there.
    static const char* const names[SourceCount] = {
        "Attention", "DiceClick",   "DiceMovement",   "MyTurn",        "OpponentTurn", "InHome",
        "gameStart", "StarSafe",    "firstStepSound", "skipStepSound", "TokenKill",    "TokenMove",
        "Winning",   "bubbleClick", "Fold",           "newsnd17",      "Raise"};
    return s >= 0 && s < SourceCount ? names[s] : "?";
}

void SoundManager::EnsureLoaded() {
    platform::AudioOutput* audio = Audio();
    // Clip ids belong to the output that issued them, so a different output means loading
    // everything again.
    if (!audio || (loaded && loadedInto == audio)) return;
    for (int i = 0; i < SourceCount; ++i) {
        auto s = Source(i);
        clips[i] = audio->Load(SourceName(s), Synthesize(s), synth::kSampleRate);
        // Applies to the first load only; a reload into a new output keeps the volumes, so a muted
        // manager stays muted.
        if (!loaded) volumes[i] = 1.0f;
    }
    loaded = true;
    loadedInto = audio;
}

void SoundManager::Awake() {
    // The array starts at zero, and EnsureLoaded returns early without an output, so full volume
    // is set here first.
    for (float& v : volumes) v = 1.0f;
    EnsureLoaded();
}

void SoundManager::OnEnable() {
    if (platform::PreferenceStore* prefs = Prefs()) {
        // Writes just the missing switches; a stored 0 stays off.
        for (const char* key : {"Sound", "Vibration", "PushNotification"})
            if (!prefs->HasKey(key)) prefs->SetInt(key, 1);
    }
    // OnEnable runs each time the manager is shown; without the clear, the list would grow by a
    // full set of cues every time.
    allAudios.clear();
    for (int i = 0; i < SourceCount; ++i) allAudios.push_back(Source(i));
    RefreshVolumes();
}

void SoundManager::RefreshVolumes() {
    // Has to come before the loop: a first load sets every volume to 1 and would undo a mute
    // applied earlier.
    EnsureLoaded();
    float volume = SoundOn() ? 1.0f : 0.0f;
    platform::AudioOutput* audio = Audio();
    for (Source s : allAudios) {
        volumes[s] = volume;
        if (audio && loaded) audio->SetVolume(clips[s], volume);
    }
}

bool SoundManager::SoundOn() const {
    return ReadSwitch("Sound") == 1;
}

// The switch is read on every call, so turning sound off silences the next cue. After turning it
// back on, RefreshVolumes must run, because the stored volumes may still be 0.
void SoundManager::PlayOnce(Source s) {
    if (!SoundOn()) return;
    EnsureLoaded();
    if (platform::AudioOutput* audio = Audio(); audio && loaded) audio->Play(clips[s], volumes[s]);
}

bool SoundManager::IsPlaying(Source s) const {
    platform::AudioOutput* audio = Audio();
    // Being const, this cannot reload, so it answers false when the output has changed and the
    // stored ids belong to the old one.
    return audio && loaded && audio == loadedInto && audio->IsPlaying(clips[s]);
}

// The cue must be below SourceCount, as it indexes the array directly.
float SoundManager::Volume(Source s) const {
    return volumes[s];
}

void SoundManager::DiceMovementSoundOnce() {
    PlayOnce(DiceMovement);
}

void SoundManager::DiceMovementSoundOff() {
    if (platform::AudioOutput* audio = Audio(); audio && loaded) audio->Stop(clips[DiceMovement]);
}

void SoundManager::OpponentTurnSoundOnce() {
    PlayOnce(OpponentTurn);
}

void SoundManager::InstarsafeAreaOnce() {
    PlayOnce(StarSafe);
}

void SoundManager::SkipStepSound() {
    PlayOnce(skipStepSound);
}

void SoundManager::InGameStartedOnce() {
    PlayOnce(gameStart);
}

void SoundManager::InGameStartedStop() {
    if (!SoundOn()) return;
    if (platform::AudioOutput* audio = Audio(); audio && loaded) audio->Stop(clips[gameStart]);
}

void SoundManager::AttentionSoundOnce() {
    PlayOnce(Attention);
}

void SoundManager::InHomeSoundOnce() {
    PlayOnce(InHome);
}

void SoundManager::TokenKillSoundOnce() {
    PlayOnce(TokenKill);
}

void SoundManager::TokenMoveSoundOnce() {
    PlayOnce(TokenMove);
}

void SoundManager::WinningSoundOnce() {
    PlayOnce(Winning);
}

void SoundManager::BubbleClickSound() {}

void SoundManager::Vibrate() {
    if (ReadSwitch("Vibration") != 1) return;
    platform::Vibrator* vibrator = UIManager::instance ? UIManager::instance->services.vibrator : nullptr;
    if (vibrator)
        vibrator->Vibrate(60);
    else
        platform::Log::Debug("Vibrate: no vibration service");
}

}  // namespace qirova
