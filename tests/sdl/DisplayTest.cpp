// A window asked for where there is no display: the front end refuses and leaves the one line
// to its caller, instead of drawing in a window nobody sees.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "platform/sdl/SdlFrontend.h"

using namespace platform::sdl;

namespace {

// The video driver SDL is told to use, as the hint alone (what it falls back to by itself) or
// also named in SDL_VIDEODRIVER (what a user asked for); the previous choice comes back after.
class VideoDriver {
public:
    VideoDriver(const char* driver, bool named) {
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) previous = v;
        if (named)
            setenv("SDL_VIDEODRIVER", driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    ~VideoDriver() {
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, previous.c_str());
    }

private:
    std::string previous = "dummy";
};

std::unique_ptr<SdlFrontend> OpenWindow(sdltest::LogRecorder& logs, bool& noDisplay) {
    FrontendOptions o;
    o.vsync = false;
    o.log = logs.Sink();
    return SdlFrontend::Create(o, &noDisplay);
}

TEST(NoDisplay, AWindowThatNobodyWouldSeeIsRefusedWithoutALogLine) {
    for (const char* driver : {"offscreen", "dummy"}) {
        SCOPED_TRACE(driver);
        VideoDriver fallback(driver, false);
        sdltest::LogRecorder logs;
        bool noDisplay = false;
        EXPECT_EQ(OpenWindow(logs, noDisplay), nullptr);
        EXPECT_TRUE(noDisplay);
        EXPECT_TRUE(logs.lines->empty()) << logs.lines->front();
    }
}

TEST(NoDisplay, ADriverNamedInTheEnvironmentIsUsedAsAsked) {
    VideoDriver asked("dummy", true);
    sdltest::LogRecorder logs;
    bool noDisplay = true;
    auto f = OpenWindow(logs, noDisplay);
    ASSERT_NE(f, nullptr) << (logs.lines->empty() ? "" : logs.lines->back());
    EXPECT_FALSE(noDisplay);
}

TEST(NoDisplay, HeadlessNeedsNoDisplay) {
    VideoDriver fallback("offscreen", false);
    sdltest::LogRecorder logs;
    FrontendOptions o;
    o.headless = true;
    o.log = logs.Sink();
    bool noDisplay = true;
    auto f = SdlFrontend::Create(o, &noDisplay);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(noDisplay);
    EXPECT_EQ(f->RefreshRate(), 0);
}

}  // namespace
