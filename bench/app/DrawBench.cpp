// Drawing the local match screen at 720x1280 with the CPU renderer of the headless front end,
// and one frame of the running match without drawing.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/AppScene.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/UIManager.h"

using namespace qirova;

namespace {

// Member order matters: members are destroyed in reverse, so the scene goes first, while the front
// end, preferences and settings it was given pointers or references to still exist.
struct MatchScreen {
    platform::AppSettings settings;
    platform::PreferenceStore prefs;
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<AppScene> scene;

    MatchScreen() {
        // The drivers are chosen before the front end is created, and the final 1 replaces a value
        // already set in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform::sdl::FrontendOptions fo;
        fo.headless = true;
        fo.log = [](const std::string&) {};
        frontend = platform::sdl::SdlFrontend::Create(fo);
        AppServices services;
        services.prefs = &prefs;
        services.settings = &settings;
        scene = std::make_unique<AppScene>(settings, services, AppScene::Options{false});
        scene->GetScene().SetFontProvider(&frontend->Fonts());
        scene->Start();
        scene->StartLocalMatch(4);
        scene->GetScene().Advance(4.0);  // past the start animation
        // The renderer is attached only now, so the four seconds of animation above run without
        // it.
        scene->GetScene().SetRenderer(&frontend->Renderer());
    }
};

void BM_DrawLocalMatch(benchmark::State& state) {
    MatchScreen m;
    if (!m.frontend) {
        state.SkipWithError("no front end");
        return;
    }
    // DrawOnly does not advance the match, so each round draws the same moment.
    for (auto _ : state) {
        m.frontend->BeginFrame(eng::Color::Black());
        m.scene->GetScene().DrawOnly();
        m.frontend->EndFrame();
    }
}
BENCHMARK(BM_DrawLocalMatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
