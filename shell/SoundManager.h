#pragma once
// Plays the game's sound cues and the turn vibration, each only while the user has it on.
// The switches live in the preference store under "Sound", "Vibration" and "PushNotification".
#include <string>
#include <vector>

#include "engine/Component.h"
#include "platform/interfaces/AudioOutput.h"

namespace qirova {

class SoundManager : public eng::Component {
public:
    // Audio sources, one per cue.
    enum Source {
        Attention,
        DiceClick,
        DiceMovement,
        MyTurn,
        OpponentTurn,
        InHome,
        gameStart,
        StarSafe,
        firstStepSound,
        skipStepSound,
        TokenKill,
        TokenMove,
        Winning,
        bubbleClick,
        Fold,
        newsnd17,
        Raise,
        SourceCount
    };

    void DiceMovementSoundOnce();
    void DiceMovementSoundOff();
    void OpponentTurnSoundOnce();
    void InstarsafeAreaOnce();
    void SkipStepSound();
    void InGameStartedOnce();
    void InGameStartedStop();
    void AttentionSoundOnce();
    void InHomeSoundOnce();
    void TokenKillSoundOnce();
    void TokenMoveSoundOnce();
    void WinningSoundOnce();
    void BubbleClickSound();
    void Vibrate();

    bool IsPlaying(Source s) const;
    float Volume(Source s) const;
    // Sets every source's volume from "Sound" again, as showing the manager does.
    void RefreshVolumes();
    static const char* SourceName(Source s);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    bool SoundOn() const;
    void PlayOnce(Source s);
    void EnsureLoaded();
    platform::AudioOutput* loadedInto = nullptr;
    platform::ClipId clips[SourceCount] = {};
    float volumes[SourceCount] = {};
    std::vector<Source> allAudios;
    bool loaded = false;
};

}  // namespace qirova
