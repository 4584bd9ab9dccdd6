// A full pass-and-play match played headless at full speed with forced random dice: how many
// frames of virtual play (60 per virtual second) the match screen runs per real second; and the
// time to draw one frame of the match screen with the headless front end's software back end.
#include <benchmark/benchmark.h>

#include <random>

#include "board/BoardScreens.h"
#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/GameResultScreen.h"
#include "board/PartOfBoard.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "engine/Button.h"
#include "engine/Scene.h"
#include "platform/log/DebugLog.h"
#include "shell/GameStaticData.h"
#if QIROVA_BENCH_DRAW
#include "platform/sdl/SdlFrontend.h"
#endif
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace {

using namespace qirova;

struct MatchScene {
    eng::Scene scene;
    UIManager* registry = nullptr;
    GameController* game = nullptr;
    std::mt19937 rng{12345};

    MatchScene() {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        platform::DebugLog::Instance().SetEnabled(false);
        registry = scene.Root().AddComponent<UIManager>();
        eng::Node* screens = scene.Root().AddChild("Screens");
        screens->Stretch(0);
        registry->screenRoot = screens;
        game = BuildLocalGameScreen(*screens);
        registry->LocalGameScreen = game;
        registry->localGamePlay = BuildLocalGamePlayPanel(*screens);
        scene.Start();
        DiceController::SetRollSource([this] { return std::uniform_int_distribution<int>(1, 6)(rng); });
    }
    ~MatchScene() { DiceController::SetRollSource(nullptr); }

    // Plays one match to its end and returns the number of frames it took.
    long Play(int players, double step) {
        static const std::vector<std::string> names{"Ann", "Bob", "Cy", "Di"};
        GameStaticData::playerCount = players;
        GameStaticData::gamesType = GamesType::LocalMultiplayer;
        GameStaticData::playersName.assign(names.begin(), names.begin() + players);
        MyExtension::Open(game);
        GamePlayController& engine = *game->gamePlayController;
        std::vector<PawnControl*> offered;
        offered.reserve(4);
        long frames = 0;
        while (!engine.gameComplete && frames < 2000000) {
            PlayerData* seat = engine.CurrentPlayer();
            if (seat && seat->die->button->interactable) {
                seat->die->button->Click();
            } else if (seat) {
                offered.clear();
                for (PawnControl* p : seat->pawns)
                    if (p->button->interactable) offered.push_back(p);
                if (!offered.empty())
                    offered[std::uniform_int_distribution<size_t>(0, offered.size() - 1)(rng)]
                        ->button->Click();
            }
            scene.Frame(step);
            ++frames;
        }
        game->resultScreen->BackToMenuScreen();
        return frames;
    }
};

void BM_LocalMatch(benchmark::State& state) {
    MatchScene m;
    const int players = int(state.range(0));
    long frames = 0;
    for (auto _ : state) frames += m.Play(players, 1.0 / 60.0);
    state.counters["frames_per_match"] = benchmark::Counter(double(frames) / double(state.iterations()));
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LocalMatch)->Arg(4)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(3.0);

#if QIROVA_BENCH_DRAW
// One drawn frame of a four-player match in progress, at 720x1280 on the CPU back end.
void BM_DrawLocalMatch(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    platform::sdl::FrontendOptions options;
    options.headless = true;
    options.log = [](const std::string&) {};
    auto frontend = platform::sdl::SdlFrontend::Create(options);
    if (!frontend) {
        state.SkipWithError("no headless front end");
        return;
    }
    MatchScene m;
    m.scene.SetRenderer(&frontend->Renderer());
    m.scene.SetFontProvider(&frontend->Fonts());
    GameStaticData::playerCount = 4;
    GameStaticData::gamesType = GamesType::LocalMultiplayer;
    GameStaticData::playersName = {"Ann", "Bob", "Cy", "Di"};
    MyExtension::Open(m.game);
    // play a while so that pawns stand on the board, then draw that moment again and again
    GamePlayController& engine = *m.game->gamePlayController;
    for (int f = 0; f < 60 * 90 && !engine.gameComplete; ++f) {
        PlayerData* seat = engine.CurrentPlayer();
        if (seat->die->button->interactable) seat->die->button->Click();
        for (PawnControl* p : seat->pawns)
            if (p->button->interactable) {
                p->button->Click();
                break;
            }
        m.scene.Frame(1.0 / 60.0);
    }
    auto frame = [&] {
        frontend->BeginFrame(eng::Color::Hex(0x121A3A));
        m.scene.DrawOnly();
        frontend->EndFrame();
    };
    frame();  // uploads and text outside the timing
    for (auto _ : state) frame();
    m.scene.SetRenderer(nullptr);
    m.scene.SetFontProvider(nullptr);
}
BENCHMARK(BM_DrawLocalMatch)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

}  // namespace

BENCHMARK_MAIN();
