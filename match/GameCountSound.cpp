/*
 * Plays the match-start sound on each enable; the one-second wait comes after it, so it does not
 * delay the sound.
 */
#include "match/GameCountSound.h"

#include "platform/log/DebugLog.h"
#include "shell/SoundManager.h"

namespace qirova {

void GameCountSound::OnEnable() {
    wait = StartSequence(PlaySound());
}

eng::Sequence GameCountSound::PlaySound() {
    if (SoundManager* sound = GetSoundManager())
        sound->InGameStartedOnce();
    else
        platform::Log::Debug("GameCountSound: no sound manager");
    co_await eng::Wait{kWaitSeconds};
}

}  // namespace qirova
