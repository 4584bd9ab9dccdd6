// Layout of long texts: 64 KB of words in paragraphs, wrapped in a page-wide box, shrunk by best
// fit into a card, unwrapped (in paragraphs and as one line), and one word without spaces that is broken
// between characters. Measured with the estimating metrics (the layout alone) and with DejaVu through
// SDL_ttf.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EstimateFonts.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/sdl/SdlFontProvider.h"

using namespace eng;

namespace {

// Words of 1 to 9 letters, a paragraph break every ~600 bytes (none when paragraph is 0).
std::string Prose(size_t bytes, size_t paragraphBytes = 600) {
    std::string out;
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    size_t paragraph = 0;
    while (out.size() < bytes) {
        size_t len = 1 + next() % 9;
        for (size_t i = 0; i < len; ++i) out += char('a' + next() % 26);
        paragraph += len + 1;
        if (paragraphBytes && paragraph > paragraphBytes) {
            out += '\n';
            paragraph = 0;
        } else {
            out += ' ';
        }
    }
    out.resize(bytes);
    return out;
}

enum Case { Wrapped, BestFit, Unwrapped, OneLine, OneWord };

struct Fixture {
    explicit Fixture(bool realFont) {
        if (realFont) {
            platform::sdl::FontOptions o;
            o.log = [](const std::string&) {};
            sdl = std::make_unique<platform::sdl::SdlFontProvider>(o);
            scene.SetFontProvider(sdl.get());
        }
    }
    std::unique_ptr<platform::sdl::SdlFontProvider> sdl;
    Scene scene;
};

void BM_TextLayout(benchmark::State& state) {
    auto which = Case(state.range(0));
    bool realFont = state.range(1) != 0;
    Fixture f(realFont);
    if (realFont && !f.sdl->HasFont(false)) {
        state.SkipWithError("DejaVu Sans is not installed");
        return;
    }
    std::string text = which == OneWord   ? std::string(64 * 1024, 'w')
                       : which == OneLine ? Prose(64 * 1024, 0)
                                          : Prose(64 * 1024);
    Node* n = f.scene.Root().AddChild("text");
    Vec2 box = which == BestFit ? Vec2{640, 1200} : Vec2{640, 1e7f};
    n->SetSize(box);
    Text* t = n->AddComponent<Text>(text, 26.0f);
    t->wrap = which != Unwrapped && which != OneLine;
    t->bestFit = which == BestFit;
    f.scene.Start();
    float nudge = 0;
    for (auto _ : state) {
        // a new width each time, so nothing is kept from the last round
        nudge = nudge == 0 ? 1 : 0;
        n->SetSize({box.x + nudge, box.y});
        benchmark::DoNotOptimize(t->LineCount());
    }
    state.counters["lines"] = t->LineCount();
}
BENCHMARK(BM_TextLayout)
    ->ArgNames({"case", "sdl"})
    ->ArgsProduct({{Wrapped, BestFit, Unwrapped, OneLine, OneWord}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
