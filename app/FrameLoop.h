#pragma once
// The frame loop: input, one scene frame, the frame shown only when it differs from the one on
// screen, then a wait for the rest of the frame's time so that frames never come faster than the
// display can show them, whether or not the driver waits for vertical sync. The screen, the clock
// and the wait are handed in (the SDL front end, the steady clock and the network in the app;
// fakes in tests).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/Clock.h"
#include "engine/DrawList.h"
#include "engine/InputEvent.h"
#include "engine/Scene.h"

namespace qirova {

// Where frames are shown.
class FrameScreen {
public:
    virtual ~FrameScreen() = default;
    // Appends this frame's input; false once the user asked to quit. Sets redraw when the frame
    // on screen was lost or no longer fits (the window was exposed or resized).
    virtual bool PollEvents(std::vector<eng::InputEvent>& events, bool& redraw) = 0;
    virtual void BeginFrame() = 0;
    virtual eng::Renderer& Renderer() = 0;
    virtual void EndFrame() = 0;  // shows the frame
};

// Waits at most `seconds`; may come back earlier (a packet arrived and was handled).
using FrameWait = std::function<void(double seconds)>;

// The wait after each frame: the rest of the frame's period, nothing after a slow frame.
class FramePacer {
public:
    // Frames a second at most; 0 or less does not pace.
    explicit FramePacer(double frameRate) : period(frameRate > 0 ? 1.0 / frameRate : 0) {}
    // Seconds left to wait, at `now`, after a frame that began at `frameStart`.
    double WaitAfter(double frameStart, double now) const {
        double left = frameStart + period - now;
        return period > 0 && left > 0 ? left : 0;
    }

private:
    double period;
};

struct FrameLoopOptions {
    double frameRate = 60;      // frames a second at most; 0: as fast as they come
    double fixedStep = 0;       // > 0: each frame advances the scene this many seconds (virtual time)
    double maxStep = 0.1;       // the longest step of real time, after a stall
    bool skipUnchanged = true;  // an unchanged frame is neither rasterised nor shown
};

class FrameLoop final : eng::DrawPass {
public:
    enum class Draw {
        No,         // the scene runs without drawing (headless)
        IfChanged,  // drawn and shown when its commands differ from the frame on screen
        Always,     // drawn and shown (a screenshot)
    };

    // The scene draws on the loop's recorder from now on, until the loop goes.
    FrameLoop(eng::Scene& scene, FrameScreen& screen, eng::Clock& clock, FrameWait wait,
              FrameLoopOptions options);
    ~FrameLoop() override;
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // One frame and the wait after it. False, with nothing else done, once the user asked to quit.
    bool Step(Draw draw = Draw::IfChanged);
    // The next drawn frame is shown even when unchanged.
    void Redraw() { redrawDue = true; }

    uint64_t Frames() const { return frames; }
    uint64_t Presented() const { return presented; }

private:
    void BeginDraw() override;
    void EndDraw() override;

    eng::Scene& scene;
    FrameScreen& screen;
    eng::Clock& clock;
    FrameWait wait;
    FrameLoopOptions options;
    FramePacer pacer;
    eng::DrawList current, shown;
    std::vector<eng::InputEvent> events;
    Draw mode = Draw::IfChanged;
    bool redrawDue = true;  // nothing is on screen yet
    bool started = false;
    bool drawing = false;
    bool shownThisStep = false;
    double lastStart = 0;
    uint64_t frames = 0, presented = 0;
};

}  // namespace qirova
