/*
 * Runs one frame at a time: Step gathers input, picks the scene's renderer and advances the scene,
 * while BeginDraw and EndDraw, as its draw pass, record the drawing commands and replay them when
 * needed. They share two lists, current being recorded and shown from the last drawn frame.
 * EndDraw begins and fills the screen's frame; Step ends it once the scene's frame is over.
 */
#include "app/FrameLoop.h"

#include <algorithm>

namespace qirova {

FrameLoop::FrameLoop(eng::Scene& scene_, FrameScreen& screen_, eng::Clock& clock_, FrameWait wait_,
                     FrameLoopOptions options_)
    : scene(scene_),
      screen(screen_),
      clock(clock_),
      wait(std::move(wait_)),
      options(options_),
      pacer(options_.frameRate) {
    scene.SetDrawPass(this);
}

FrameLoop::~FrameLoop() {
    scene.SetDrawPass(nullptr);
    if (scene.GetRenderer() == &current) scene.SetRenderer(nullptr);
}

bool FrameLoop::Step(Draw draw) {
    const double start = clock.NowSeconds();
    events.clear();
    bool redraw = false;
    if (!screen.PollEvents(events, redraw)) return false;
    if (redraw) redrawDue = true;
    for (const auto& e : events) scene.QueueInput(e);

    double dt = options.fixedStep;
    // The first frame advances by 0, having no earlier start; later, a 2.5 s stall counts as 0.1 s
    // by default.
    if (dt <= 0) dt = started ? std::clamp(start - lastStart, 0.0, options.maxStep) : 0.0;
    started = true;
    lastStart = start;

    mode = draw;
    shownThisStep = false;
    scene.SetRenderer(draw == Draw::No ? nullptr : &current);
    scene.Frame(dt);
    if (shownThisStep) {
        screen.EndFrame();
        ++presented;
    }
    ++frames;

    // the network is serviced while waiting, so an answer is handled the moment it arrives
    for (double left = pacer.WaitAfter(start, clock.NowSeconds()); left > 0;
         left = pacer.WaitAfter(start, clock.NowSeconds()))
        wait(left);
    return true;
}

void FrameLoop::BeginDraw() {
    current.Clear();
    drawing = true;
}

void FrameLoop::EndDraw() {
    if (!drawing) return;
    drawing = false;
    bool changed = mode == Draw::Always || redrawDue || !options.skipUnchanged || !current.SameAs(shown);
    if (changed) {
        // replayed here, before the frame's destroys: every texture drawn is still alive
        screen.BeginFrame();
        current.Replay(screen.Renderer());
        shownThisStep = true;
        redrawDue = false;
    }
    // After a skipped frame the two lists are equal, so the swap changes nothing that matters.
    shown.Swap(current);
}

}  // namespace qirova
