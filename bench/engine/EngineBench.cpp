// Engine frame cost without drawing: a tree of 2,000 nodes (images, texts, buttons, layout
// rows, updating components) with 100 running sequences.
#include <benchmark/benchmark.h>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Scene.h"
#include "engine/Text.h"

using namespace eng;

namespace {

// Scaling by the frame time keeps the speed independent of the frame rate: a step of 1/60 s adds
// 1.5.
struct Spinner : Component {
    void Update() override { GetNode().localRotation.z += 90.0f * DeltaTime(); }
};

struct Pulser : Component {
    void OnEnable() override { StartSequence(Pulse()); }
    Sequence Pulse() {
        for (;;) {
            // Scale grows from 1 towards 1.2 over about 0.4 s, one step per frame, then holds for
            // 0.05 s and jumps back to 1 on the next pass.
            for (float t = 0; t <= 1; t += DeltaTime() / 0.4f) {
                GetNode().SetScale(1 + 0.2f * t);
                co_await EndOfFrame{};
            }
            co_await Wait{0.05};
        }
    }
};

// Rows count as nodes but the screen node does not. A full row is 10 nodes, so 2000 nodes make 200
// rows with 1800 cells.
void BuildTree(Scene& scene, int nodes, int sequences) {
    int made = 0, seq = 0;
    Node* screen = scene.Root().AddChild("screen");
    screen->Stretch();
    while (made < nodes) {
        Node* row = screen->AddChild("row");
        row->SetSize({680, 100});
        row->AddComponent<HorizontalLayoutGroup>()->spacing = 8;
        ++made;
        for (int i = 0; i < 9 && made < nodes; ++i, ++made) {
            Node* cell = row->AddChild("cell");
            cell->SetSize({64, 64});
            cell->AddComponent<Image>();
            if (i % 3 == 0) cell->AddComponent<Button>();
            if (i % 3 == 1) cell->AddComponent<Text>("12", 22.0f);
            if (i % 4 == 0) cell->AddComponent<Spinner>();
            // Only the third cell of a row can get a Pulser, so the first 100 rows supply the 100
            // sequences; asking for more sequences than rows gives fewer.
            if (seq < sequences && i == 2) {
                cell->AddComponent<Pulser>();
                ++seq;
            }
        }
    }
    scene.Start();
}

void BM_FrameUpdate(benchmark::State& state) {
    Scene scene;
    BuildTree(scene, int(state.range(0)), int(state.range(1)));
    for (auto _ : state) scene.Frame(1.0 / 60.0);
    // Reported so that a run shows how many sequences were really active.
    state.counters["sequences"] = double(scene.Sequences().RunningCount());
}
BENCHMARK(BM_FrameUpdate)->Args({2000, 100})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
