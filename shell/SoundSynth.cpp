/*
 * Synthesises the game's sound cues as mono sample buffers, without audio files. Each cue starts
 * from a silent buffer, mixes in tones, bells, knocks or filtered noise at chosen start times, and
 * passes through Done, which scales the loudest sample to a set peak. Gains inside a cue therefore
 * only balance its parts against each other; how loud it is next to other cues comes from the
 * factor on kPeak. The noise is seeded the same way for every cue, so the output is repeatable.
 */
#include "shell/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qirova::synth {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kRate = float(kSampleRate);

// The length is a minimum: AddTone and AddKnock enlarge the buffer when their sound runs past its
// end. A negative length gives an empty buffer.
std::vector<float> Silence(float seconds) {
    return std::vector<float>(size_t(std::max(0.0f, seconds) * kRate), 0.0f);
}

// Deterministic noise so every start sounds the same.
struct Noise {
    // Must not be zero: the shifts and XORs would then return zero forever and the noise would be
    // a constant -1.
    uint32_t state = 0x9E3779B9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to -1..1; the middle value 2147483648 gives 0.
        return float(state) / 2147483648.0f - 1.0f;
    }
};

// Attack-decay envelope: a short linear attack, then exponential decay with time constant `decay`.
float Envelope(float t, float attack, float decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Adds a sine tone with an optional pitch glide (frequency moves from f0 to f1 over the tone).
void AddTone(std::vector<float>& out, float start, float length, float f0, float f1, float gain, float attack,
             float decay, float harmonics = 0.0f) {
    size_t first = size_t(start * kRate);
    size_t count = size_t(length * kRate);
    // Sounds are mixed into what is already there, so the buffer may grow but is never cut.
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    const size_t attackSamples = std::max<size_t>(1, size_t(attack * kRate));
    const float fall = std::exp(-1.0f / (decay * kRate));  // the decay, one sample at a time
    // A 4 ms ramp: near the end count - i shrinks to 1, so the last sample is scaled by 1 /
    // release.
    const size_t release = std::max<size_t>(1, size_t(0.004f * kRate));
    // a rotating phasor instead of sin() per sample; the step is re-aimed every 32 samples for glides
    float re = 1, im = 0, stepRe = 1, stepIm = 0, env = 1;
    for (size_t i = 0; i < count; ++i) {
        float level;
        if (i < attackSamples) {
            level = float(i) / float(attackSamples);
        } else {
            level = env;
            env *= fall;
            // Reached after about 11.5 decay times. The highest partial of a bell, which is given
            // 12, stops here shortly before its full length.
            if (env < 1e-5f) break;  // inaudible from here on
        }
        if (i % 32 == 0) {
            float t = float(i) / kRate;
            // The pitch moves in a straight line: a glide from 1900 to 1500 passes 1700 halfway.
            // Since only the step changes and the phase carries on, the glide has no jumps.
            float f = f0 + (f1 - f0) * (t / length);
            float step = kTwoPi * f / kRate;
            stepRe = std::cos(step);
            stepIm = std::sin(step);
            float norm = 1.0f / std::sqrt(re * re + im * im);  // keep the phasor on the unit circle
            re *= norm;
            im *= norm;
        }
        // Rotates the phasor by one step. The new real part waits in nre because the next line
        // still needs the old one.
        float nre = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nre;
        float s = im;
        // Adds the second and third harmonics without further sin() calls: a setting of 0.6 mixes
        // them in at 0.3 and 0.15.
        if (harmonics > 0) {
            float s2 = 2 * im * re;             // sin 2x
            float s3 = im * (3 - 4 * im * im);  // sin 3x
            s += harmonics * 0.5f * s2 + harmonics * 0.25f * s3;
        }
        // a short release at the very end so nothing clicks
        float tail = std::min(1.0f, float(count - i) / float(release));
        out[first + i] += s * gain * level * tail;
    }
}

// A bell: a few inharmonic partials that fade at different speeds.
void AddBell(std::vector<float>& out, float start, float f, float gain, float decay) {
    // The ratios 2.76 and 5.4 are not whole numbers, which gives the metallic colour: a bell at
    // 1320 Hz also sounds near 3643 and 7128 Hz. The higher partials are quieter and die sooner.
    AddTone(out, start, decay * 5, f, f, gain, 0.003f, decay);
    AddTone(out, start, decay * 4, f * 2.76f, f * 2.76f, gain * 0.35f, 0.002f, decay * 0.5f);
    AddTone(out, start, decay * 3, f * 5.4f, f * 5.4f, gain * 0.12f, 0.001f, decay * 0.25f);
}

// A knock: band-limited noise burst plus a damped resonance, like wood.
void AddKnock(std::vector<float>& out, float start, float pitch, float gain, Noise& noise) {
    size_t first = size_t(start * kRate);
    size_t count = size_t(0.06f * kRate);
    if (out.size() < first + count) out.resize(first + count, 0.0f);
    float low = 0;
    for (size_t i = 0; i < count; ++i) {
        float t = float(i) / kRate;
        low += (noise.Next() - low) * 0.35f;  // one-pole low-pass takes the hiss off
        float body = std::sin(kTwoPi * pitch * t) * 0.8f + std::sin(kTwoPi * pitch * 2.3f * t) * 0.25f;
        out[first + i] +=
            (low * 0.6f * Envelope(t, 0.002f, 0.006f) + body * Envelope(t, 0.0025f, 0.012f)) * gain;
    }
}

void Normalize(std::vector<float>& s, float peak = kPeak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // An almost silent buffer is left alone, since dividing by its peak would blow up rounding
    // noise or divide by zero.
    if (m <= 1e-6f) return;
    float k = peak / m;
    for (float& v : s) v *= k;
}

std::vector<float> Done(std::vector<float> s, float peak = kPeak) {
    Normalize(s, peak);
    return s;
}

// Equal temperament: 12 steps double the frequency (880 Hz), 3 steps give C5 at about 523 Hz, and
// negative steps go below A4.
float Note(int semitonesFromA4) {
    return 440.0f * std::pow(2.0f, float(semitonesFromA4) / 12.0f);
}

}  // namespace

