// The online match screen in the whole app scene on a fake game connection: four seats, sixteen
// pawns kept walking and the turn timer once a virtual second. One frame of the scene (the
// broadcasts due before it handled, then input, updates, sequences, layout), its drawing with the
// headless front end's CPU back end, and the check that every broadcast shows in the frame after
// it arrived (counters "applied_in_frame" and "missed").
#include <benchmark/benchmark.h>

#include "bench/match/OnlineMatchScene.h"
#include "engine/Scene.h"
#include "platform/log/DebugLog.h"

namespace {

using qirova::bench::OnlineMatchScene;

// Plays the match for a while so that every pawn is on its way and the turn has moved on.
void WarmUp(OnlineMatchScene& m, double seconds) {
    for (double t = 0; t < seconds; t += OnlineMatchScene::kStep) {
        m.Feed();
        m.Frame();
        m.Check();
    }
}

void Report(benchmark::State& state, OnlineMatchScene& m, long delivered0, long shown0, long moves0,
            long timers0, long walking) {
    const double frames = double(state.iterations());
    const long delivered = m.delivered - delivered0;
    state.counters["broadcasts_per_frame"] = double(delivered) / frames;
    state.counters["moves_per_s"] = double(m.moves - moves0) / (frames * OnlineMatchScene::kStep);
    state.counters["turn_timers_per_s"] = double(m.turnTimers - timers0) / (frames * OnlineMatchScene::kStep);
    state.counters["walking_pawns"] = double(walking) / frames;
    state.counters["applied_in_frame"] = delivered ? double(m.shown - shown0) / double(delivered) : 0.0;
    state.counters["missed"] = double(m.missed);
    if (m.missed > 0) state.SetLabel("first miss: " + m.firstMiss);
}

// One frame of the match; range(0) = 1 keeps the debug log on (the local settings' choice).
void BM_OnlineMatchFrame(benchmark::State& state) {
    OnlineMatchScene m;
    if (!m.Ready()) {
        state.SkipWithError(m.Error().c_str());
        return;
    }
    platform::DebugLog::Instance().SetEnabled(state.range(0) != 0);
    WarmUp(m, 5.0);
    const long delivered0 = m.delivered, shown0 = m.shown, moves0 = m.moves, timers0 = m.turnTimers;
    long walking = 0;
    for (auto _ : state) {
        m.Feed();
        m.Frame();
        m.Check();
        walking += m.WalkingPawns();
    }
    Report(state, m, delivered0, shown0, moves0, timers0, walking);
    platform::DebugLog::Instance().SetEnabled(false);
}
BENCHMARK(BM_OnlineMatchFrame)->ArgName("log")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

// Drawing one moment of that match at 720x1280 (the frame's draw commands and rasterising).
void BM_DrawOnlineMatch(benchmark::State& state) {
    OnlineMatchScene m;
    if (!m.Ready()) {
        state.SkipWithError(m.Error().c_str());
        return;
    }
    WarmUp(m, 5.0);
    auto& frontend = m.Frontend();
    m.Scene().SetRenderer(&frontend.Renderer());
    auto draw = [&] {
        frontend.BeginFrame(eng::Color::Hex(0x121A3A));
        m.Scene().DrawOnly();
        frontend.EndFrame();
    };
    draw();  // uploads and text outside the timing
    for (auto _ : state) draw();
    m.Scene().SetRenderer(nullptr);
}
BENCHMARK(BM_DrawOnlineMatch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The whole frame drawn, as a window shows it: broadcasts, updates, layout and drawing, with every
// pawn moving from frame to frame.
void BM_OnlineMatchFrameDrawn(benchmark::State& state) {
    OnlineMatchScene m;
    if (!m.Ready()) {
        state.SkipWithError(m.Error().c_str());
        return;
    }
    WarmUp(m, 5.0);
    auto& frontend = m.Frontend();
    m.Scene().SetRenderer(&frontend.Renderer());
    const long delivered0 = m.delivered, shown0 = m.shown, moves0 = m.moves, timers0 = m.turnTimers;
    long walking = 0;
    for (auto _ : state) {
        frontend.BeginFrame(eng::Color::Hex(0x121A3A));
        m.Feed();
        m.Frame();
        frontend.EndFrame();
        m.Check();
        walking += m.WalkingPawns();
    }
    m.Scene().SetRenderer(nullptr);
    Report(state, m, delivered0, shown0, moves0, timers0, walking);
}
BENCHMARK(BM_OnlineMatchFrameDrawn)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
