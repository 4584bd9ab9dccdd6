#pragma once
// A whole app scene on a real front end (headless or windowed), for screen-level tests.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/net/FakeConnection.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"

namespace qirova::testing {

// The operating-system services, recorded instead of performed.
struct RecordingShell : platform::SystemShell {
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    void ShareText(const std::string& subject, const std::string& text) override {
        shared.push_back({subject, text});
    }
    bool SetClipboardText(const std::string& text) override {
        clipboard = text;
        return true;
    }
    std::string GetClipboardText() override { return clipboard; }
    std::vector<std::string> opened;
    std::vector<std::pair<std::string, std::string>> shared;  // subject, text
    std::string clipboard;
};

struct AppUnderTest {
    struct Options {
        bool window = false;  // headless when false; otherwise a resizable window of this size
        int windowWidth = 450;
        int windowHeight = 800;
        // Start the session on a fake connection (`fake`) instead of leaving it off.
        bool fakeServer = false;
        int server = platform::kServerDeveloper;  // the settings' server choice
    };
    explicit AppUnderTest(bool window = false, int windowWidth = 450, int windowHeight = 800)
        : AppUnderTest(Options{window, windowWidth, windowHeight, false}) {}
    explicit AppUnderTest(Options options);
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

    // With fakeServer: every namespace connects, and one frame runs.
    void ConnectServer();
    // The root socket of the fake connection (null without fakeServer or before the session starts).
    net::FakeSocket* Root();
    // Answers the oldest unanswered emit of `event` on the root socket with one envelope object;
    // false when none is waiting.
    bool Answer(const std::string& event, const nlohmann::ordered_json& envelope);

    platform::AppSettings settings;
    platform::PreferenceStore prefs;  // in memory
    RecordingShell shell;
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<AppScene> scene;
    net::FakeConnection* fake = nullptr;  // the session's current connection, with fakeServer
    int connectionsMade = 0;
};

// Problems of the shown part of a subtree: texts that do not fit their rectangle and drawn
// elements that leave the canvas (outside clipped lists). Empty when the layout is sound.
std::vector<std::string> LayoutProblems(const eng::Node& subtree, eng::Vec2 canvas);

// The screens as the gallery opens them; every registered screen must have an entry.
using ScreenCase = GalleryEntry;
inline const std::vector<ScreenCase>& ScreenCases() {
    return ScreenGallery();
}

}  // namespace qirova::testing

namespace qirova {
inline void PrintTo(const GalleryEntry& c, std::ostream* os) {
    *os << c.slot << " / " << c.variant;
}
}  // namespace qirova
