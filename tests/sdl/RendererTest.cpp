// The drawing back end on the headless front end: what reaches the canvas, texture uploads and
// their lifetime, clipping, and the batching that must not change the picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "TestSupport.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/sdl/SdlRenderer.h"

using namespace platform::sdl;
using sdltest::Near;
using sdltest::Quad;

namespace {

constexpr eng::Color kClear{20, 30, 60, 255};
constexpr eng::Color kRed{230, 20, 20, 255};
constexpr eng::Color kGreen{20, 200, 40, 255};
constexpr eng::Color kBlue{30, 60, 220, 255};

class HeadlessFrontend : public ::testing::Test {
protected:
    void SetUp() override {
        FrontendOptions o;
        o.headless = true;
        o.log = logs.Sink();
        frontend = SdlFrontend::Create(o);
        ASSERT_TRUE(frontend) << (logs.lines->empty() ? "" : logs.lines->back());
    }
    sdltest::Image Read() {
        sdltest::Image img;
        img.width = 720;
        img.height = 1280;
        EXPECT_TRUE(frontend->ReadCanvas(img.rgba));
        return img;
    }
    eng::Renderer& R() { return frontend->Renderer(); }

    sdltest::LogRecorder logs;
    std::unique_ptr<SdlFrontend> frontend;
};

TEST_F(HeadlessFrontend, IsASoftwareCanvasOfCanvasSize) {
    EXPECT_TRUE(frontend->Headless());
    EXPECT_TRUE(frontend->Software());
    EXPECT_EQ(frontend->CanvasSize(), (eng::Vec2{720, 1280}));
    EXPECT_FLOAT_EQ(frontend->Fonts().RasterScale(), 1.0f);
}

TEST_F(HeadlessFrontend, ScreenshotShowsFlatTexturedGradientAndTextAtTheirPlaces) {
    auto quadrants = std::make_shared<eng::Texture>(2, 2);
    quadrants->SetPixel(0, 0, kRed);
    quadrants->SetPixel(1, 0, kGreen);
    quadrants->SetPixel(0, 1, kBlue);
    quadrants->SetPixel(1, 1, eng::Color::White());
    auto text = frontend->Fonts().Rasterize("Qirova", 48, true);

    frontend->BeginFrame(kClear);
    Quad(R(), nullptr, {100, 100, 200, 200}, kRed);
    Quad(R(), quadrants.get(), {400, 100, 200, 200});
    Quad(R(), nullptr, {100, 500, 520, 100}, eng::Color::Black(), eng::Color::White(), eng::Color::White(),
         eng::Color::Black());
    if (text)
        Quad(R(), text.get(), {100, 800, float(text->Width()), float(text->Height())}, {255, 200, 0, 255});
    frontend->EndFrame();

    auto path =
        std::filesystem::temp_directory_path() / ("qirova_sdl_shot_" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(frontend->SaveScreenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    SdlImageCodec codec;
    auto shot = codec.Decode(bytes.data(), bytes.size());
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->Width(), 720);
    ASSERT_EQ(shot->Height(), 1280);

    EXPECT_TRUE(Near(shot->GetPixel(50, 50), kClear));
    EXPECT_TRUE(Near(shot->GetPixel(200, 200), kRed));
    EXPECT_TRUE(Near(shot->GetPixel(299, 299), kRed));
    EXPECT_TRUE(Near(shot->GetPixel(301, 301), kClear));
    // Texel centres of the 2x2 picture stretched to 200x200.
    EXPECT_TRUE(Near(shot->GetPixel(450, 150), kRed, 10));
    EXPECT_TRUE(Near(shot->GetPixel(550, 150), kGreen, 10));
    EXPECT_TRUE(Near(shot->GetPixel(450, 250), kBlue, 10));
    EXPECT_TRUE(Near(shot->GetPixel(550, 250), eng::Color::White(), 10));
    // Horizontal gradient from black to white.
    EXPECT_TRUE(Near(shot->GetPixel(105, 550), {5, 5, 5, 255}, 12));
    EXPECT_TRUE(Near(shot->GetPixel(360, 550), {128, 128, 128, 255}, 12));
    EXPECT_TRUE(Near(shot->GetPixel(615, 550), {250, 250, 250, 255}, 12));

    ASSERT_TRUE(text) << "DejaVu Sans Bold is not installed";
    int tinted = 0, other = 0;
    for (int y = 800; y < 800 + text->Height(); ++y)
        for (int x = 100; x < 100 + text->Width(); ++x) {
            eng::Color c = shot->GetPixel(x, y);
            if (Near(c, {255, 200, 0, 255}, 8)) ++tinted;
            if (c.b > kClear.b + 8) ++other;  // the tint has no blue: nothing may be bluer than the clear
        }
    EXPECT_GT(tinted, 200);
    EXPECT_EQ(other, 0);
    EXPECT_TRUE(Near(shot->GetPixel(100 + text->Width() + 20, 820), kClear));
}

TEST_F(HeadlessFrontend, ChangedPixelsAreUploadedAgainAndOnlyThen) {
    auto t = sdltest::Solid(1, 1, kRed);
    frontend->BeginFrame(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    frontend->EndFrame();
    EXPECT_TRUE(Near(Read().At(50, 50), kRed));

    frontend->BeginFrame(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    frontend->EndFrame();
    EXPECT_EQ(frontend->Backend().GetStats().uploads, 1u);

    t->MutablePixels()[1] = 200;  // red -> (230, 200, 20)
    frontend->BeginFrame(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    frontend->EndFrame();
    EXPECT_TRUE(Near(Read().At(50, 50), {230, 200, 20, 255}));

    t->SetPixel(0, 0, kGreen);
    frontend->BeginFrame(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    frontend->EndFrame();
    EXPECT_TRUE(Near(Read().At(50, 50), kGreen));
    EXPECT_EQ(frontend->Backend().GetStats().uploads, 3u);
}

TEST_F(HeadlessFrontend, PixelsChangedWithinAFrameDoNotRepaintEarlierDraws) {
    auto t = sdltest::Solid(1, 1, kRed);
    frontend->BeginFrame(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    t->SetPixel(0, 0, kBlue);
    Quad(R(), t.get(), {200, 0, 100, 100});
    frontend->EndFrame();
    auto img = Read();
    EXPECT_TRUE(Near(img.At(50, 50), kRed));
    EXPECT_TRUE(Near(img.At(250, 50), kBlue));
}

TEST_F(HeadlessFrontend, BlendingFollowsTheTexturesCurrentAlphaAndTheVertexAlpha) {
    auto t = sdltest::Solid(1, 1, kRed);  // opaque at first
    frontend->BeginFrame(kGreen);
    Quad(R(), t.get(), {0, 0, 100, 100});
    frontend->EndFrame();
    EXPECT_TRUE(Near(Read().At(50, 50), kRed));

    t->SetPixel(0, 0, kRed.WithAlpha(0));  // now fully transparent: the background must show
    frontend->BeginFrame(kGreen);
    Quad(R(), t.get(), {0, 0, 100, 100});
    frontend->EndFrame();
    EXPECT_TRUE(Near(Read().At(50, 50), kGreen));

    auto opaque = sdltest::Solid(1, 1, kRed);
    frontend->BeginFrame(kGreen);
    Quad(R(), opaque.get(), {0, 0, 100, 100}, eng::Color(255, 255, 255, 128));
    Quad(R(), nullptr, {200, 0, 100, 100}, kBlue.WithAlpha(128));
    frontend->EndFrame();
    auto img = Read();
    EXPECT_TRUE(Near(img.At(50, 50), {125, 110, 30, 255}, 8));
    EXPECT_TRUE(Near(img.At(250, 50), {25, 130, 130, 255}, 8));
}

TEST_F(HeadlessFrontend, BatchingKeepsDrawOrderAndMergesRunsOfOneTexture) {
    auto red = sdltest::Solid(1, 1, kRed);
    frontend->BeginFrame(kClear);
    auto before = frontend->Backend().GetStats().submits;
    Quad(R(), red.get(), {0, 0, 400, 400});
    Quad(R(), nullptr, {100, 100, 200, 200}, kBlue);
    Quad(R(), red.get(), {150, 150, 100, 100});
    frontend->EndFrame();
    EXPECT_EQ(frontend->Backend().GetStats().submits - before, 3u);
    auto img = Read();
    EXPECT_TRUE(Near(img.At(50, 50), kRed));
    EXPECT_TRUE(Near(img.At(120, 120), kBlue));
    EXPECT_TRUE(Near(img.At(200, 200), kRed));

    frontend->BeginFrame(kClear);
    before = frontend->Backend().GetStats().submits;
    for (int i = 0; i < 10; ++i) Quad(R(), red.get(), {float(i * 60), 600, 50, 50});
    frontend->EndFrame();
    EXPECT_EQ(frontend->Backend().GetStats().submits - before, 1u);
    img = Read();
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(Near(img.At(i * 60 + 25, 625), kRed)) << i;
    EXPECT_TRUE(Near(img.At(55, 625), kClear));
}

TEST_F(HeadlessFrontend, ClipLimitsDrawingAndAnEmptyClipDrawsNothing) {
    frontend->BeginFrame(kClear);
    R().SetClip(eng::Rect{200, 200, 100, 100});
    Quad(R(), nullptr, {0, 0, 720, 1280}, kGreen);
    R().SetClip(std::nullopt);
    Quad(R(), nullptr, {0, 1000, 720, 100}, kBlue);
    R().SetClip(eng::Rect{0, 0, 0, 0});
    Quad(R(), nullptr, {0, 0, 720, 1280}, kRed);
    R().SetClip(eng::Rect{400, 400, 100, -5});
    Quad(R(), nullptr, {0, 0, 720, 1280}, kRed);
    frontend->EndFrame();
    auto img = Read();
    EXPECT_TRUE(Near(img.At(250, 250), kGreen));
    EXPECT_TRUE(Near(img.At(201, 299), kGreen));
    EXPECT_TRUE(Near(img.At(150, 150), kClear));
    EXPECT_TRUE(Near(img.At(350, 350), kClear));
    EXPECT_TRUE(Near(img.At(450, 450), kClear));
    EXPECT_TRUE(Near(img.At(360, 1050), kBlue));
}

TEST_F(HeadlessFrontend, EachFrameStartsWithoutTheLastFramesClip) {
    frontend->BeginFrame(kClear);
    R().SetClip(eng::Rect{0, 0, 10, 10});
    frontend->EndFrame();
    frontend->BeginFrame(kClear);
    Quad(R(), nullptr, {0, 0, 720, 1280}, kGreen);
    frontend->EndFrame();
    EXPECT_TRUE(Near(Read().At(360, 640), kGreen));
}

TEST_F(HeadlessFrontend, BadIndicesAreSkippedWithOneLogLine) {
    eng::Vertex v[3] = {{{0, 0}, kRed, {}}, {{100, 0}, kRed, {}}, {{0, 100}, kRed, {}}};
    const int bad[3] = {0, 1, 3};
    const int negative[3] = {0, -1, 2};
    frontend->BeginFrame(kClear);
    R().DrawTriangles(nullptr, v, 3, bad, 3);
    R().DrawTriangles(nullptr, v, 3, negative, 3);
    R().DrawTriangles(nullptr, v, 0, bad, 3);
    frontend->EndFrame();
    EXPECT_TRUE(Near(Read().At(10, 10), kClear));
    EXPECT_EQ(logs.Count("index out of range"), 1u);
}

TEST_F(HeadlessFrontend, ATextureDestroyedBeforeItsBatchIsSubmittedIsStillDrawn) {
    auto t = sdltest::Solid(4, 4, kRed);
    frontend->BeginFrame(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    EXPECT_EQ(frontend->Backend().TextureCount(), 1u);
    t.reset();
    EXPECT_EQ(frontend->Backend().TextureCount(), 0u);
    Quad(R(), nullptr, {200, 0, 100, 100}, kBlue);
    frontend->EndFrame();
    auto img = Read();
    EXPECT_TRUE(Near(img.At(50, 50), kRed));
    EXPECT_TRUE(Near(img.At(250, 50), kBlue));
}

TEST_F(HeadlessFrontend, TexturesOutlivingTheFrontendAreReleasedSafely) {
    auto t = sdltest::Solid(8, 8, kRed);
    frontend->BeginFrame(kClear);
    Quad(R(), t.get(), {0, 0, 100, 100});
    frontend->EndFrame();
    EXPECT_NE(t->owner, nullptr);
    EXPECT_NE(t->rendererHandle, 0u);
    frontend.reset();
    EXPECT_EQ(t->owner, nullptr);
    EXPECT_EQ(t->rendererHandle, 0u);
    t.reset();  // must not reach the destroyed renderer
}

// Two renderers on plain surfaces, the second one at twice the resolution of its canvas.
class SurfaceRenderers : public ::testing::Test {
protected:
    void SetUp() override {
        a = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        b = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        ra = SDL_CreateSoftwareRenderer(a);
        rb = SDL_CreateSoftwareRenderer(b);
        ASSERT_TRUE(ra && rb);
        SDL_RenderSetScale(rb, 2, 2);
        backA = std::make_unique<SdlRenderer>(ra, logs.Sink());
        backB = std::make_unique<SdlRenderer>(rb, logs.Sink());
    }
    void TearDown() override {
        backA.reset();
        backB.reset();
        if (ra) SDL_DestroyRenderer(ra);
        if (rb) SDL_DestroyRenderer(rb);
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
    static void Clear(SDL_Renderer* r) {
        SDL_SetRenderDrawColor(r, kClear.r, kClear.g, kClear.b, 255);
        SDL_RenderClear(r);
    }
    static eng::Color At(SDL_Renderer* r, SDL_Surface* s, int x, int y) {
        SDL_RenderFlush(r);
        uint32_t p = static_cast<const uint32_t*>(s->pixels)[size_t(y) * (s->pitch / 4) + x];
        return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255};
    }

    sdltest::LogRecorder logs;
    SDL_Surface *a = nullptr, *b = nullptr;
    SDL_Renderer *ra = nullptr, *rb = nullptr;
    std::unique_ptr<SdlRenderer> backA, backB;
};

TEST_F(SurfaceRenderers, ATextureMovesToTheRendererThatDrawsIt) {
    auto t = sdltest::Solid(2, 2, kGreen);
    Clear(ra);
    backA->BeginFrame();
    Quad(*backA, t.get(), {0, 0, 50, 50});
    backA->Flush();
    EXPECT_EQ(t->owner, backA.get());

    Clear(rb);
    backB->BeginFrame();
    Quad(*backB, t.get(), {0, 0, 50, 50});
    backB->Flush();
    EXPECT_EQ(t->owner, backB.get());
    EXPECT_EQ(backA->TextureCount(), 0u);
    EXPECT_EQ(backB->TextureCount(), 1u);
    EXPECT_TRUE(Near(At(ra, a, 25, 25), kGreen));
    EXPECT_TRUE(Near(At(rb, b, 90, 90), kGreen));  // canvas (45, 45) at scale 2

    backB.reset();
    EXPECT_EQ(t->owner, nullptr);
    Quad(*backA, t.get(), {50, 50, 50, 50});
    backA->Flush();
    EXPECT_EQ(t->owner, backA.get());
    EXPECT_TRUE(Near(At(ra, a, 75, 75), kGreen));
}

TEST_F(SurfaceRenderers, ClipIsInCanvasUnitsUnderAScaledTarget) {
    Clear(rb);
    backB->BeginFrame();
    backB->SetClip(eng::Rect{10, 10, 20, 20});  // pixels 20..60
    Quad(*backB, nullptr, {0, 0, 100, 100}, kRed);
    backB->Flush();
    EXPECT_TRUE(Near(At(rb, b, 22, 22), kRed));
    EXPECT_TRUE(Near(At(rb, b, 58, 58), kRed));
    EXPECT_TRUE(Near(At(rb, b, 15, 15), kClear));
    EXPECT_TRUE(Near(At(rb, b, 65, 65), kClear));
}

TEST_F(SurfaceRenderers, InvalidatedTexturesAreUploadedAgainOnNextUse) {
    auto t = sdltest::Solid(1, 1, kBlue);
    Clear(ra);
    backA->BeginFrame();
    Quad(*backA, t.get(), {0, 0, 50, 50});
    backA->Flush();
    backA->InvalidateAll();
    Clear(ra);
    backA->BeginFrame();
    Quad(*backA, t.get(), {0, 0, 50, 50});
    backA->Flush();
    EXPECT_EQ(backA->GetStats().uploads, 2u);
    EXPECT_TRUE(Near(At(ra, a, 25, 25), kBlue));
}

}  // namespace