std::vector<float> DiceClick() {
    Noise n;
    auto s = Silence(0.08f);
    AddKnock(s, 0.0f, 820, 1.0f, n);
    return Done(s);
}

std::vector<float> DiceRattle() {
    Noise n;
    auto s = Silence(0.42f);
    // clicks that thin out as the die settles
    const float times[] = {0.0f, 0.035f, 0.062f, 0.098f, 0.121f, 0.158f, 0.19f, 0.232f, 0.27f, 0.318f, 0.37f};
    const float pitches[] = {760, 910, 680, 1020, 800, 950, 720, 880, 990, 760, 840};
    // The count must match both tables. The last knock starts at 0.37 s and lasts 0.06 s, so it
    // extends the 0.42 s buffer to about 0.43 s.
    for (int i = 0; i < 11; ++i) {
        // A fixed uneven pattern instead of random gains: the first four knocks get 0.55, 0.775,
        // 1.0 and 0.6625. The next line fades the series, down to a factor of about 0.68 for the
        // last.
        float gain = 0.55f + 0.45f * float((i * 7) % 5) / 4.0f;
        gain *= 1.0f - 0.35f * float(i) / 11.0f;
        AddKnock(s, times[i], pitches[i], gain, n);
    }
    return Done(s, kPeak * 0.9f);
}

std::vector<float> StepTick() {
    auto s = Silence(0.06f);
    AddTone(s, 0, 0.06f, 1900, 1500, 1.0f, 0.0025f, 0.012f);
    AddTone(s, 0, 0.04f, 3800, 3000, 0.2f, 0.002f, 0.006f);
    return Done(s, kPeak * 0.7f);
}

std::vector<float> CaptureThud() {
    Noise n;
    auto s = Silence(0.35f);
    AddTone(s, 0, 0.35f, 140, 55, 1.0f, 0.006f, 0.09f);
    AddTone(s, 0, 0.2f, 280, 110, 0.3f, 0.004f, 0.04f);
    size_t count = size_t(0.06f * kRate);
    float low = 0;
    for (size_t i = 0; i < count; ++i) {
        // The much smaller factor than in AddKnock (0.08 against 0.35) filters harder, so the
        // impact sounds dull.
        low += (n.Next() - low) * 0.08f;
        // Writes without resizing, which holds because 0.06 s lies well inside the 0.35 s buffer.
        s[i] += low * 0.9f * Envelope(float(i) / kRate, 0.002f, 0.015f);
    }
    return Done(s);
}

std::vector<float> HomeChime() {
    auto s = Silence(0.9f);
    AddBell(s, 0.00f, Note(15), 0.8f, 0.16f);  // C6
    AddBell(s, 0.07f, Note(19), 0.7f, 0.16f);  // E6
    // Lasts 5 x 0.22 = 1.1 s from 0.14 s on, so the cue ends at about 1.24 s and not at 0.9 s.
    AddBell(s, 0.14f, Note(22), 0.8f, 0.22f);  // G6
    return Done(s);
}

std::vector<float> WinFanfare() {
    auto s = Silence(1.6f);
    const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    const float starts[] = {0.0f, 0.14f, 0.28f, 0.42f};
    for (int i = 0; i < 4; ++i) {
        // The first three notes are short and the last is held: it ends at 0.42 + 1.1 = 1.52 s,
        // inside the 1.6 s buffer.
        float len = i == 3 ? 1.1f : 0.2f;
        AddTone(s, starts[i], len, Note(notes[i]), Note(notes[i]), 0.8f, 0.012f, i == 3 ? 0.45f : 0.12f,
                0.6f);
    }
    // the closing chord under the last note
    for (int n : {3, 7, 10}) AddTone(s, 0.42f, 1.1f, Note(n), Note(n), 0.35f, 0.02f, 0.4f, 0.3f);
    AddBell(s, 0.42f, Note(27), 0.25f, 0.2f);
    return Done(s);
}

