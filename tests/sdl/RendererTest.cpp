// The two drawing back ends (the CPU one and the SDL one, here on SDL's software renderer) run
// the same cases on a 720x1280 surface; a differential test holds the CPU rasteriser to SDL's.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareRenderer.h"

using namespace platform::sdl;
using sdltest::Near;
using sdltest::Quad;

namespace {

// Draws small scenes through the engine's renderer interface and reads single pixels back to see
// where colour landed. Backend hides which renderer is at work: a test calls Begin, draws through
// R(), calls End, and then reads the surface with At. The Backends suite runs its cases once for
// each kind, later tests cover what one back end does alone or how the two compare, and
// HeadlessFrontend goes through the whole front end up to a saved PNG. Upload, submission and
// rectangle counters add up over frames, so the expected counts are running totals.
constexpr eng::Color kClear{20, 30, 60, 255};
constexpr eng::Color kRed{230, 20, 20, 255};
constexpr eng::Color kGreen{20, 200, 40, 255};
constexpr eng::Color kBlue{30, 60, 220, 255};

enum class Kind { Cpu, Sdl };

// One back end drawing into its own ARGB8888 surface of w x h pixels, scale pixels per unit.
class Backend {
public:
    // Just one of cpu and gpu is created, and the other methods pick their path by which pointer
    // is set. SDL's software renderer is bound to the surface when created, while the CPU one is
    // given it with SetTarget; either way the pixels end up in memory that At can read.
    Backend(Kind kind, int w, int h, sdltest::LogRecorder& logs, float scale = 1) : kind(kind), scale(scale) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (kind == Kind::Cpu) {
            cpu = std::make_unique<SoftwareRenderer>(logs.Sink());
            cpu->SetTarget(surface, scale);
        } else {
            sdl = SDL_CreateSoftwareRenderer(surface);
            gpu = std::make_unique<SdlRenderer>(sdl, logs.Sink());
        }
    }
    // The order matters: the engine renderers go first, since gpu was built on sdl, then the SDL
    // renderer, and last the surface that both kinds draw into. Destroy may already have run in a
    // test; resetting an empty pointer again does nothing.
    ~Backend() {
        Destroy();
        if (sdl) SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // Needs a live back end: after Destroy both pointers are null and the reference would be
    // invalid.
    eng::Renderer& R() { return cpu ? static_cast<eng::Renderer&>(*cpu) : *gpu; }
    // The CPU renderer clears as part of BeginFrame. For SDL the scale and the clear are set on
    // the SDL renderer itself, before the engine renderer's frame starts.
    void Begin(eng::Color clear) {
        if (cpu) return cpu->BeginFrame(clear);
        SDL_RenderSetScale(sdl, scale, scale);
        SDL_SetRenderDrawColor(sdl, clear.r, clear.g, clear.b, clear.a);
        SDL_RenderClear(sdl);
        gpu->BeginFrame();
    }
    void End() {
        if (gpu) {
            // Two queues have to be emptied in this order: first the engine renderer's own batch
            // goes to SDL, then SDL's pending commands go to the surface. Without both, At could
            // read pixels from before the draws. The CPU kind needs no step here.
            gpu->Flush();
            SDL_RenderFlush(sdl);
        }
    }
    // The pitch is in bytes, so a quarter of it is the row length in 32-bit pixels, which may
    // exceed the width. In ARGB8888 red sits in bits 16 to 23: 0xFF141E3C reads as (20, 30, 60).
    // Alpha is reported as 255 whatever the surface holds, so comparisons are about colour alone.
    eng::Color At(int x, int y) const {
        uint32_t p =
            static_cast<const uint32_t*>(surface->pixels)[size_t(y) * size_t(surface->pitch / 4) + x];
        return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
    }
    size_t TextureCount() const { return cpu ? cpu->TextureCount() : gpu->TextureCount(); }
    // The two counters stand for the same thing, a texture's pixels being taken over into the back
    // end's own form, which lets one test check both.
    uint64_t Uploads() const { return cpu ? cpu->GetStats().conversions : gpu->GetStats().uploads; }
    const void* Self() const { return cpu ? static_cast<const void*>(cpu.get()) : gpu.get(); }
    void Destroy() {
        cpu.reset();
        gpu.reset();
    }

    Kind kind;
    float scale;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SoftwareRenderer> cpu;
    std::unique_ptr<SdlRenderer> gpu;
};

class Backends : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { b = std::make_unique<Backend>(GetParam(), 720, 1280, logs); }
    eng::Renderer& R() { return b->R(); }
    // Declared before the back end so that it is destroyed after it: the renderer holds the
    // recorder's sink for its whole life.
    sdltest::LogRecorder logs;
    std::unique_ptr<Backend> b;
};

