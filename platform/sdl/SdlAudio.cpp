/*
 * Converts clips to 16-bit samples and plays them through SDL_mixer, with clip id n on mixer
 * channel n - 1. The constructor settles the sample format, which Load then uses for each clip,
 * and any failure to open audio leaves device false. In that silent mode Play stores an end time,
 * and IsPlaying compares it with the clock.
 */
#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace platform::sdl {

// 100 samples from 22050 to 44100 Hz give 200 frames with a step of 0.5, so frame 3 lies halfway
// between samples 1 and 2. Non-empty input gives at least one frame.
std::vector<int16_t> ConvertToS16(const std::vector<float>& samples, int sourceRate, int targetRate,
                                  int channels) {
    std::vector<int16_t> out;
    if (samples.empty() || sourceRate <= 0 || targetRate <= 0 || channels <= 0) return out;
    size_t frames = size_t(std::llround(double(samples.size()) * targetRate / sourceRate));
    frames = std::max<size_t>(frames, 1);
    out.resize(frames * size_t(channels));
    double step = double(sourceRate) / targetRate;
    auto at = [&](size_t i) {
        // The index is held at the last sample because interpolation also reads i + 1. NaN and
        // infinity become silence, which keeps the cast to int16_t in range.
        float v = samples[std::min(i, samples.size() - 1)];
        return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    };
    for (size_t f = 0; f < frames; ++f) {
        double pos = double(f) * step;
        size_t i = size_t(pos);
        float t = float(pos - double(i));
        float v = at(i) + (at(i + 1) - at(i)) * t;
        auto s = int16_t(std::lround(v * 32767.0f));
        for (int c = 0; c < channels; ++c) out[f * size_t(channels) + size_t(c)] = s;
    }
    return out;
}

SdlAudio::SdlAudio(AudioOptions options_) : options(std::move(options_)), log(OrStderr(options.log)) {
    frequency = options.frequency > 0 ? options.frequency : 44100;
    channels = std::clamp(options.channels, 1, 2);
    if (!options.openDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(std::string("SdlAudio: no audio (") + SDL_GetError() + "); running silent");
        return;
    }
    subsystem = true;
    if (Mix_OpenAudio(frequency, AUDIO_S16SYS, channels, 1024) != 0) {
        log(std::string("SdlAudio: no audio device (") + Mix_GetError() + "); running silent");
        return;
    }
    int gotFrequency = 0, gotChannels = 0;
    Uint16 gotFormat = 0;
    if (Mix_QuerySpec(&gotFrequency, &gotFormat, &gotChannels) == 0 || gotFormat != AUDIO_S16SYS) {
        log("SdlAudio: the device did not take 16-bit samples; running silent");
        Mix_CloseAudio();
        return;
    }
    // Taken from the device because it may differ from the request; Load converts to these values,
    // so a mismatch would change pitch and speed.
    frequency = gotFrequency;
    channels = gotChannels;
    device = true;
    // Drops the mixer's default channels; Load then raises the count with each new clip.
    Mix_AllocateChannels(0);
}

SdlAudio::~SdlAudio() {
    if (device) {
        // Playback stops before the chunks are freed, and the chunks go before the mixer closes.
        // The sample buffers are members and so outlive both.
        Mix_HaltChannel(-1);
        for (Clip& c : clips)
            if (c.chunk) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
    }
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

double SdlAudio::Now() const {
    return options.clock ? options.clock->NowSeconds() : steady.NowSeconds();
}

SdlAudio::Clip* SdlAudio::Find(ClipId id) {
    return id >= 1 && size_t(id) <= clips.size() ? &clips[size_t(id) - 1] : nullptr;
}
const SdlAudio::Clip* SdlAudio::Find(ClipId id) const {
    return id >= 1 && size_t(id) <= clips.size() ? &clips[size_t(id) - 1] : nullptr;
}

ClipId SdlAudio::Load(const std::string& name, const std::vector<float>& samples, int sampleRate) {
    if (sampleRate <= 0) {
        log("SdlAudio: clip \"" + name + "\" has no sample rate; not loaded");
        return 0;
    }
    ClipId id = 0;
    // Names are unique, because a known name reuses its slot. Slots are never removed, so ids and
    // their channels stay valid.
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) id = ClipId(i + 1);
    if (id == 0) {
        clips.push_back(Clip{});
        id = ClipId(clips.size());
        clips.back().name = name;
        if (device) Mix_AllocateChannels(int(clips.size()));
    }
    Clip& clip = clips[size_t(id) - 1];
    // The mixer reads straight from pcm, so the channel is halted and the chunk freed before pcm
    // is replaced below.
    if (clip.chunk) {
        Mix_HaltChannel(id - 1);
        Mix_FreeChunk(clip.chunk);
        clip.chunk = nullptr;
    }
    clip.playingUntil = -1;
    // Taken from the source, before resampling: 22050 samples at 44100 Hz last 0.5 seconds.
    clip.seconds = double(samples.size()) / sampleRate;
    clip.pcm =
        samples.empty() ? std::vector<int16_t>{} : ConvertToS16(samples, sampleRate, frequency, channels);
    if (device && !clip.pcm.empty()) {
        // The chunk borrows the buffer without copying it, and the length is in bytes, two per
        // sample. When clips grows, its elements are moved and each pcm keeps its buffer, so the
        // pointer stays good.
        clip.chunk =
            Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.pcm.data()), Uint32(clip.pcm.size() * 2));
        if (!clip.chunk) log("SdlAudio: clip \"" + name + "\" not loaded: " + Mix_GetError());
    }
    return id;
}

// Playing a clip again restarts it, since each clip has just one channel. The volume is limited to
// 0 to 1 and scaled to the mixer's 128 steps, so 0.5 becomes 64.
void SdlAudio::Play(ClipId id, float volume) {
    Clip* clip = Find(id);
    if (!clip) return;
    clip->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (device) {
        if (!clip->chunk) return;
        Mix_HaltChannel(id - 1);
        Mix_Volume(id - 1, int(std::lround(clip->volume * MIX_MAX_VOLUME)));
        if (Mix_PlayChannel(id - 1, clip->chunk, 0) < 0)
            log(std::string("SdlAudio: play failed: ") + Mix_GetError());
        return;
    }
    // Silent mode: a clip of 0.5 seconds started at 10.0 counts as playing until 10.5, and an
    // empty one never does.
    clip->playingUntil = clip->seconds > 0 ? Now() + clip->seconds : -1;
}

void SdlAudio::Stop(ClipId id) {
    Clip* clip = Find(id);
    if (!clip) return;
    if (device) Mix_HaltChannel(id - 1);
    clip->playingUntil = -1;
}

bool SdlAudio::IsPlaying(ClipId id) const {
    const Clip* clip = Find(id);
    if (!clip) return false;
    if (device) return clip->chunk && Mix_Playing(id - 1) != 0;
    return clip->playingUntil >= 0 && Now() < clip->playingUntil;
}

void SdlAudio::SetVolume(ClipId id, float volume) {
    Clip* clip = Find(id);
    if (!clip) return;
    clip->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (device) Mix_Volume(id - 1, int(std::lround(clip->volume * MIX_MAX_VOLUME)));
}

double SdlAudio::Duration(ClipId id) const {
    const Clip* clip = Find(id);
    return clip ? clip->seconds : 0;
}

}  // namespace platform::sdl
