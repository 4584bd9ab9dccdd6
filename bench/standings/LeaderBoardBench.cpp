// A frame of a list holding 1,000 rows while it scrolls, at 720x1280 on the CPU renderer of the
// headless front end: the leaderboard and the game history. The update (input, sequences, layout,
// the rows in view) and the draw; for the leaderboard also with every row drawn (arg 0) beside
// only the rows in view (arg 1), for comparison.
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
#include "shell/VisibleRows.h"
#include "standings/GameHistoryScreen.h"
#include "standings/LeaderBoard.h"
#include "standings/WinnerPanel.h"

using namespace qirova;

namespace {

// Builds the JSON text of a leaderboard reply. Row 0 gets the id P-0, rank 1 and amount 10000.5,
// row 999 gets rank 1000 and amount 9001.5, so the amounts fall as the ranks rise. The comma goes
// before each row except the first, because JSON allows none after the last.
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

// Every third game, starting with game 0, is won and the others are lost. The amount cycles
// through 10 to 50; a loss costs that amount and a win brings 3.6 times it. Game 1 loses 20 of 20,
// and game 3 has an amount of 40 and wins 36 + 3 * 36 = 144.
std::vector<gameHistoryData> ThousandGames() {
    std::vector<gameHistoryData> games(1000);
    for (int i = 0; i < 1000; ++i) {
        games[std::size_t(i)].date =
            "2026-12-" + std::to_string(1 + i % 28) + " 18:" + std::to_string(10 + i % 50);
        games[std::size_t(i)].amount = 10 + i % 5 * 10;
        games[std::size_t(i)].win = i % 3 ? "Lost" : "Won";
        games[std::size_t(i)].coins = i % 3 ? -(10 + i % 5 * 10) : 36 + i % 5 * 36;
    }
    return games;
}

enum class ListKind { LeaderBoard, GameHistory };

// Builds one list screen, filled with its thousand rows, for a benchmark to drive. The member
// order matters: members are destroyed in reverse, so the scene goes before the front end whose
// fonts and renderer it was given, and before the settings and preferences it was built with.
struct ListScreen {
    platform::AppSettings settings;
    platform::PreferenceStore prefs;
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<AppScene> scene;
    eng::ScrollList* scroll = nullptr;
    std::size_t rows = 0;

    ListScreen(ListKind kind, bool onlyRowsInView) {
        // SDL picks its drivers when it is initialised, so both variables have to be set before
        // the front end is created.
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
        open.variant = "bench";
        eng::Node* content = nullptr;
        if (kind == ListKind::LeaderBoard) {
            open.slot = "leaderBoard";
            open.open = [](AppScene& a) { MyExtension::Open(a.Registry().leaderBoard); };
            scene->OpenGalleryEntry(open);
            WinnerPanel* panel = ui.leaderBoard->winnerPanel;
            panel->ResponseOfLeaderBoard("daily", ThousandRows());
            content = panel->SelectedGameTableList;
            rows = panel->rows.Items().size();
        } else {
            open.slot = "GameHistoryPanel";
            open.open = [](AppScene& a) {
                a.Registry().GameHistoryPanel->OpenGameHistory(2, false, ThousandGames());
            };
            scene->OpenGalleryEntry(open);
            content = ui.GameHistoryPanel->RootParent;
            rows = ui.GameHistoryPanel->rows.size();
        }
        scroll = content->Parent()->GetComponent<eng::ScrollList>();
        // With VisibleRows removed, nothing later adjusts the rows by what is in view, so a row it
        // had left at a lower alpha is set back to 1 here. Rows without a CanvasGroup are left as
        // they are.
        if (!onlyRowsInView) {
            eng::Node* viewport = content->Parent();
            viewport->RemoveComponent(viewport->GetComponent<VisibleRows>());
            for (const auto& row : content->Children())
                if (auto* fade = row->GetComponent<eng::CanvasGroup>()) fade->alpha = 1;
        }
        scene->GetScene().Advance(1.0);  // past the opening; the rows laid out
        scene->GetScene().SetRenderer(&frontend->Renderer());
    }
    // Demands exactly 1000 rows, so a reply that was parsed only in part is reported as an error
    // instead of giving a flattering time.
    bool Ready() const { return frontend && scroll && rows == 1000; }
    // 24 units further down the list each frame (a brisk fling, 1,440 units a second), back to the
    // top at the end.
    void ScrollOn() {
        // A list that fits its viewport has no range, and the division below would then be by
        // zero.
        if (!scroll || scroll->ScrollRange() <= 0) return;
        // The position runs from 0 to 1, so the step is a share of the range: with a range of
        // 12,000 units, 24 units are 0.002 and a full pass takes about 500 frames.
        float p = scroll->NormalizedPosition() + 24.0f / scroll->ScrollRange();
        scroll->SetNormalizedPosition(p > 1 ? 0 : p);
    }
};

void ListUpdate(benchmark::State& state, ListKind kind) {
    ListScreen b(kind, state.range(0) != 0);
    if (!b.Ready()) {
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

// Only BeginFrame, DrawOnly and EndFrame are timed. The renderer is detached while Advance runs,
// so that the untimed update does not draw as well, attached again before the clock resumes, and
// detached once more for the next pass.
void ListDraw(benchmark::State& state, ListKind kind) {
    ListScreen b(kind, state.range(0) != 0);
    if (!b.Ready()) {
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

void BM_LeaderBoard1000Update(benchmark::State& state) {
    ListUpdate(state, ListKind::LeaderBoard);
}
void BM_LeaderBoard1000Draw(benchmark::State& state) {
    ListDraw(state, ListKind::LeaderBoard);
}
void BM_GameHistory1000Update(benchmark::State& state) {
    ListUpdate(state, ListKind::GameHistory);
}
void BM_GameHistory1000Draw(benchmark::State& state) {
    ListDraw(state, ListKind::GameHistory);
}
BENCHMARK(BM_LeaderBoard1000Update)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LeaderBoard1000Draw)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GameHistory1000Update)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_GameHistory1000Draw)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
