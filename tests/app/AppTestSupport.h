#pragma once
// A whole app scene on a real front end (headless or windowed), for screen-level tests.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppScene.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"

namespace qirova::testing {

struct AppUnderTest {
    // Headless when window is false; otherwise a resizable window of the given size.
    explicit AppUnderTest(bool window = false, int windowWidth = 450, int windowHeight = 800);
    ~AppUnderTest();

    bool Ready() const { return frontend && scene; }
    eng::Scene& Scene() { return scene->GetScene(); }
    UIManager& Registry() { return scene->Registry(); }
    // Advances virtual time in 60 Hz frames (not drawn).
    void Run(double seconds);
    // Draws one frame and reads the canvas (720x1280 RGBA).
    std::vector<uint8_t> Capture();
    // Hides every screen under the screen root.
    void HideAllScreens();

    platform::AppSettings settings;
    platform::PreferenceStore prefs;  // in memory
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<AppScene> scene;
};

// Problems of the shown part of a subtree: texts that do not fit their rectangle and drawn
// elements that leave the canvas (outside clipped lists). Empty when the layout is sound.
std::vector<std::string> LayoutProblems(const eng::Node& subtree, eng::Vec2 canvas);

// How a registered screen is opened for a layout check, by registry slot name.
struct ScreenCase {
    std::string slot;
    std::string variant;
    std::function<void(AppUnderTest&)> open;
    double settleSeconds = 4.0;  // time run before the checks: past every opening animation
};
const std::vector<ScreenCase>& ScreenCases();
inline void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.slot << " / " << c.variant;
}

}  // namespace qirova::testing
