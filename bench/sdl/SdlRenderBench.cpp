// Milliseconds per frame of the software renderer at 720x1280: a scene shaped like the local match
// screen, and N textured quads with text. Run: SDL_VIDEODRIVER=dummy ./bench_sdl
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/SdlFrontend.h"
#include "platform/sdl/SdlRenderer.h"

using namespace platform::sdl;

namespace {

// The corners run clockwise from the top left, and the two triangles share the diagonal from
// corner 0 to corner 2. Colours sit on the upper and lower corner pairs, so different ones give a
// vertical gradient. A null texture is used for plain coloured areas.
void Quad(eng::Renderer& r, eng::Texture* t, eng::Rect q, eng::Color top, eng::Color bottom) {
    eng::Vertex v[4] = {{{q.x, q.y}, top, {0, 0}},
                        {{q.x + q.w, q.y}, top, {1, 0}},
                        {{q.x + q.w, q.y + q.h}, bottom, {1, 1}},
                        {{q.x, q.y + q.h}, bottom, {0, 1}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.DrawTriangles(t, v, 4, idx, 6);
}
void Quad(eng::Renderer& r, eng::Texture* t, eng::Rect q, eng::Color c = eng::Color::White()) {
    Quad(r, t, q, c, c);
}

// A disc with a soft edge, like pawns, yard slots and avatars.
eng::TexturePtr Disc(int size, eng::Color c) {
    // Measures from pixel centres, hence the 0.5. The alpha is the depth inside the edge in
    // pixels, so only the last pixel or so is soft: at size 48, pixel (47, 24) gets about 0.49.
    // Values in the middle go far above 1 and those in the corners below 0, so this relies on
    // WithAlphaF to limit them.
    auto t = std::make_shared<eng::Texture>(size, size);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            t->SetPixel(x, y, c.WithAlphaF(r - d));
        }
    return t;
}

// One pixel wide, to be stretched across the target. Dividing by h - 1 makes the last row exactly
// `bottom`, and it requires h to be at least 2.
eng::TexturePtr VerticalGradient(int h, eng::Color top, eng::Color bottom) {
    auto t = std::make_shared<eng::Texture>(1, h);
    for (int y = 0; y < h; ++y) t->SetPixel(0, y, LerpColor(top, bottom, float(y) / float(h - 1)));
    return t;
}

// Creation may fail and leave `frontend` null, so each benchmark tests it before use.
struct Frontend {
    Frontend() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        FrontendOptions o;
        o.headless = true;
        o.log = [](const std::string&) {};
        frontend = SdlFrontend::Create(o);
    }
    std::unique_ptr<SdlFrontend> frontend;
};

const eng::Color kPawn[4] = {eng::Color::Hex(0xF8C21C), eng::Color::Hex(0x1E88E5), eng::Color::Hex(0xE53935),
                             eng::Color::Hex(0x2E9E44)};

// Background, board card with 15x15 cells, yards with slots, centre fan, 16 pawns, dice, four seat
// panels with avatars and names, a title bar: about the local match screen.
void DrawMatchScreen(eng::Renderer& r, eng::FontProvider& fonts, bool texturedBackground,
                     const std::vector<eng::TexturePtr>& pics, eng::Texture* gradient) {
    // Both branches show a gradient between the same two colours, so the two runs differ in how it
    // is produced, not in what is painted. What follows is drawn back to front, and the order of
    // the calls decides what covers what.
    if (texturedBackground)
        Quad(r, gradient, {0, 0, 720, 1280});
    else
        Quad(r, nullptr, {0, 0, 720, 1280}, eng::Color::Hex(0x2A1B5C), eng::Color::Hex(0x121A3A));
    Quad(r, nullptr, {0, 0, 720, 96}, eng::Color(255, 255, 255, 24));  // title bar
    Quad(r, nullptr, {16, 286, 688, 688}, eng::Color(0, 0, 0, 60));    // shadow
    Quad(r, nullptr, {20, 280, 680, 680}, eng::Color::White());        // board card
    const float cell = 680.0f / 15.0f;
    for (int row = 0; row < 15; ++row)
        for (int col = 0; col < 15; ++col) {
            // The four 6x6 corners are left to the yard quads below, so 81 of the 225 cells are
            // drawn here.
            bool yard = (row < 6 || row > 8) && (col < 6 || col > 8);
            if (yard) continue;
            eng::Color c = eng::Color::Hex(0xF3F4F6);
            // Each coloured lane is five cells long, from the second cell to the one before the
            // centre block; the outermost cell keeps the neutral colour.
            if (row == 7 && col > 0 && col < 6) c = kPawn[0];
            if (col == 7 && row > 0 && row < 6) c = kPawn[1];
            if (row == 7 && col > 8 && col < 14) c = kPawn[2];
            if (col == 7 && row > 8 && row < 14) c = kPawn[3];
            Quad(r, nullptr, {20 + col * cell + 1, 280 + row * cell + 1, cell - 2, cell - 2}, c);
        }
    for (int q = 0; q < 4; ++q) {
        // The remainder picks the column and the quotient the row: yard 3 starts at x 428, y 688,
        // nine cells in from the card's corner both ways.
        float x = 20 + (q % 2) * 9 * cell, y = 280 + (q / 2) * 9 * cell;
        Quad(r, nullptr, {x, y, 6 * cell, 6 * cell}, kPawn[q]);
        Quad(r, nullptr, {x + cell, y + cell, 4 * cell, 4 * cell}, eng::Color::White());
        // Slots start 1.4 and 3.4 cells in and are 1.2 wide, so the second ends at 4.6 and leaves
        // the same 1.4 margin in the six-cell yard.
        for (int s = 0; s < 4; ++s)
            Quad(r, pics[0].get(),
                 {x + cell * (1.4f + (s % 2) * 2), y + cell * (1.4f + (s / 2) * 2), cell * 1.2f, cell * 1.2f},
                 kPawn[q]);
    }
    // Centre fan.
    eng::Vec2 c{360, 620};
    eng::Vertex fan[8];
    int fanIdx[12];
    const eng::Vec2 corners[4] = {{20 + 6 * cell, 280 + 6 * cell},
                                  {20 + 9 * cell, 280 + 6 * cell},
                                  {20 + 9 * cell, 280 + 9 * cell},
                                  {20 + 6 * cell, 280 + 9 * cell}};
    for (int i = 0; i < 4; ++i) {
        fan[i * 2] = {corners[i], kPawn[i], {}};
        fan[i * 2 + 1] = {corners[(i + 1) % 4], kPawn[i], {}};
    }
    // Each triangle takes one edge of the centre block plus the midpoint. Corners and midpoint are
    // repeated per triangle, because a shared vertex carries a single colour and would blend
    // neighbouring sectors. That makes 12 vertices, and the index list simply counts them.
    eng::Vertex all[12];
    for (int i = 0; i < 4; ++i) {
        all[i * 3] = fan[i * 2];
        all[i * 3 + 1] = fan[i * 2 + 1];
        all[i * 3 + 2] = {c, kPawn[i], {}};
    }
    for (int i = 0; i < 12; ++i) fanIdx[i] = i;
    r.DrawTriangles(nullptr, all, 12, fanIdx, 12);
    // Pawns: shadow disc, body disc, rim.
    for (int p = 0; p < 16; ++p) {
        // Spreads the pawns without randomness, so each frame draws the same picture. Pawn 3 lands
        // on column 6, row 3. The pattern repeats after 15, so pawn 15 sits on top of pawn 0.
        float x = 20 + ((p * 7) % 15) * cell, y = 280 + ((p * 11) % 15) * cell;
        Quad(r, pics[0].get(), {x + 2, y + 6, cell, cell}, eng::Color(0, 0, 0, 80));
        Quad(r, pics[1].get(), {x, y, cell, cell}, kPawn[p % 4]);
    }
    // Seats: panel, avatar, name, turn ring; dice.
    for (int s = 0; s < 4; ++s) {
        // Seats 0 and 1 go above the board and end at y 260, before the card starts at 280; seats
        // 2 and 3 start at 990, below the shadow's end at 974.
        float x = s % 2 ? 420 : 24, y = s < 2 ? 120 : 990;
        Quad(r, nullptr, {x, y, 276, 140}, eng::Color(255, 255, 255, 28));
        Quad(r, pics[2].get(), {x + 12, y + 20, 100, 100});
        Quad(r, pics[1].get(), {x + 200, y + 40, 64, 64});
        // Text is requested again for each frame, so the timing includes that call. A null result
        // is skipped, and the quad takes the texture's own size so that the text is not scaled.
        if (auto name = fonts.Rasterize("Player " + std::to_string(s + 1), 26, true))
            Quad(r, name.get(), {x + 124, y + 24, float(name->Width()), float(name->Height())});
        if (auto caption = fonts.Rasterize("Turn 12", 22, false))
            Quad(r, caption.get(), {x + 124, y + 70, float(caption->Width()), float(caption->Height())},
                 eng::Color(255, 255, 255, 180));
    }
    if (auto title = fonts.Rasterize("Pass and play", 44, true))
        Quad(r, title.get(),
             {360 - title->Width() * 0.5f, 24, float(title->Width()), float(title->Height())});
}

// DrawMatchScreen() relies on this order: picture 0 for yard slots and pawn shadows, 1 for pawn
// bodies and dice, 2 for avatars. The discs for slots and pawns are white so that the vertex
// colour can tint them.
struct MatchArt {
    std::vector<eng::TexturePtr> pics = {Disc(48, eng::Color::White()), Disc(64, eng::Color::White()),
                                         Disc(128, eng::Color::Hex(0x9CA3AF))};
    eng::TexturePtr gradient = VerticalGradient(1280, eng::Color::Hex(0x2A1B5C), eng::Color::Hex(0x121A3A));
};

// The headless front end: the CPU back end. Arg: 0 vertex-colour background, 1 textured background.
void BM_LocalMatchScreen(benchmark::State& state) {
    Frontend fe;
    if (!fe.frontend) {
        state.SkipWithError("no headless frontend");
        return;
    }
    // Declared after `fe`, so the textures are released before the front end.
    MatchArt art;
    bool textured = state.range(0) != 0;
    auto frame = [&] {
        fe.frontend->BeginFrame(eng::Color::Hex(0x121A3A));
        DrawMatchScreen(fe.frontend->Renderer(), fe.frontend->Fonts(), textured, art.pics,
                        art.gradient.get());
        fe.frontend->EndFrame();
    };
    frame();  // uploads and text outside the timing
    // Taken after the warm-up frame, so the difference covers the timed frames only;
    // kAvgIterations then turns it into a count per frame.
    auto before = fe.frontend->CpuBackend()->GetStats();
    for (auto _ : state) frame();
    auto after = fe.frontend->CpuBackend()->GetStats();
    state.counters["triangles"] =
        benchmark::Counter(double(after.triangles - before.triangles), benchmark::Counter::kAvgIterations);
    state.counters["rects"] =
        benchmark::Counter(double(after.rects - before.rects), benchmark::Counter::kAvgIterations);
    state.SetLabel(textured ? "cpu, background texture" : "cpu, background vertex gradient");
}
BENCHMARK(BM_LocalMatchScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same screen through SdlRenderer on SDL's own software renderer, for comparison.
void BM_LocalMatchScreenSdlSoftware(benchmark::State& state) {
    Frontend fe;  // fonts
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!fe.frontend || !sdl) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    {
        // The inner scope ends the backend and the art before the SDL renderer they were used with
        // is destroyed.
        SdlRenderer backend(sdl, [](const std::string&) {});
        MatchArt art;
        auto frame = [&] {
            // The front end's BeginFrame() is not used on this path, so the canvas is cleared by
            // hand, to the same 0x121A3A as in BM_LocalMatchScreen.
            SDL_SetRenderDrawColor(sdl, 0x12, 0x1A, 0x3A, 255);
            SDL_RenderClear(sdl);
            backend.BeginFrame();
            DrawMatchScreen(backend, fe.frontend->Fonts(), false, art.pics, art.gradient.get());
            // The backend hands over its pending work first, then SDL is made to run its queued
            // commands. Without the second step, drawing could fall outside the iteration that
            // asked for it.
            backend.Flush();
            SDL_RenderFlush(sdl);
        };
        frame();
        for (auto _ : state) frame();
        state.SetLabel("SDL software renderer, background vertex gradient");
    }
    // The renderer draws into the surface, so it has to go first.
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_LocalMatchScreenSdlSoftware)->Unit(benchmark::kMillisecond)->UseRealTime();

// N textured 48x48 quads with alpha over a flat background, plus 20 text labels.
void BM_TexturedQuadsAndText(benchmark::State& state) {
    Frontend fe;
    if (!fe.frontend) {
        state.SkipWithError("no headless frontend");
        return;
    }
    auto disc = Disc(48, eng::Color::White());
    int n = int(state.range(0));
    auto frame = [&] {
        auto& r = fe.frontend->Renderer();
        fe.frontend->BeginFrame(eng::Color::Hex(0x121A3A));
        // 672 and 1232 are the canvas size less the 48 of a quad, so each one lies fully inside.
        // Quad 20, for example, lands at x 68, y 1060.
        for (int i = 0; i < n; ++i)
            Quad(r, disc.get(), {float((i * 37) % 672), float((i * 53) % 1232), 48, 48}, kPawn[i % 4]);
        // The labels come after the quads and so lie over them, 60 apart, the last one at y 1160.
        // Even ones pass true as the last argument, so both text variants are covered.
        for (int i = 0; i < 20; ++i)
            if (auto t = fe.frontend->Fonts().Rasterize("Label " + std::to_string(i), 26, i % 2 == 0))
                Quad(r, t.get(), {40, 60.0f * i + 20, float(t->Width()), float(t->Height())});
        fe.frontend->EndFrame();
    };
    frame();
    for (auto _ : state) frame();
}
BENCHMARK(BM_TexturedQuadsAndText)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One full-canvas quad, the cost floor of a frame: flat, gradient, textured opaque.
void BM_FullCanvasQuad(benchmark::State& state) {
    Frontend fe;
    if (!fe.frontend) {
        state.SkipWithError("no headless frontend");
        return;
    }
    auto gradient = VerticalGradient(1280, eng::Color::Hex(0x2A1B5C), eng::Color::Hex(0x121A3A));
    auto picture = Disc(640, eng::Color::Hex(0xF59E0B));  // translucent corners, stretched x2
    // The kind selects one of the five quads below and also indexes `names`, so the conditions,
    // the names and the registered range 0 to 4 must change together.
    int kind = int(state.range(0));
    auto frame = [&] {
        auto& r = fe.frontend->Renderer();
        fe.frontend->BeginFrame(eng::Color::Black());
        if (kind == 0) Quad(r, nullptr, {0, 0, 720, 1280}, eng::Color::Hex(0x2A1B5C));
        if (kind == 1)
            Quad(r, nullptr, {0, 0, 720, 1280}, eng::Color::Hex(0x2A1B5C), eng::Color::Hex(0x121A3A));
        if (kind == 2) Quad(r, gradient.get(), {0, 0, 720, 1280});
        if (kind == 3) Quad(r, nullptr, {0, 0, 720, 1280}, eng::Color(255, 255, 255, 30));
        if (kind == 4) Quad(r, picture.get(), {0, 0, 720, 1280});
        fe.frontend->EndFrame();
    };
    // Run once untimed, so that first-use work such as texture uploads stays out of the
    // measurement.
    frame();
    for (auto _ : state) frame();
    static const char* names[] = {"flat opaque", "vertex gradient", "gradient texture", "flat translucent",
                                  "picture stretched x2"};
    state.SetLabel(names[kind]);
}
BENCHMARK(BM_FullCanvasQuad)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
