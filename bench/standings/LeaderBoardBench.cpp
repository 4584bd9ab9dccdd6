// A frame of the leaderboard holding 1,000 rows while it scrolls, at 720x1280 on the CPU renderer
// of the headless front end: the update (input, sequences, layout, the rows in view) and the draw,
// with only the rows in view drawn (arg 1) and with every row drawn (arg 0), for comparison.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ScrollList.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "standings/LeaderBoard.h"
#include "standings/VisibleRows.h"
#include "standings/WinnerPanel.h"

using namespace qirova;

namespace {

std::string ThousandRows() {
    std::string rows;
    for (int i = 0; i < 1000; ++i) {
        if (i) rows += ",";
        rows += R"({"_id":"P-)" + std::to_string(i) + R"(","rank":)" + std::to_string(i + 1) +
                R"(,"name":"Player number )" + std::to_string(i) + R"(","mobile":"98XXXXXX)" +
                std::to_string(i % 100) + R"(","amount":)" + std::to_string(10000 - i) + ".5}";
    }
    return R"([{"status":"success","message":"","statusCode":"200","result":{"winnerOfMonth":"","list":[)" +
           rows + R"(],"banner":""}}])";
}

struct BoardScreen {
    platform::AppSettings settings;
    platform::PreferenceStore prefs;
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<AppScene> scene;
    WinnerPanel* panel = nullptr;
    eng::ScrollList* scroll = nullptr;

    explicit BoardScreen(bool onlyRowsInView) {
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
        UIManager& ui = scene->Registry();
        PlayerDetails player;
        player.playerId = "bench";
        ui.assetOfGame->SavedLoginData = player;
        GalleryEntry open;
        open.slot = "leaderBoard";
        open.variant = "bench";
        open.open = [](AppScene& a) { MyExtension::Open(a.Registry().leaderBoard); };
        scene->OpenGalleryEntry(open);
        panel = ui.leaderBoard->winnerPanel;
        panel->ResponseOfLeaderBoard("daily", ThousandRows());
        eng::Node* content = panel->SelectedGameTableList;
        scroll = content->Parent()->GetComponent<eng::ScrollList>();
        if (!onlyRowsInView) {
            eng::Node* viewport = content->Parent();
            viewport->RemoveComponent(viewport->GetComponent<VisibleRows>());
            for (const auto& row : content->Children())
                if (auto* fade = row->GetComponent<eng::CanvasGroup>()) fade->alpha = 1;
        }
        scene->GetScene().Advance(1.0);  // past the opening; the rows laid out
        scene->GetScene().SetRenderer(&frontend->Renderer());
    }
    // 24 units further down the list each frame (a brisk fling, 1,440 units a second), back to the
    // top at the end.
    void ScrollOn() {
        if (!scroll || scroll->ScrollRange() <= 0) return;
        float p = scroll->NormalizedPosition() + 24.0f / scroll->ScrollRange();
        scroll->SetNormalizedPosition(p > 1 ? 0 : p);
    }
};

void BM_LeaderBoard1000Update(benchmark::State& state) {
    BoardScreen b(state.range(0) != 0);
    if (!b.frontend || b.panel->rows.Items().size() != 1000) {
        state.SkipWithError("no front end or no rows");
        return;
    }
    eng::Scene& scene = b.scene->GetScene();
    scene.SetRenderer(nullptr);  // the frame without its draw
    for (auto _ : state) {
        b.ScrollOn();
        scene.Advance(1.0 / 60);
    }
}
BENCHMARK(BM_LeaderBoard1000Update)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_LeaderBoard1000Draw(benchmark::State& state) {
    BoardScreen b(state.range(0) != 0);
    if (!b.frontend || b.panel->rows.Items().size() != 1000) {
        state.SkipWithError("no front end or no rows");
        return;
    }
    eng::Scene& scene = b.scene->GetScene();
    scene.SetRenderer(nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        b.ScrollOn();
        scene.Advance(1.0 / 60);  // the update is measured above
        scene.SetRenderer(&b.frontend->Renderer());
        state.ResumeTiming();
        b.frontend->BeginFrame(eng::Color::Black());
        scene.DrawOnly();
        b.frontend->EndFrame();
        state.PauseTiming();
        scene.SetRenderer(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LeaderBoard1000Draw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