std::vector<float> TurnChime(bool mine) {
    auto s = Silence(0.5f);
    // Both versions rise by five semitones; the opponent's is five lower, so it ends on the note
    // where the player's begins.
    int a = mine ? 7 : 2, b = mine ? 12 : 7;  // E5-A5 for the player, B4-E5 for an opponent
    AddTone(s, 0.0f, 0.3f, Note(a), Note(a), 0.7f, 0.008f, 0.09f);
    AddTone(s, 0.11f, 0.38f, Note(b), Note(b), 0.7f, 0.008f, 0.12f);
    return Done(s, kPeak * 0.8f);
}

std::vector<float> StarSparkle() {
    auto s = Silence(0.5f);
    const int notes[] = {22, 27, 31, 34, 39};
    // Five rising bells, 0.045 s apart, each softer than the one before: from 0.5 down to 0.26.
    for (int i = 0; i < 5; ++i) AddBell(s, 0.045f * float(i), Note(notes[i]), 0.5f - 0.06f * float(i), 0.05f);
    return Done(s, kPeak * 0.8f);
}

std::vector<float> AttentionPing() {
    auto s = Silence(0.55f);
    AddBell(s, 0.0f, 1320, 0.9f, 0.07f);
    AddBell(s, 0.2f, 1320, 0.7f, 0.07f);
    return Done(s);
}

std::vector<float> GameStartSting() {
    auto s = Silence(1.3f);
    const int notes[] = {-2, 3, 7, 10};  // G4 C5 E5 G5
    for (int i = 0; i < 4; ++i)
        AddTone(s, 0.07f * float(i), 0.2f, Note(notes[i]), Note(notes[i]), 0.6f, 0.006f, 0.08f, 0.4f);
    // The full chord enters at 0.3 s, after the last of the four quick notes has started at 0.21
    // s, and rings until 1.25 s.
    for (int n : {3, 7, 10, 15}) AddTone(s, 0.3f, 0.95f, Note(n), Note(n), 0.35f, 0.03f, 0.35f, 0.3f);
    return Done(s);
}

std::vector<float> FirstStep() {
    auto s = Silence(0.12f);
    AddTone(s, 0, 0.12f, 420, 900, 1.0f, 0.004f, 0.03f);
    return Done(s, kPeak * 0.8f);
}

std::vector<float> SkipStep() {
    auto s = Silence(0.35f);
    // Two tones that each slide down two semitones, the second pair lower than the first, so the
    // cue falls throughout.
    AddTone(s, 0.0f, 0.14f, Note(7), Note(5), 0.8f, 0.006f, 0.05f);
    AddTone(s, 0.13f, 0.2f, Note(0), Note(-2), 0.8f, 0.006f, 0.07f);
    return Done(s, kPeak * 0.8f);
}

std::vector<float> BubblePop() {
    auto s = Silence(0.09f);
    AddTone(s, 0, 0.09f, 600, 1500, 1.0f, 0.002f, 0.02f);
    return Done(s, kPeak * 0.7f);
}

std::vector<float> FoldSwish() {
    Noise n;
    auto s = Silence(0.3f);
    float low = 0, lower = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = float(i) / kRate;
        low += (n.Next() - low) * 0.25f;
        lower += (low - lower) * 0.25f;
        // Half a sine period over 0.3 s: zero at the start, 1 at 0.15 s and back near zero at the
        // end. The 0.3 must match the buffer's length.
        float shape = std::sin(kTwoPi * 0.5f * t / 0.3f);  // swells and fades
        // The difference of two low-pass filters keeps a middle band of the noise, dropping both
        // rumble and hiss.
        s[i] = (low - lower) * shape;
    }
    return Done(s, kPeak * 0.6f);
}

std::vector<float> NoticeBlip() {
    auto s = Silence(0.3f);
    AddBell(s, 0.0f, Note(12), 0.7f, 0.06f);
    // Rings for 5 x 0.08 = 0.4 s from 0.09 s on, which lengthens the buffer to about 0.49 s.
    AddBell(s, 0.09f, Note(19), 0.7f, 0.08f);
    return Done(s, kPeak * 0.8f);
}

std::vector<float> RaiseClink() {
    auto s = Silence(0.4f);
    AddBell(s, 0.0f, 2100, 0.7f, 0.05f);
    AddBell(s, 0.06f, 2500, 0.6f, 0.06f);
    return Done(s, kPeak * 0.8f);
}

}  // namespace qirova::synth
