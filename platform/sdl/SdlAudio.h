#pragma once
// Clip playback through SDL2_mixer: each clip is converted once to the device's S16 format and
// owns one mixer channel, so stopping or asking about one clip never touches another. Without an
// audio device it runs silent and keeps the playing state by the clips' durations.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "platform/interfaces/AudioOutput.h"
#include "platform/sdl/SdlLog.h"

struct Mix_Chunk;

namespace platform::sdl {

struct AudioOptions {
    bool openDevice = true;  // false: silent from the start (tests, --headless without sound)
    int frequency = 44100;
    int channels = 2;             // 1 mono or 2 stereo
    eng::Clock* clock = nullptr;  // time for the silent mode; a steady clock when null
    LogSink log;
};

class SdlAudio final : public platform::AudioOutput {
public:
    explicit SdlAudio(AudioOptions options = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Ids start at 1; loading a name again replaces that clip's sound and keeps its id.
    // Returns 0 for unusable input (no sample rate).
    ClipId Load(const std::string& name, const std::vector<float>& samples, int sampleRate) override;
    void Play(ClipId clip, float volume) override;
    void Stop(ClipId clip) override;
    bool IsPlaying(ClipId clip) const override;
    void SetVolume(ClipId clip, float volume) override;

    bool HasDevice() const { return device; }
    int DeviceFrequency() const { return frequency; }
    int DeviceChannels() const { return channels; }
    double Duration(ClipId clip) const;  // seconds

private:
    struct Clip {
        std::string name;
        std::vector<int16_t> pcm;  // device format, interleaved; the chunk points into it
        Mix_Chunk* chunk = nullptr;
        double seconds = 0;
        float volume = 1;
        double playingUntil = -1;  // silent mode
    };

    Clip* Find(ClipId id);
    const Clip* Find(ClipId id) const;
    double Now() const;

    AudioOptions options;
    LogSink log;
    bool subsystem = false;
    bool device = false;
    int frequency = 44100;
    int channels = 2;
    std::vector<Clip> clips;  // id - 1
    mutable eng::SteadyClock steady;
};

// Float samples in [-1, 1] at sourceRate to interleaved S16 at targetRate with the given number
// of channels (the mono signal in each), by linear interpolation. Out-of-range values are clipped.
std::vector<int16_t> ConvertToS16(const std::vector<float>& samples, int sourceRate, int targetRate,
                                  int channels);

}  // namespace platform::sdl
