// The front end with a real window (run under Xvfb): the canvas is letterboxed, the frame is
// drawn at the window's resolution, and a screenshot always has canvas size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "platform/sdl/SdlFrontend.h"

using namespace platform::sdl;
using sdltest::Near;
using sdltest::Quad;

namespace {

constexpr eng::Color kClear{20, 30, 60, 255};
constexpr eng::Color kRed{230, 20, 20, 255};

bool HaveDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

std::unique_ptr<SdlFrontend> Open(bool forceSoftware, int w, int h, sdltest::LogRecorder& logs) {
    FrontendOptions o;
    o.forceSoftware = forceSoftware;
    o.cpuOverSoftwareGl = false;  // the GPU cases test the GPU path, also on a software driver
    o.windowWidth = w;
    o.windowHeight = h;
    o.vsync = false;
    o.log = logs.Sink();
    return SdlFrontend::Create(o);
}

// Lets the window system apply a size change.
void Settle(SdlFrontend& f) {
    std::vector<eng::InputEvent> ignored;
    for (int i = 0; i < 20; ++i) {
        f.PollEvents(ignored);
        SDL_Delay(10);
    }
}

sdltest::Image Shot(SdlFrontend& f) {
    sdltest::Image img;
    img.width = 720;
    img.height = 1280;
    EXPECT_TRUE(f.ReadCanvas(img.rgba));
    EXPECT_EQ(img.rgba.size(), size_t(720 * 1280 * 4));
    return img;
}

void DrawScene(SdlFrontend& f) {
    f.BeginFrame(kClear);
    Quad(f.Renderer(), nullptr, {100, 100, 200, 200}, kRed);
    auto text = f.Fonts().Rasterize("Qirova", 40, true);
    if (text) {
        float s = f.Fonts().RasterScale();
        Quad(f.Renderer(), text.get(), {100, 900, text->Width() / s, text->Height() / s});
    }
}

class Window : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    }
    sdltest::LogRecorder logs;
};

INSTANTIATE_TEST_SUITE_P(Renderers, Window, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Cpu" : "Gpu"; });

TEST(SoftwareGl, DriverNamesThatRasteriseOnTheCpu) {
    struct Case {
        const char* name;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"GDI Generic Software Rasterizer", true},
        {"Google SwiftShader", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSoftwareGlRenderer(c.name), c.software) << c.name;
}

// On a software OpenGL driver (as on a virtual display) the window draws with the CPU back end.
TEST(SoftwareGl, TheWindowDrawsOnTheCpuThere) {
    if (!HaveDisplay()) GTEST_SKIP() << "no display (run under xvfb-run)";
    sdltest::LogRecorder logs;
    FrontendOptions o;
    o.vsync = false;
    o.log = logs.Sink();
    auto f = SdlFrontend::Create(o);
    ASSERT_TRUE(f) << (logs.lines->empty() ? "" : logs.lines->back());
    if (logs.Count("draws in software") == 0) {
        if (!f->Software()) GTEST_SKIP() << "a hardware OpenGL driver here: " << f->RendererName();
        GTEST_SKIP() << "no OpenGL renderer here: " << f->RendererName();
    }
    EXPECT_TRUE(f->Software());
    EXPECT_EQ(f->RendererName().rfind("cpu on ", 0), 0u) << f->RendererName();
}

TEST_P(Window, ScreenshotHasCanvasSizeAtEveryWindowSize) {
    auto f = Open(GetParam(), 450, 800, logs);
    ASSERT_TRUE(f) << (logs.lines->empty() ? "" : logs.lines->back());
    if (!GetParam() && f->Software()) GTEST_SKIP() << "no GPU renderer here: " << f->RendererName();
    EXPECT_EQ(f->Software(), GetParam());

    struct Size {
        int w, h;
    } sizes[] = {{450, 800}, {1280, 720}, {1440, 2560}};
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SDL_Window* window = SDL_GetWindowFromID(1);
        ASSERT_NE(window, nullptr);
        SDL_SetWindowSize(window, w, h);
        Settle(*f);
        DrawScene(*f);
        auto img = Shot(*f);
        f->EndFrame();
        EXPECT_TRUE(Near(img.At(50, 50), kClear));
        EXPECT_TRUE(Near(img.At(200, 200), kRed, 10));
        EXPECT_TRUE(Near(img.At(320, 200), kClear, 10));
        // The frame survives presenting: a screenshot after EndFrame shows the same.
        EXPECT_TRUE(Near(Shot(*f).At(200, 200), kRed, 10));

        const Letterbox& box = f->View().box;
        int ow = int(f->View().outputPixels.x), oh = int(f->View().outputPixels.y);
        auto expected = FitCanvas(ow, oh, {720, 1280});
        EXPECT_EQ(box.x, expected.x);
        EXPECT_EQ(box.w, expected.w);
        if (!GetParam()) {
            EXPECT_FLOAT_EQ(f->FrameScale(), FrameScaleFor(box.scale));
            EXPECT_FLOAT_EQ(f->Fonts().RasterScale(), f->FrameScale());
        }
        // A click on the canvas' centre arrives at the canvas' centre.
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(f->View().windowPoints.x / 2);
        e.button.y = int(f->View().windowPoints.y / 2);
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        std::vector<eng::InputEvent> input;
        f->PollEvents(input);
        ASSERT_FALSE(input.empty());
        EXPECT_NEAR(input[0].position.x, 360, 3);
        EXPECT_NEAR(input[0].position.y, 640, 3);
    }
}

TEST_P(Window, ALostOrResizedFrameAsksForTheNextOne) {
    auto f = Open(GetParam(), 450, 800, logs);
    ASSERT_TRUE(f) << (logs.lines->empty() ? "" : logs.lines->back());
    EXPECT_TRUE(f->TakeRedraw());  // nothing is on screen yet
    Settle(*f);
    f->TakeRedraw();
    Settle(*f);
    EXPECT_FALSE(f->TakeRedraw());  // a window left alone keeps its frame
    EXPECT_GE(f->RefreshRate(), 0);

    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    SDL_SetWindowSize(window, 1440, 2560);
    Settle(*f);
    EXPECT_TRUE(f->TakeRedraw());
    EXPECT_FALSE(f->TakeRedraw());
    if (!f->Software()) {
        // the frame's resolution is known before the next frame is drawn, so its text is made
        // for it
        EXPECT_FLOAT_EQ(f->FrameScale(), FrameScaleFor(f->View().box.scale));
        EXPECT_FLOAT_EQ(f->Fonts().RasterScale(), f->FrameScale());
    }

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(window);
    SDL_PushEvent(&e);
    std::vector<eng::InputEvent> input;
    f->PollEvents(input);
    EXPECT_TRUE(f->TakeRedraw());
    EXPECT_FALSE(f->TakeRedraw());
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    SDL_Quit();  // lets SDL shut its D-Bus connection down
    return rc;
}