INSTANTIATE_TEST_SUITE_P(Both, Backends, ::testing::Values(Kind::Cpu, Kind::Sdl),
                         [](const auto& info) { return info.param == Kind::Cpu ? "Cpu" : "Sdl"; });

TEST_P(Backends, FlatTexturedAndGradientQuadsLandWhereTheyAreDrawn) {
    auto quadrants = std::make_shared<eng::Texture>(2, 2);
    quadrants->SetPixel(0, 0, kRed);
    quadrants->SetPixel(1, 0, kGreen);
    quadrants->SetPixel(0, 1, kBlue);
    quadrants->SetPixel(1, 1, eng::Color::White());
    b->Begin(kClear);
    Quad(R(), nullptr, {100, 100, 200, 200}, kRed);
    Quad(R(), quadrants.get(), {400, 100, 200, 200});
    // The four colours run clockwise from the top-left corner, so black, white, white, black puts
    // black on the left and white on the right.
    Quad(R(), nullptr, {100, 500, 520, 100}, eng::Color::Black(), eng::Color::White(), eng::Color::White(),
         eng::Color::Black());
    Quad(R(), nullptr, {100, 700, 100, 200}, kRed, kRed, kBlue, kBlue);  // vertical gradient
    b->End();

    EXPECT_TRUE(Near(b->At(50, 50), kClear));
    EXPECT_TRUE(Near(b->At(100, 100), kRed));  // the top-left pixel is covered
    EXPECT_TRUE(Near(b->At(299, 299), kRed));
    EXPECT_TRUE(Near(b->At(300, 200), kClear));  // the right edge is not
    EXPECT_TRUE(Near(b->At(200, 300), kClear));
    // Texel centres of the 2x2 picture stretched to 200x200.
    EXPECT_TRUE(Near(b->At(450, 150), kRed, 10));
    EXPECT_TRUE(Near(b->At(550, 150), kGreen, 10));
    EXPECT_TRUE(Near(b->At(450, 250), kBlue, 10));
    EXPECT_TRUE(Near(b->At(550, 250), eng::Color::White(), 10));
    // Horizontal gradient from black to white, vertical one from red to blue.
    EXPECT_TRUE(Near(b->At(105, 550), {5, 5, 5, 255}, 12));
    // Pixel 360 has its centre 260.5 units into a width of 520, so it is half way: 0.5 * 255 is
    // about 128.
    EXPECT_TRUE(Near(b->At(360, 550), {128, 128, 128, 255}, 12));
    EXPECT_TRUE(Near(b->At(615, 550), {250, 250, 250, 255}, 12));
    EXPECT_TRUE(Near(b->At(150, 702), kRed, 12));
    EXPECT_TRUE(Near(b->At(150, 800), {130, 40, 120, 255}, 12));
    EXPECT_TRUE(Near(b->At(150, 898), kBlue, 12));
}

TEST_P(Backends, TintedWhiteGlyphsTakeTheTintAndLeaveTheRestAlone) {
    auto glyph = std::make_shared<eng::Texture>(40, 20);  // a white bar with a soft edge
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) glyph->SetPixel(x, y, eng::Color::White().WithAlpha(x < 30 ? 255 : 128));
    b->Begin(kClear);
    Quad(R(), glyph.get(), {100, 100, 40, 20}, {255, 200, 0, 255});
    Quad(R(), glyph.get(), {100, 200, 80, 40}, {255, 200, 0, 255});  // scaled x2
    b->End();
    EXPECT_TRUE(Near(b->At(110, 110), {255, 200, 0, 255}));
    // Column 35 of the glyph has alpha 128, about 0.502. Red is 20 + (255 - 20) * 0.502 = 138,
    // green 30 + 170 * 0.502 = 115 and blue 60 * 0.498 = 30, all within the tolerance of 8.
    EXPECT_TRUE(Near(b->At(135, 110), {137, 115, 30, 255}, 8));  // half over the clear
    EXPECT_TRUE(Near(b->At(142, 110), kClear));
    EXPECT_TRUE(Near(b->At(120, 220), {255, 200, 0, 255}));
    EXPECT_TRUE(Near(b->At(170, 220), {137, 115, 30, 255}, 8));
}

