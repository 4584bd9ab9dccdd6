#pragma once
// Plays short synthesized clips. Samples are mono float PCM in [-1, 1].
#include <string>
#include <vector>

namespace platform {

using ClipId = int;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual ClipId Load(const std::string& name, const std::vector<float>& samples, int sampleRate) = 0;
    virtual void Play(ClipId clip, float volume) = 0;  // restarts it when already playing
    virtual void Stop(ClipId clip) = 0;
    virtual bool IsPlaying(ClipId clip) const = 0;
    virtual void SetVolume(ClipId clip, float volume) = 0;
};

}  // namespace platform
