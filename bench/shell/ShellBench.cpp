// Start-up cost of the shell: the pictures drawn by code (once per process, so measured cold, one
// iteration each, in the order the app first needs them) and the synthesized sound cues.
#include <benchmark/benchmark.h>

#include "shell/Art.h"
#include "shell/SoundSynth.h"
#include "shell/UtilityManager.h"

namespace {

using namespace qirova;

// The size is passed to DoNotOptimize only so that the result counts as used; what gets timed is
// the call to Avatars itself.
void BM_ColdAvatars(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(art::Avatars().size());
}
BENCHMARK(BM_ColdAvatars)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ColdWidgetArt(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(art::Backdrop());
        benchmark::DoNotOptimize(art::GoldPill());
        benchmark::DoNotOptimize(art::RoundedRect(24));
        benchmark::DoNotOptimize(art::RoundedRect(28));
        benchmark::DoNotOptimize(art::RoundedRect(16));
        benchmark::DoNotOptimize(art::RoundedOutline(44, 2));
        benchmark::DoNotOptimize(art::RoundedOutline(19, 3));
        benchmark::DoNotOptimize(art::SoftShadow(24));
        benchmark::DoNotOptimize(art::SoftShadow(28));
        benchmark::DoNotOptimize(art::Circle());
        benchmark::DoNotOptimize(art::SpinnerDots());
        benchmark::DoNotOptimize(art::DefaultProfilePicture());
        benchmark::DoNotOptimize(art::DefaultBanner());
    }
}
BENCHMARK(BM_ColdWidgetArt)->Iterations(1)->Unit(benchmark::kMillisecond);

// Walks the icons by number from 0 up to Trash, so Trash has to stay the last enumerator and the
// values have to stay contiguous. An icon added after Trash would be left out of the measurement
// without any error.
void BM_ColdIcons(benchmark::State& state) {
    for (auto _ : state)
        for (int i = 0; i <= int(art::Icon::Trash); ++i)
            benchmark::DoNotOptimize(art::IconSprite(art::Icon(i)));
}
BENCHMARK(BM_ColdIcons)->Iterations(1)->Unit(benchmark::kMillisecond);

// Has no fixed iteration count, so the library repeats it until the time is steady enough. The
// braces build all seventeen clips before the loop body first runs, and `auto clip` then copies
// each one, so a pass includes those copies as well as the synthesis.
void BM_SynthesizeAllCues(benchmark::State& state) {
    for (auto _ : state) {
        size_t samples = 0;
        for (auto clip : {synth::DiceClick(), synth::DiceRattle(), synth::StepTick(), synth::CaptureThud(),
                          synth::HomeChime(), synth::WinFanfare(), synth::TurnChime(true),
                          synth::TurnChime(false), synth::StarSparkle(), synth::AttentionPing(),
                          synth::GameStartSting(), synth::FirstStep(), synth::SkipStep(), synth::BubblePop(),
                          synth::FoldSwish(), synth::NoticeBlip(), synth::RaiseClink()})
            samples += clip.size();
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(BM_SynthesizeAllCues)->Unit(benchmark::kMillisecond);

// The value grows by 0.01 a pass (1234.5, 1234.51, and so on), so successive calls format
// different numbers.
void BM_DecimalFormat(benchmark::State& state) {
    double v = 1234.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(UtilityManager::DecimalFormat(v));
        v += 0.01;
    }
}
BENCHMARK(BM_DecimalFormat);

}  // namespace

BENCHMARK_MAIN();