TEST_P(Backends, ChangedPixelsAreUploadedAgainAndOnlyThen) {
    auto t = sdltest::Solid(1, 1, kRed);
    for (int frame = 0; frame < 2; ++frame) {
        b->Begin(kClear);
        Quad(R(), t.get(), {0, 0, 100, 100});
        b->End();
    }
    EXPECT_TRUE(Near(b->At(50, 50), kRed));
    EXPECT_EQ(b->Uploads(), 1u);

    // Byte 1 is the green channel of the only pixel. Writing through MutablePixels, without
    // SetPixel, must be noticed as a change too.
    t->MutablePixels()[1] = 200;  // red -> (230, 200, 20)
    b->Begin(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    b->End();
    EXPECT_TRUE(Near(b->At(50, 50), {230, 200, 20, 255}));

    t->SetPixel(0, 0, kGreen);
    b->Begin(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    b->End();
    EXPECT_TRUE(Near(b->At(50, 50), kGreen));
    // One upload serves the first two frames, and each of the two changes adds one.
    EXPECT_EQ(b->Uploads(), 3u);
}

// Both quads use the same texture object, so a back end that only remembers the pointer until the
// end of the frame would paint both blue. The first draw has to keep the pixels it was issued
// with.
TEST_P(Backends, PixelsChangedWithinAFrameDoNotRepaintEarlierDraws) {
    auto t = sdltest::Solid(1, 1, kRed);
    b->Begin(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    t->SetPixel(0, 0, kBlue);
    Quad(R(), t.get(), {200, 0, 100, 100});
    b->End();
    EXPECT_TRUE(Near(b->At(50, 50), kRed));
    EXPECT_TRUE(Near(b->At(250, 50), kBlue));
}

TEST_P(Backends, BlendingFollowsTheTexturesCurrentAlphaAndTheVertexAlpha) {
    auto t = sdltest::Solid(1, 1, kRed);  // opaque at first
    b->Begin(kGreen);
    Quad(R(), t.get(), {0, 0, 100, 100});
    b->End();
    EXPECT_TRUE(Near(b->At(50, 50), kRed));

    // The same texture was drawn as opaque a frame earlier. If the choice to blend were kept from
    // its first use, the red would still cover the green here.
    t->SetPixel(0, 0, kRed.WithAlpha(0));  // now fully transparent: the background must show
    b->Begin(kGreen);
    Quad(R(), t.get(), {0, 0, 100, 100});
    b->End();
    EXPECT_TRUE(Near(b->At(50, 50), kGreen));

    auto opaque = sdltest::Solid(1, 1, kRed);
    b->Begin(kGreen);
    Quad(R(), opaque.get(), {0, 0, 100, 100}, eng::Color(255, 255, 255, 128));
    Quad(R(), nullptr, {200, 0, 100, 100}, kBlue.WithAlpha(128));
    b->End();
    // Alpha 128 mixes about half of each colour: red 20 + 210 * 0.502 = 125, green 200 - 180 *
    // 0.502 = 110, blue 40 - 20 * 0.502 = 30.
    EXPECT_TRUE(Near(b->At(50, 50), {125, 110, 30, 255}, 8));
    EXPECT_TRUE(Near(b->At(250, 50), {25, 130, 130, 255}, 8));
}

// The first and last quads share a texture and the middle one has none. Gathering draws by texture
// would be quicker but would put the small red square under the blue one, so the call order has to
// hold.
TEST_P(Backends, LaterDrawsCoverEarlierOnesAcrossTextureChanges) {
    auto red = sdltest::Solid(1, 1, kRed);
    b->Begin(kClear);
    Quad(R(), red.get(), {0, 0, 400, 400});
    Quad(R(), nullptr, {100, 100, 200, 200}, kBlue);
    Quad(R(), red.get(), {150, 150, 100, 100});
    b->End();
    EXPECT_TRUE(Near(b->At(50, 50), kRed));
    EXPECT_TRUE(Near(b->At(120, 120), kBlue));
    EXPECT_TRUE(Near(b->At(200, 200), kRed));
}

TEST_P(Backends, ClipLimitsDrawingAndAnEmptyClipDrawsNothing) {
    b->Begin(kClear);
    R().SetClip(eng::Rect{200, 200, 100, 100});
    Quad(R(), nullptr, {0, 0, 720, 1280}, kGreen);
    R().SetClip(std::nullopt);
    Quad(R(), nullptr, {0, 1000, 720, 100}, kBlue);
    // A clip of no size is not the same as nullopt: it shuts out all drawing, where nullopt lifts
    // the limit. The negative height below has to act like the empty clip; if either were taken
    // for no clip, the red quad would cover the whole surface.
    R().SetClip(eng::Rect{0, 0, 0, 0});
    Quad(R(), nullptr, {0, 0, 720, 1280}, kRed);
    R().SetClip(eng::Rect{400, 400, 100, -5});
    Quad(R(), nullptr, {0, 0, 720, 1280}, kRed);
    b->End();
    EXPECT_TRUE(Near(b->At(250, 250), kGreen));
    EXPECT_TRUE(Near(b->At(200, 299), kGreen));
    EXPECT_TRUE(Near(b->At(199, 250), kClear));
    EXPECT_TRUE(Near(b->At(300, 250), kClear));
    EXPECT_TRUE(Near(b->At(450, 450), kClear));
    EXPECT_TRUE(Near(b->At(360, 1050), kBlue));
}

TEST_P(Backends, EachFrameStartsWithoutTheLastFramesClip) {
    b->Begin(kClear);
    R().SetClip(eng::Rect{0, 0, 10, 10});
    b->End();
    b->Begin(kClear);
    Quad(R(), nullptr, {0, 0, 720, 1280}, kGreen);
    b->End();
    EXPECT_TRUE(Near(b->At(360, 640), kGreen));
}

// Index 3 is one past the last of three vertices, -1 lies below the first, and with a vertex count
// of 0 no index is valid. The wild triangle has good indices, so it gets as far as its NaN and
// huge coordinates. Pixel (10, 10) lies inside the good triangle and would turn red if a bad call
// were partly drawn. Several calls fail, yet the log gets one line, so a fault repeated in each
// frame cannot flood it.
TEST_P(Backends, BadInputIsSkippedWithOneLogLine) {
    eng::Vertex v[3] = {{{0, 0}, kRed, {}}, {{100, 0}, kRed, {}}, {{0, 100}, kRed, {}}};
    const int bad[3] = {0, 1, 3};
    const int negative[3] = {0, -1, 2};
    const int good[3] = {0, 1, 2};
    eng::Vertex wild[3] = {{{NAN, 0}, kRed, {}}, {{1e30f, 0}, kRed, {}}, {{0, -1e30f}, kRed, {}}};
    b->Begin(kClear);
    R().DrawTriangles(nullptr, v, 3, bad, 3);
    R().DrawTriangles(nullptr, v, 3, negative, 3);
    R().DrawTriangles(nullptr, v, 0, bad, 3);
    R().DrawTriangles(nullptr, wild, 3, good, 3);
    b->End();
    EXPECT_TRUE(Near(b->At(10, 10), kClear));
    EXPECT_EQ(logs.Count("index out of range"), 1u);
}

TEST_P(Backends, ATextureDestroyedBeforeItsDrawIsSubmittedIsStillDrawn) {
    auto t = sdltest::Solid(4, 4, kRed);
    b->Begin(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    EXPECT_EQ(b->TextureCount(), 1u);
    t.reset();
    // The texture leaves the back end's count as soon as it is destroyed, yet the quad already
    // issued must still come out red. Its pixels therefore have to last until the draw is
    // submitted, independent of the engine's texture object.
    EXPECT_EQ(b->TextureCount(), 0u);
    Quad(R(), nullptr, {200, 0, 100, 100}, kBlue);
    b->End();
    EXPECT_TRUE(Near(b->At(50, 50), kRed));
    EXPECT_TRUE(Near(b->At(250, 50), kBlue));
}

// A texture points back to the back end that holds its copy. A back end that goes first has to
// clear owner and rendererHandle in the textures still alive, or their later destruction would
// call into freed memory.
TEST_P(Backends, TexturesOutlivingTheBackEndAreReleasedSafely) {
    auto t = sdltest::Solid(8, 8, kRed);
    b->Begin(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    b->End();
    EXPECT_EQ(static_cast<const void*>(t->owner), b->Self());
    EXPECT_NE(t->rendererHandle, 0u);
    b->Destroy();
    EXPECT_EQ(t->owner, nullptr);
    EXPECT_EQ(t->rendererHandle, 0u);
    t.reset();  // must not reach the destroyed back end
}

TEST(BothBackends, ATextureMovesToTheBackEndThatDrawsIt) {
    sdltest::LogRecorder logs;
    Backend cpu(Kind::Cpu, 100, 100, logs), sdl(Kind::Sdl, 100, 100, logs);
    auto t = sdltest::Solid(2, 2, kGreen);
    // The third turn goes back to the first back end, so the move has to work in both directions.
    // The sum of 1 shows that the earlier owner gives up its copy when the other takes over.
    for (Backend* b : {&cpu, &sdl, &cpu}) {
        b->Begin(kClear);
        Quad(b->R(), t.get(), {0, 0, 50, 50});
        b->End();
        EXPECT_EQ(static_cast<const void*>(t->owner), b->Self());
        EXPECT_EQ(cpu.TextureCount() + sdl.TextureCount(), 1u);
        EXPECT_TRUE(Near(b->At(25, 25), kGreen));
    }
}

// Rotated, translucent, gradient and textured triangles of every size, drawn by both back ends.
void DifferentialScene(eng::Renderer& r, eng::Texture* picture) {
    // Builds a ring from pairs of vertices, inner at 2i and outer at 2i + 1, with two triangles
    // between neighbouring pairs. The loop runs to i == segments, so the first pair is repeated at
    // the end and the indices need no wrap-around: 48 segments give 98 vertices and 288 indices.
    auto ring = [&](eng::Vec2 c, float radius, float inner, int segments, eng::Color in, eng::Color out) {
        std::vector<eng::Vertex> v;
        std::vector<int> idx;
        for (int i = 0; i <= segments; ++i) {
            float a = float(i) / float(segments) * 2 * eng::kPi;
            v.push_back({{c.x + std::cos(a) * inner, c.y + std::sin(a) * inner}, in, {}});
            v.push_back({{c.x + std::cos(a) * radius, c.y + std::sin(a) * radius}, out, {}});
        }
        for (int i = 0; i < segments; ++i)
            for (int k : {0, 1, 2, 1, 3, 2}) idx.push_back(i * 2 + k);
        r.DrawTriangles(nullptr, v.data(), int(v.size()), idx.data(), int(idx.size()));
    };
    Quad(r, nullptr, {0, 0, 720, 1280}, eng::Color::Hex(0x2A1B5C), eng::Color::Hex(0x2A1B5C),
         eng::Color::Hex(0x121A3A), eng::Color::Hex(0x121A3A));
    ring({200, 200}, 150, 0.5f, 48, eng::Color(255, 200, 60, 255), eng::Color(245, 158, 11, 120));
    ring({500, 300}, 120, 80, 64, eng::Color(255, 255, 255, 200), eng::Color(255, 255, 255, 200));
    // A grid of 4 by 3 with centres at y 600, 770 and 940. A corner is at most 60 * 1.414 = 85
    // from its centre, so the pictures stay between y 515 and 1025. The caller relies on this when
    // it treats rows outside 450 to 1030 as free of pictures.
    for (int i = 0; i < 12; ++i) {  // rotated textured quads with a translucent tint
        float a = float(i) * 0.37f, cx = 120.0f + float(i % 4) * 160, cy = 600.0f + float(i / 4) * 170;
        float c = std::cos(a) * 60, s = std::sin(a) * 60;
        eng::Color tint(255, uint8_t(120 + i * 10), 255, uint8_t(140 + i * 9));
        eng::Vertex v[4] = {{{cx - c + s, cy - s - c}, tint, {0, 0}},
                            {{cx + c + s, cy + s - c}, tint, {1, 0}},
                            {{cx + c - s, cy + s + c}, tint, {1, 1}},
                            {{cx - c - s, cy - s + c}, tint, {0, 1}}};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        r.DrawTriangles(picture, v, 4, idx, 6);
    }
    eng::Vertex tri[3] = {
        {{60, 1100}, kRed, {}}, {{660, 1050}, kGreen, {}}, {{360, 1260}, kBlue.WithAlpha(90), {}}};
    const int idx[3] = {0, 1, 2};
    r.DrawTriangles(nullptr, tri, 3, idx, 3);
}

TEST(BothBackends, CpuRasteriserMatchesSdlsOnAMixedScene) {
    sdltest::LogRecorder logs;
    Backend cpu(Kind::Cpu, 720, 1280, logs), sdl(Kind::Sdl, 720, 1280, logs);
    // Smooth, so that SDL's nearest sampling of rotated triangles and bilinear sampling agree
    // inside; an upside-down or mirrored mapping would still differ everywhere.
    auto picture = std::make_shared<eng::Texture>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            picture->SetPixel(x, y, {uint8_t(x * 17), uint8_t(y * 17), 200, uint8_t(90 + x * 5 + y * 5)});
    for (Backend* b : {&cpu, &sdl}) {
        b->Begin(kClear);
        DifferentialScene(b->R(), picture.get());
        b->End();
    }
    // Untextured shapes (above and below the pictures) must agree closely; SDL samples rotated
    // pictures nearest, so there the two differ by up to half a texel step.
    long total = 0, far = 0, flatCount = 0;
    double sum = 0, flatSum = 0;
    for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
            eng::Color a = cpu.At(x, y), c = sdl.At(x, y);
            // The worst of the three channels counts, so an error in one colour is not thinned out
            // by the other two.
            int d = std::max({std::abs(a.r - c.r), std::abs(a.g - c.g), std::abs(a.b - c.b)});
            sum += d;
            far += d > 48;  // edges may differ by a pixel; interiors may not
            ++total;
            if (y < 450 || y > 1030) {
                flatSum += d;
                ++flatCount;
            }
        }
    if (getenv("QIROVA_DUMP")) {
        IMG_SavePNG(cpu.surface, "/tmp/diff_cpu.png");
        IMG_SavePNG(sdl.surface, "/tmp/diff_sdl.png");
    }
    // The averages catch a small shift over a wide area, the share of strong differences catches
    // wrong shapes. Of 921600 pixels, 0.4 percent allows about 3686 to differ by more than 48.
    EXPECT_LT(flatSum / double(flatCount), 2.0);
    EXPECT_LT(sum / double(total), 3.5);
    EXPECT_LT(double(far) / double(total), 0.004) << far << " pixels differ strongly";
}

TEST(CpuBackend, AxisAlignedQuadsTakeTheRectanglePathWithTheSameCoverage) {
    sdltest::LogRecorder logs;
    Backend b(Kind::Cpu, 200, 200, logs);
    b.Begin(kClear);
    Quad(b.R(), nullptr, {10.5f, 10.5f, 20, 20}, kRed);  // a rectangle
    eng::Vertex v[4] = {{{50.5f, 10.5f}, kRed, {}},      // the same size as two loose triangles
                        {{70.5f, 10.5f}, kRed, {}},
                        {{70.5f, 30.5f}, kRed, {}},
                        {{50.5f, 30.5f}, kRed, {}}};
    const int first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
    b.R().DrawTriangles(nullptr, v, 4, first, 3);
    b.R().DrawTriangles(nullptr, v, 4, second, 3);
    b.End();
    // Only the Quad call is counted. The two loose triangles arrive in separate calls and are
    // drawn by the general path, so the loop below really compares two ways of drawing.
    EXPECT_EQ(b.cpu->GetStats().rects, 1u);
    // The second shape lies exactly 40 pixels to the right, and the range takes in a margin around
    // both. The match must be exact, since a quad may reach either path and its edge must not
    // shift.
    for (int y = 5; y < 36; ++y)
        for (int x = 5; x < 36; ++x) ASSERT_EQ(b.At(x, y), b.At(x + 40, y)) << x << "," << y;
    // Pixel centres in [10.5, 30.5): pixels 10 to 29.
    EXPECT_TRUE(Near(b.At(10, 10), kRed));
    EXPECT_TRUE(Near(b.At(9, 9), kClear));
    EXPECT_TRUE(Near(b.At(29, 29), kRed));
    EXPECT_TRUE(Near(b.At(30, 30), kClear));
}

TEST(CpuBackend, PicturesAtTheirOwnSizeStaySharpAtFractionalPositions) {
    sdltest::LogRecorder logs;
    Backend b(Kind::Cpu, 200, 200, logs);
    auto stripes = std::make_shared<eng::Texture>(4, 1);
    for (int x = 0; x < 4; ++x) stripes->SetPixel(x, 0, eng::Color::White().WithAlpha(x % 2 ? 0 : 255));
    // The positions 100.3 and 99.7 both have to land on column 100, and y 50.4 on row 50. The
    // comparisons are exact: filtering between the solid and the empty columns would give mixed
    // colours and fail.
    for (float x : {100.0f, 100.3f, 99.7f}) {
        SCOPED_TRACE(x);
        b.Begin(kClear);
        Quad(b.R(), stripes.get(), {x, 50.4f, 4, 1}, kRed);
        b.End();
        EXPECT_EQ(b.At(100, 50), kRed);
        EXPECT_EQ(b.At(101, 50), kClear);
        EXPECT_EQ(b.At(102, 50), kRed);
        EXPECT_EQ(b.At(103, 50), kClear);
        EXPECT_EQ(b.At(99, 50), kClear);
        EXPECT_EQ(b.At(104, 50), kClear);
    }
}

TEST(CpuBackend, ScaledTargetScalesDrawingAndClip) {
    sdltest::LogRecorder logs;
    Backend b(Kind::Cpu, 200, 200, logs, 2.0f);
    b.Begin(kClear);
    // The clip ends at 10 + 20 = 30 units, which is pixel 60 at scale 2, so 59 is the last one
    // drawn. The quad fills the whole target, which leaves the clip alone to set the edge.
    b.R().SetClip(eng::Rect{10, 10, 20, 20});  // pixels 20..60
    Quad(b.R(), nullptr, {0, 0, 100, 100}, kRed);
    b.R().SetClip(std::nullopt);
    Quad(b.R(), nullptr, {80, 80, 10, 10}, kBlue);  // pixels 160..180
    b.End();
    EXPECT_TRUE(Near(b.At(20, 20), kRed));
    EXPECT_TRUE(Near(b.At(59, 59), kRed));
    EXPECT_TRUE(Near(b.At(19, 19), kClear));
    EXPECT_TRUE(Near(b.At(60, 60), kClear));
    EXPECT_TRUE(Near(b.At(160, 160), kBlue));
    EXPECT_TRUE(Near(b.At(179, 179), kBlue));
    EXPECT_TRUE(Near(b.At(180, 180), kClear));
}

TEST(SdlBackend, RunsOfOneTextureShareOneSubmission) {
    sdltest::LogRecorder logs;
    Backend b(Kind::Sdl, 720, 1280, logs);
    auto red = sdltest::Solid(1, 1, kRed);
    b.Begin(kClear);
    for (int i = 0; i < 10; ++i) Quad(b.R(), red.get(), {float(i * 60), 600, 50, 50});
    b.End();
    EXPECT_EQ(b.gpu->GetStats().submits, 1u);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Near(b.At(i * 60 + 25, 625), kRed)) << i;
    EXPECT_TRUE(Near(b.At(55, 625), kClear));
    b.Begin(kClear);
    Quad(b.R(), red.get(), {0, 0, 10, 10});
    Quad(b.R(), nullptr, {0, 0, 10, 10}, kBlue);
    Quad(b.R(), red.get(), {0, 0, 5, 5});
    b.End();
    // One submission from the first frame and three from this one. The red draws are split by the
    // untextured quad they overlap, so they cannot be joined without changing what lies on top.
    EXPECT_EQ(b.gpu->GetStats().submits, 4u);
}

TEST(SdlBackend, ClipIsInCanvasUnitsUnderAScaledTarget) {
    sdltest::LogRecorder logs;
    Backend b(Kind::Sdl, 200, 200, logs, 2.0f);
    b.Begin(kClear);
    b.R().SetClip(eng::Rect{10, 10, 20, 20});  // pixels 20..60
    Quad(b.R(), nullptr, {0, 0, 100, 100}, kRed);
    b.End();
    EXPECT_TRUE(Near(b.At(22, 22), kRed));
    EXPECT_TRUE(Near(b.At(58, 58), kRed));
    EXPECT_TRUE(Near(b.At(15, 15), kClear));
    EXPECT_TRUE(Near(b.At(65, 65), kClear));
}

TEST(SdlBackend, InvalidatedTexturesAreUploadedAgainOnNextUse) {
    sdltest::LogRecorder logs;
    Backend b(Kind::Sdl, 100, 100, logs);
    auto t = sdltest::Solid(1, 1, kBlue);
    b.Begin(kClear);
    Quad(b.R(), t.get(), {0, 0, 50, 50});
    b.End();
    // The picture itself does not change, so the second upload can come only from this call.
    b.gpu->InvalidateAll();
    b.Begin(kClear);
    Quad(b.R(), t.get(), {0, 0, 50, 50});
    b.End();
    EXPECT_EQ(b.Uploads(), 2u);
    EXPECT_TRUE(Near(b.At(25, 25), kBlue));
}

class HeadlessFrontend : public ::testing::Test {
protected:
    void SetUp() override {
        FrontendOptions o;
        o.headless = true;
        o.log = logs.Sink();
        frontend = SdlFrontend::Create(o);
        ASSERT_TRUE(frontend) << (logs.lines->empty() ? "" : logs.lines->back());
    }
    // Outlives the front end, which logs into it; its last line also explains a failed Create in
    // the assertion message.
    sdltest::LogRecorder logs;
    std::unique_ptr<SdlFrontend> frontend;
};

TEST_F(HeadlessFrontend, DrawsOnTheCpuAtCanvasSize) {
    EXPECT_TRUE(frontend->Headless());
    EXPECT_TRUE(frontend->Software());
    EXPECT_NE(frontend->CpuBackend(), nullptr);
    EXPECT_EQ(&frontend->Renderer(), frontend->CpuBackend());
    EXPECT_EQ(frontend->CanvasSize(), (eng::Vec2{720, 1280}));
    EXPECT_FLOAT_EQ(frontend->Fonts().RasterScale(), 1.0f);
}

TEST_F(HeadlessFrontend, ScreenshotIsACanvasSizedPngOfTheFrameWithItsText) {
    auto text = frontend->Fonts().Rasterize("Qirova", 48, true);
    frontend->BeginFrame(kClear);
    Quad(frontend->Renderer(), nullptr, {100, 100, 200, 200}, kRed);
    // The text may be null when no font is found. It is checked only near the end, so that the
    // picture checks run even then.
    if (text)
        Quad(frontend->Renderer(), text.get(), {100, 800, float(text->Width()), float(text->Height())},
             {255, 200, 0, 255});
    frontend->EndFrame();

    auto path =
        std::filesystem::temp_directory_path() / ("qirova_sdl_shot_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(frontend->SaveScreenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed before the content is checked, so a failed assertion further down leaves no file
    // behind. The process id in the name keeps test runs at the same time apart.
    std::filesystem::remove(path);
    auto shot = SdlImageCodec().Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), 720);
    ASSERT_EQ(shot->Height(), 1280);
    EXPECT_TRUE(Near(shot->GetPixel(50, 50), kClear));
    EXPECT_TRUE(Near(shot->GetPixel(200, 200), kRed));
    EXPECT_EQ(shot->GetPixel(200, 200).a, 255);

    ASSERT_TRUE(text) << "DejaVu Sans Bold is not installed";
    int tinted = 0, other = 0;
    for (int y = 800; y < 800 + text->Height(); ++y)
        for (int x = 100; x < 100 + text->Width(); ++x) {
            eng::Color c = shot->GetPixel(x, y);
            // Glyph edges blend the tint over the clear colour, which takes blue from 60 down
            // towards 0. Full tint is therefore counted on its own, while a blue above 68 would
            // mean that the tint was not applied.
            if (Near(c, {255, 200, 0, 255}, 8)) ++tinted;
            if (c.b > kClear.b + 8) ++other;  // the tint has no blue: nothing may be bluer than the clear
        }
    EXPECT_GT(tinted, 200);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(Near(shot->GetPixel(100 + text->Width() + 20, 820), kClear));
}

TEST_F(HeadlessFrontend, ScreenshotToAnUnwritablePathFailsWithALogLine) {
    frontend->BeginFrame(kClear);
    frontend->EndFrame();
    EXPECT_FALSE(frontend->SaveScreenshot("/nonexistent-dir/shot.png"));
    // The message has to name the path, and one failure makes one line.
    EXPECT_EQ(logs.Count("/nonexistent-dir/shot.png"), 1u);
}

}  // namespace

// Big stretched or quarter-turned pictures are resampled once and reused; the result must match
// the general triangle path and follow changes of the picture.
TEST(CpuBackend, BigStretchedAndTurnedPicturesMatchTheTrianglePathAndFollowChanges) {
    sdltest::LogRecorder logs;
    Backend baked(Kind::Cpu, 400, 400, logs);
    Backend plain(Kind::Cpu, 400, 400, logs);
    auto tex = std::make_shared<eng::Texture>(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tex->SetPixel(x, y, (x < 8) == (y < 8) ? kRed : kGreen);
    // A second texture object with the same pixels, so that a copy kept for the first cannot serve
    // the second. Both have to be changed alike later on.
    auto tex2 = std::make_shared<eng::Texture>(16, 16, tex->Pixels());
    // a quarter turn: the top-left corner of the quad shows the picture's top-right texel
    eng::Vertex v[4] = {{{20, 20}, eng::Color::White(), {1, 0}},
                        {{220, 20}, eng::Color::White(), {1, 1}},
                        {{220, 220}, eng::Color::White(), {0, 1}},
                        {{20, 220}, eng::Color::White(), {0, 0}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    const int tri1[3] = {0, 1, 2}, tri2[3] = {0, 2, 3};
    eng::Color cornerBefore;
    // frames 0 and 2 see the picture for the first time (drawn directly), 1 and 3 use the copy;
    // the picture changes after frame 1
    for (int frame = 0; frame < 4; ++frame) {
        baked.Begin(kClear);
        baked.R().DrawTriangles(tex.get(), v, 4, quad, 6);
        plain.Begin(kClear);
        // Sending the halves in separate calls keeps the quad from being recognised as a
        // rectangle. End is not called in this loop, which is fine for the CPU kind because its
        // End has nothing to flush.
        plain.R().DrawTriangles(tex2.get(), v, 4, tri1, 3);  // two loose triangles: the general path
        plain.R().DrawTriangles(tex2.get(), v, 4, tri2, 3);
        for (int y = 25; y < 216; y += 7)
            for (int x = 25; x < 216; x += 7)
                ASSERT_TRUE(Near(baked.At(x, y), plain.At(x, y), 8))
                    << "frame " << frame << " at " << x << "," << y;
        if (frame == 1) {
            // At 200 pixels for 16 texels, one texel covers 12.5 pixels. Pixel (40, 40) is in the
            // second texel from the corner along both sides, which is green as well. Pixel (22,
            // 22) lies within the corner texel, the one changed below, so it is the place to look
            // for the new colour.
            EXPECT_TRUE(Near(baked.At(40, 40), kGreen));  // top-left shows texel (15, 0): green
            cornerBefore = baked.At(22, 22);
            tex->SetPixel(15, 0, kBlue);
            tex2->SetPixel(15, 0, kBlue);
        }
        if (frame == 3) EXPECT_FALSE(Near(baked.At(22, 22), cornerBefore, 20));  // the changed texel shows
    }
    // Frames 1 and 3 count. Had the change after frame 1 gone unnoticed, frame 2 would have used
    // the old copy and the total would be 3.
    EXPECT_EQ(baked.cpu->GetStats().rects, 2u);  // the copies were used
}
