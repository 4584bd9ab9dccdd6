#pragma once
// Runs the steps of a drive file (`--drive FILE`) on the scene's clock, as a player would:
// taps go through the engine's input path at the centre of what they name, so hit-testing picks
// what is on top; text and keys arrive as keyboard input. Used by end-to-end tests and demos,
// headless or in a window.
//
// One step a line; blank lines and lines starting with '#' are skipped, and a word starting with
// '#' begins a comment. TARGET is a node's name (or the end of its path, "Panel/Ok") or the text
// of a label shown on it; quote it ("Room #5") to keep a '#', quotes or outer spaces.
//   wait S                  S seconds of the scene's clock
//   tap TARGET              taps the first shown, interactable node named TARGET or showing it
//   wait-for TARGET [S]     until a node named TARGET or showing it is shown (30 s at most)
//   expect TARGET           fails unless such a node is shown now
//   type TEXT               TEXT as keyboard text into the focused input field
//   key NAME                Return, Escape, BackSpace, Tab, Delete, Left, Right, Home, End, Back
//   screenshot FILE         the next frame drawn, as a PNG
//   dump FILE               the shown tree: names, labels, rectangles, one line per node, indented
//   quit                    ends the run (so does the end of the file)
//   repeat S ... end        the steps between run again and again: a round that ends before S
//                           seconds of the scene's clock have passed since the repeat began is
//                           followed by another (at least one round; a new round starts on the
//                           next frame); repeats do not nest
// A failing or malformed step ends the run with "line N: <step>: <why>".
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/InputEvent.h"
#include "engine/Math.h"

namespace eng {
class Node;
class Scene;
}  // namespace eng

namespace qirova {

struct DriveStep {
    enum class Kind { Wait, Tap, WaitFor, Expect, Type, Key, Screenshot, Dump, Quit, Repeat, End };
    Kind kind = Kind::Wait;
    int line = 0;        // in the file, from 1
    std::string source;  // the step as written, without its comment
    std::string arg;     // the target, text or file
    double seconds = 0;  // wait, the limit of wait-for, the length of a repeat
    size_t repeat = 0;   // end: the index of its repeat step
    eng::Key key = eng::Key::None;

    static constexpr double kWaitForSeconds = 30;
};

struct DriveScript {
    std::vector<DriveStep> steps;
    // "line N: <step>: <why>" for the first malformed line; empty when every line reads.
    std::string error;

    static DriveScript Parse(std::string_view text);
};

// How drive steps see the scene.
namespace drive {

// Active in the tree, not faded out by a canvas group, and not wholly outside the canvas or the
// masks above it.
bool IsShown(const eng::Node& node);
// The label text a node shows ("" when it shows none): its Text's, when that is visible.
std::string ShownLabel(const eng::Node& node);
// Whether a shown node is what a step names: its name, the end of its path, or its label.
bool Names(const eng::Node& node, std::string_view target);
// The first shown node (in tree order) that the target names, or null.
eng::Node* FindShown(eng::Node& root, std::string_view target);

struct TapChoice {
    eng::Node* control = nullptr;  // the interactable node tapped
    eng::Vec2 point;               // where, on the canvas
    bool reaches = false;          // a tap there lands on it (nothing on top)
    std::string why;               // when there is no control: why not
};
// The node a `tap TARGET` presses: among the shown nodes the target names, those whose nearest
// pointer control is interactable; the first a tap reaches, else the first. Refreshes the hit
// areas without drawing.
TapChoice ChooseTap(eng::Scene& scene, std::string_view target);

// The shown tree from `node`, one line per node: indent, name, label, rectangle and control state.
std::string Dump(const eng::Node& node);

}  // namespace drive

class Driver : public eng::Component {
public:
    explicit Driver(std::vector<DriveStep> steps) : steps(std::move(steps)) {}

    // The run is over: quit, the last step done, or a failure.
    bool Finished() const { return finished; }
    // 0 after quit or the last step, 3 after a failure.
    int ExitCode() const { return failure.empty() ? 0 : 3; }
    // "line N: <step>: <why>"; empty unless a step failed.
    const std::string& Failure() const { return failure; }
    // Rounds of the repeat begun so far (0 before it starts).
    int Rounds() const { return rounds; }

    // A screenshot step waits for the app to draw a frame and save it.
    std::optional<std::string> PendingScreenshot() const;
    void ScreenshotTaken(bool saved);

    // Notes for the debug log (a tap that lands on something else).
    std::function<void(const std::string&)> log;

protected:
    // After layout, so rectangles are this frame's; queued input arrives at the next frame.
    void LateUpdate() override;

private:
    enum class State { Ready, Waiting, InputSent, ShotWanted, ShotTaken };
    // Runs the current step once; true when it is done and the next may start this frame.
    bool Run(const DriveStep& step, double now);
    void Fail(const DriveStep& step, const std::string& why);
    void Next();

    std::vector<DriveStep> steps;
    size_t current = 0;
    State state = State::Ready;
    double until = 0;  // end of a wait, limit of a wait-for
    double repeatEnds = 0;
    int rounds = 0;
    bool shotSaved = false;
    bool finished = false;
    std::string failure;
};

}  // namespace qirova
