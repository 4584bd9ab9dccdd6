/*
 * Turns the text of a drive file into steps and carries them out against a live scene, frame by
 * frame. DriveScript::Parse reads it line by line through Tokenize and ParseStep and stops at the
 * first bad line, leaving no steps. Driver::LateUpdate then calls Run on the current step, moving
 * on until one has to wait for time, input or a screenshot; `state` remembers what it waits for,
 * and Next resets it. Steps look at the scene through Walk, which prunes inactive and faded nodes
 * and narrows the clip at masks, so finding, tapping and dumping share one idea of what is shown.
 */
#include "app/Driver.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Pointer.h"
#include "engine/Scene.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace qirova {

// ---------------------------------------------------------------------------------------------
// Parsing

namespace {

// '\n' is left out because Parse has already cut the text at it; '\r' is in, so files with "\r\n"
// line ends read the same.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// For a quoted word, `begin` and `end` span the quotes while `text` holds the unescaped inside, so
// the two can differ in length.
struct Token {
    std::string text;
    bool quoted = false;
    size_t begin = 0, end = 0;  // in the line
};

// Splits a line into words; a quoted word keeps spaces and '#' (\" and \\ inside); a bare word
// starting with '#' begins a comment. `codeEnd` is where the comment (or the line) begins.
bool Tokenize(std::string_view line, std::vector<Token>& out, size_t& codeEnd, std::string& why) {
    size_t i = 0;
    codeEnd = line.size();
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        Token t;
        t.begin = i;
        // Tested only where a word starts, so `Room#5` stays one word while `Room #5` loses its
        // second half to the comment.
        if (line[i] == '#') {
            codeEnd = i;
            return true;
        }
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character is kept as it is, so "a\n" in quotes
                // gives a backslash and an n, not a line break.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) c = line[i++];
                t.text += c;
            }
            if (!closed) {
                why = "a quote is not closed";
                return false;
            }
            // Refuses `"Ok"x` rather than silently splitting it into two words.
            if (i < line.size() && !IsBlank(line[i])) {
                why = "a closing quote must end its word";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) t.text += line[i++];
        }
        t.end = i;
        out.push_back(std::move(t));
    }
    return true;
}

// The whole text must be a number: "5x" fails although from_chars reads the 5, and isfinite turns
// away "inf" and "nan", which from_chars accepts. `out` may have been overwritten even when this
// returns false.
bool ParseSeconds(std::string_view text, double& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(out) &&
           out >= 0;
}

// Words [from, to) as one text: a single quoted word, or bare words as the line spells them.
bool JoinWords(std::string_view line, const std::vector<Token>& words, size_t from, size_t to,
               std::string& out, std::string& why) {
    // False with `why` left untouched means there were no words; callers fill in their own message
    // when `why` is still empty.
    if (from >= to) return false;
    if (to - from == 1) {
        out = words[from].text;
        return true;
    }
    for (size_t k = from; k < to; ++k) {
        if (words[k].quoted) {
            why = "quote the whole text or none of it";
            return false;
        }
    }
    // Cutting from the line instead of joining the words keeps inner spacing: `type a  b` types
    // both spaces.
    out = std::string(line.substr(words[from].begin, words[to - 1].end - words[from].begin));
    return true;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct KeyName {
    const char* name;
    eng::Key key;
};
// Return and Enter give the same key. ParseStep lists these names in its error, so a new entry
// shows up there by itself.
constexpr KeyName kKeys[] = {
    {"Return", eng::Key::Enter}, {"Escape", eng::Key::Escape}, {"BackSpace", eng::Key::Backspace},
    {"Tab", eng::Key::Tab},      {"Delete", eng::Key::Delete}, {"Left", eng::Key::Left},
    {"Right", eng::Key::Right},  {"Home", eng::Key::Home},     {"End", eng::Key::End},
    {"Back", eng::Key::Back},    {"Enter", eng::Key::Enter},
};

std::optional<eng::Key> KeyNamed(std::string_view name) {
    for (const KeyName& k : kKeys)
        if (Lower(k.name) == Lower(name)) return k.key;
    return std::nullopt;
}

struct CommandName {
    const char* name;
    DriveStep::Kind kind;
};
// The names are repeated by hand in ParseStep's "unknown step" message; keep the two in step.
constexpr CommandName kCommands[] = {
    {"wait", DriveStep::Kind::Wait},
    {"tap", DriveStep::Kind::Tap},
    {"wait-for", DriveStep::Kind::WaitFor},
    {"expect", DriveStep::Kind::Expect},
    {"type", DriveStep::Kind::Type},
    {"key", DriveStep::Kind::Key},
    {"screenshot", DriveStep::Kind::Screenshot},
    {"dump", DriveStep::Kind::Dump},
    {"quit", DriveStep::Kind::Quit},
    {"repeat", DriveStep::Kind::Repeat},
    {"end", DriveStep::Kind::End},
};

// One line's step; `why` says what is wrong when it returns false.
bool ParseStep(std::string_view line, DriveStep& step, std::string& why) {
    std::vector<Token> words;
    size_t codeEnd = 0;
    if (!Tokenize(line, words, codeEnd, why)) return false;
    // Set before the command is looked up, so later errors can quote the step without its comment.
    // When Tokenize fails it is still empty, and Parse quotes the whole line instead.
    step.source = std::string(Trim(line.substr(0, codeEnd)));
    // Needs at least one word. Parse guarantees it by skipping blank lines and those that begin
    // with '#'.
    const std::string& command = words.front().text;
    const CommandName* found = nullptr;
    for (const CommandName& c : kCommands)
        if (!words.front().quoted && command == c.name) found = &c;
    if (!found) {
        why = "unknown step \"" + command +
              "\" (wait, tap, wait-for, expect, type, key, screenshot, dump, quit, repeat, end)";
        return false;
    }
    step.kind = found->kind;
    const size_t n = words.size();
    switch (step.kind) {
        case DriveStep::Kind::Wait:
            if (n != 2 || words[1].quoted || !ParseSeconds(words[1].text, step.seconds)) {
                why = "needs a number of seconds (0 or more)";
                return false;
            }
            return true;
        case DriveStep::Kind::WaitFor: {
            // a last bare number is the limit; quote a target that ends in one
            size_t end = n;
            step.seconds = DriveStep::kWaitForSeconds;
            // A separate variable, because a failed parse may still write to it: in `wait-for Room
            // 5x` the limit must stay at the default.
            double limit = 0;
            // `wait-for Big Room 5` waits 5 s for "Big Room", while `wait-for 5` has only two
            // words, so there 5 is the target and the default limit holds.
            if (n >= 3 && !words[n - 1].quoted && ParseSeconds(words[n - 1].text, limit)) {
                step.seconds = limit;
                end = n - 1;
            }
            if (!JoinWords(line, words, 1, end, step.arg, why)) {
                if (why.empty()) why = "needs a target";
                return false;
            }
            return true;
        }
        case DriveStep::Kind::Tap:
        case DriveStep::Kind::Expect:
        case DriveStep::Kind::Type:
        case DriveStep::Kind::Screenshot:
        case DriveStep::Kind::Dump:
            if (!JoinWords(line, words, 1, n, step.arg, why)) {
                if (why.empty())
                    why = step.kind == DriveStep::Kind::Type ? "needs the text to type"
                          : step.kind == DriveStep::Kind::Tap || step.kind == DriveStep::Kind::Expect
                              ? "needs a target"
                              : "needs a file name";
                return false;
            }
            if (step.arg.empty()) {
                why = step.kind == DriveStep::Kind::Type ? "the text is empty" : "the name is empty";
                return false;
            }
            return true;
        case DriveStep::Kind::Key: {
            std::optional<eng::Key> key = n == 2 ? KeyNamed(words[1].text) : std::nullopt;
            if (!key) {
                why = "needs one key name:";
                for (const KeyName& k : kKeys) why += std::string(" ") + k.name;
                return false;
            }
            step.key = *key;
            step.arg = words[1].text;
            return true;
        }
        case DriveStep::Kind::Repeat:
            if (n != 2 || words[1].quoted || !ParseSeconds(words[1].text, step.seconds)) {
                why = "needs a number of seconds (0 or more)";
                return false;
            }
            return true;
        case DriveStep::Kind::Quit:
        case DriveStep::Kind::End:
            if (n != 1) {
                why = "takes nothing after it";
                return false;
            }
            return true;
    }
    return false;
}

}  // namespace

DriveScript DriveScript::Parse(std::string_view text) {
    DriveScript script;
    int lineNumber = 0;
    std::optional<size_t> open;  // the repeat not yet ended
    // Clears the steps read so far, so a script with an error never runs in part.
    auto refuse = [&script](int line, const std::string& shown, const std::string& why) {
        script.error = "line " + std::to_string(line) + ": " + shown + ": " + why;
        script.steps.clear();
        return script;
    };
    for (size_t start = 0; start < text.size();) {
        // find gives npos on a last line without '\n'; min turns that into the end of the text,
        // and `start` then passes it and ends the loop.
        const size_t eol = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, eol - start);
        start = eol + 1;
        ++lineNumber;
        const std::string_view code = Trim(line);
        if (code.empty() || code.front() == '#') continue;
        DriveStep step;
        step.line = lineNumber;
        std::string why;
        if (!ParseStep(line, step, why))
            return refuse(lineNumber, step.source.empty() ? std::string(code) : step.source, why);
        if (step.kind == DriveStep::Kind::Repeat) {
            if (open) return refuse(lineNumber, step.source, "a repeat cannot be inside another");
            // The index this step is about to get, as it is pushed below. For `repeat`, `tap`,
            // `end` at 0, 1 and 2, the end step stores 0 and Run jumps back to 1.
            open = script.steps.size();
        } else if (step.kind == DriveStep::Kind::End) {
            if (!open) return refuse(lineNumber, step.source, "no repeat to end");
            step.repeat = *open;
            open.reset();
        }
        script.steps.push_back(std::move(step));
    }
    if (open) {
        // Reported at the line of the repeat itself, since the end of the file would not show
        // which one was left open.
        const DriveStep& repeat = script.steps[*open];
        return refuse(repeat.line, repeat.source, "no end for this repeat");
    }
    return script;
}

// ---------------------------------------------------------------------------------------------
// The scene as steps see it

namespace drive {
namespace {

using eng::Node;
using eng::Rect;
using eng::Vec2;

float OwnAlpha(const Node& node) {
    float alpha = 1;
    for (const auto& c : node.Components())
        if (c->IsActiveAndEnabled() && c->HasRole(eng::Component::kCanvasGroup))
            alpha *= static_cast<const eng::CanvasGroup*>(c.get())->alpha;
    return alpha;
}

bool IsMask(const Node& node) {
    for (const auto& c : node.Components())
        if (c->IsActiveAndEnabled() && c->HasRole(eng::Component::kMask)) return true;
    return false;
}

// The part of `r` inside `clip`; none when they do not meet (touching counts, for empty nodes).
std::optional<Rect> Intersect(const Rect& r, const Rect& clip) {
    const float x0 = std::max(r.x, clip.x), y0 = std::max(r.y, clip.y);
    const float x1 = std::min(r.x + r.w, clip.x + clip.w), y1 = std::min(r.y + r.h, clip.y + clip.h);
    // Strict comparisons let a rectangle of zero width or height through, so an empty node inside
    // the clip still counts as shown.
    if (x1 < x0 || y1 < y0) return std::nullopt;
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect CanvasRect(const Node& node) {
    const eng::Scene* scene = node.GetScene();
    const Vec2 size = scene ? scene->CanvasSize() : Vec2{720, 1280};
    return Rect{0, 0, size.x, size.y};
}

// Visits every node that is active and not faded out, in tree order, with the part of it that
// lies inside the canvas and its masks (none when it lies wholly outside) and its depth.
template <class Visit>
void Walk(const Node& node, float alpha, const Rect& clip, int depth, Visit& visit) {
    // This return and the faded one below drop the whole subtree. A node outside the clip is still
    // visited, with no rectangle, because its children may lie inside.
    if (!node.ActiveInHierarchy()) return;
    alpha *= OwnAlpha(node);
    if (alpha <= 0.001f) return;
    const Rect bounds = node.WorldBounds();
    const std::optional<Rect> visible = Intersect(bounds, clip);
    // False from the visitor skips only this node's children; siblings are still visited, so a
    // visitor that wants to stop must keep returning false.
    if (!visit(node, visible, depth)) return;
    Rect childClip = clip;
    // A mask clips its children but not itself, so its own `visible` was worked out against the
    // outer clip.
    if (IsMask(node)) childClip = visible.value_or(Rect{clip.x, clip.y, 0, 0});
    for (const auto& child : node.Children()) Walk(*child, alpha, childClip, depth + 1, visit);
}

// The visible part of one node, found from its ancestors.
std::optional<Rect> VisibleRect(const Node& node) {
    // Works upwards from the node, where Walk works downwards from a root; both must keep the same
    // alpha limit and mask rule, or IsShown and FindShown would disagree.
    if (!node.ActiveInHierarchy()) return std::nullopt;
    float alpha = OwnAlpha(node);
    std::optional<Rect> visible = Intersect(node.WorldBounds(), CanvasRect(node));
    for (const Node* up = node.Parent(); up; up = up->Parent()) {
        alpha *= OwnAlpha(*up);
        if (visible && IsMask(*up)) visible = Intersect(*visible, up->WorldBounds());
    }
    if (alpha <= 0.001f) return std::nullopt;
    return visible;
}

// The component a press on this node reaches, as the scene finds it: the nearest pointer
// handler from the node up.
eng::Component* NearestHandler(const Node* node) {
    // Stops at the first enabled handler even if it is not interactable: a switched-off button
    // inside a larger button hides the outer one instead of passing the press on.
    for (const Node* n = node; n; n = n->Parent())
        for (const auto& c : n->Components())
            if (c->IsActiveAndEnabled() && dynamic_cast<const eng::PointerHandler*>(c.get())) return c.get();
    return nullptr;
}

bool Interactable(const eng::Component* c) {
    if (auto* b = dynamic_cast<const eng::Button*>(c)) return b->interactable;
    if (auto* t = dynamic_cast<const eng::Toggle*>(c)) return t->interactable;
    if (auto* f = dynamic_cast<const eng::InputField*>(c)) return f->interactable;
    return false;  // a scroll list only drags
}

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            // Keeps a label of several lines on one line, as Dump promises one line per node.
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.0f", double(v));
    // Values such as -0.4 print as "-0"; folding them into "0" keeps dumps from differing over a
    // sign.
    return std::string(buffer) == "-0" ? "0" : buffer;
}

}  // namespace

bool IsShown(const eng::Node& node) {
    return VisibleRect(node).has_value();
}

std::string ShownLabel(const eng::Node& node) {
    const eng::Text* text = node.GetComponent<eng::Text>();
    // A fully transparent text counts as no label, so a target cannot match words nobody can see.
    if (!text || !text->IsActiveAndEnabled() || text->color.a == 0) return {};
    return std::string(Trim(text->PlainText()));
}

bool Names(const eng::Node& node, std::string_view target) {
    if (target.empty()) return false;
    if (node.Name() == target) return true;
    if (target.find('/') != std::string_view::npos) {
        const std::string path = node.Path();
        if (path == target) return true;
        // The character before the match must be '/', so "Panel/Ok" names "Root/Panel/Ok" but not
        // "Root/SubPanel/Ok".
        if (path.size() > target.size() &&
            path.compare(path.size() - target.size(), target.size(), target) == 0 &&
            path[path.size() - target.size() - 1] == '/')
            return true;
    }
    return ShownLabel(node) == target;
}

eng::Node* FindShown(eng::Node& root, std::string_view target) {
    const eng::Node* found = nullptr;
    auto visit = [&](const Node& node, const std::optional<Rect>& visible, int) {
        // Walk goes on to the siblings after a match, so this keeps the first one found. Parents
        // come before their children in that order.
        if (found) return false;
        if (visible && Names(node, target)) found = &node;
        return !found;
    };
    Walk(root, 1.0f, CanvasRect(root), 0, visit);
    return const_cast<eng::Node*>(found);
}

TapChoice ChooseTap(eng::Scene& scene, std::string_view target) {
    // the hit areas of the tree as it is now, without drawing anything
    eng::Renderer* renderer = scene.GetRenderer();
    // With no renderer set, DrawOnly just rebuilds the hit areas that HitTest reads below. The
    // renderer must be put back before returning, or later frames would have nothing to draw with.
    scene.SetRenderer(nullptr);
    scene.DrawOnly();
    scene.SetRenderer(renderer);

    std::vector<const Node*> named;
    auto visit = [&](const Node& node, const std::optional<Rect>& visible, int) {
        if (visible && Names(node, target)) named.push_back(&node);
        return true;
    };
    Walk(scene.Root(), 1.0f, CanvasRect(scene.Root()), 0, visit);

    TapChoice first;
    for (const Node* node : named) {
        // A target may name a label or icon inside a control; going up from it finds the control
        // that takes the press. A button and its label can both be named and lead to the same one.
        eng::Component* handler = NearestHandler(node);
        if (!handler || !Interactable(handler)) continue;
        Node& control = handler->GetNode();
        const std::optional<Rect> visible = VisibleRect(control);
        if (!visible) continue;
        TapChoice choice;
        choice.control = &control;
        choice.point = control.WorldMatrix().Apply(control.LocalRect().Center());
        // A partly masked control is pressed in the middle of what shows: if it spans y 100 to 200
        // and the mask ends at 140, its centre 150 is hidden, so the tap goes to 120.
        if (!visible->Contains(choice.point)) choice.point = visible->Center();
        const eng::HitEntry* hit = scene.HitTest(choice.point);
        // Compares handlers, not nodes, since the hit may be the control's own label or icon.
        choice.reaches = hit && NearestHandler(hit->node) == handler;
        if (choice.reaches) return choice;
        // Kept in case every candidate is covered. Run then still taps there and logs what the tap
        // lands on.
        if (!first.control) first = choice;
    }
    if (!first.control)
        first.why = named.empty() ? "no shown node " + Quoted(target)
                                  : Quoted(target) + " is shown but not interactable";
    return first;
}

std::string Dump(const eng::Node& root) {
    std::string out;
    auto visit = [&](const Node& node, const std::optional<Rect>& visible, int depth) {
        out += std::string(size_t(depth) * 2, ' ') + node.Name();
        const std::string label = ShownLabel(node);
        if (!label.empty()) out += " " + Quoted(label);
        const Rect r = node.WorldBounds();
        out += " x=" + Number(r.x) + " y=" + Number(r.y) + " w=" + Number(r.w) + " h=" + Number(r.h);
        for (const auto& c : node.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* b = dynamic_cast<const eng::Button*>(c.get())) {
                out += b->interactable ? " button" : " button-off";
            } else if (auto* t = dynamic_cast<const eng::Toggle*>(c.get())) {
                out +=
                    std::string(t->interactable ? " toggle" : " toggle-off") + (t->IsOn() ? "=on" : "=off");
            } else if (auto* f = dynamic_cast<const eng::InputField*>(c.get())) {
                out += std::string(f->interactable ? " input" : " input-off") + "=" + Quoted(f->GetText());
                if (f->IsFocused()) out += " focused";
            } else if (dynamic_cast<const eng::ScrollList*>(c.get())) {
                out += " scroll";
            }
        }
        // Shows that the node lies outside the canvas or its masks; FindShown and ChooseTap pass
        // over such nodes.
        if (!visible) out += " outside";
        out += "\n";
        return true;
    };
    Walk(root, 1.0f, CanvasRect(root), 0, visit);
    return out;
}

}  // namespace drive

// ---------------------------------------------------------------------------------------------
// Running

std::optional<std::string> Driver::PendingScreenshot() const {
    // Offered from the frame in which Run reaches the step until ScreenshotTaken answers, so the
    // app may ask more than once before it has drawn.
    if (finished || state != State::ShotWanted || current >= steps.size()) return std::nullopt;
    return steps[current].arg;
}

void Driver::ScreenshotTaken(bool saved) {
    // An answer nobody is waiting for is dropped, so it cannot disturb the state of another step.
    if (state != State::ShotWanted) return;
    shotSaved = saved;
    state = State::ShotTaken;
}

// A non-empty `failure` is what makes ExitCode return 3. Setting `finished` ends the loop in
// LateUpdate, and the steps after this one never run.
void Driver::Fail(const DriveStep& step, const std::string& why) {
    failure = "line " + std::to_string(step.line) + ": " + step.source + ": " + why;
    finished = true;
}

// Run takes Ready to mean that a step has not begun, so moving `current` without resetting the
// state would make the next step look half done.
void Driver::Next() {
    ++current;
    state = State::Ready;
}

void Driver::LateUpdate() {
    if (finished) return;
    const double now = GetScene().Time();
    while (!finished && current < steps.size()) {
        // False covers waiting, failing, quitting and jumping back to a new round alike; none of
        // them may reach Next. Steps that finish at once run one after another in the same frame.
        if (!Run(steps[current], now)) return;
        Next();
    }
    finished = true;
}

bool Driver::Run(const DriveStep& step, double now) {
    eng::Scene& scene = GetScene();
    using Kind = DriveStep::Kind;
    switch (step.kind) {
        case Kind::Wait:
            if (state == State::Ready) {
                until = now + step.seconds;
                state = State::Waiting;
            }
            // The small tolerance absorbs rounding in the clock: ten frames of 0.1 s add up to
            // just under 1, and without it `wait 1` would take one frame more.
            return now + 1e-9 >= until;
        case Kind::WaitFor:
            if (state == State::Ready) {
                until = now + step.seconds;
                state = State::Waiting;
            }
            // Looked for before the limit is checked, so a node that appears in the very last
            // frame passes, and a limit of 0 still gets one look.
            if (drive::FindShown(scene.Root(), step.arg)) return true;
            if (now + 1e-9 >= until) {
                char seconds[32];
                std::snprintf(seconds, sizeof seconds, "%g", step.seconds);
                Fail(step, "no shown node \"" + step.arg + "\" after " + seconds + " s");
            }
            return false;
        case Kind::Expect:
            if (drive::FindShown(scene.Root(), step.arg)) return true;
            Fail(step, "no shown node \"" + step.arg + "\"");
            return false;
        case Kind::Tap: {
            // Reached one frame after the tap was sent, so the steps that follow see its effect.
            if (state == State::InputSent) return true;  // the press and release were handled
            drive::TapChoice choice = drive::ChooseTap(scene, step.arg);
            // Fails at once instead of waiting for the target to appear; a script puts a wait-for
            // before the tap when the screen needs time.
            if (!choice.control) {
                Fail(step, choice.why);
                return false;
            }
            if (!choice.reaches && log) {
                // Uses the hit areas ChooseTap has just refreshed, so it names what the tap below
                // will meet.
                const eng::HitEntry* hit = scene.HitTest(choice.point);
                log("drive: line " + std::to_string(step.line) + ": the tap on " + choice.control->Path() +
                    " lands on " + (hit ? hit->node->Path() : std::string("nothing")));
            }
            scene.Tap(choice.point);
            state = State::InputSent;
            return false;
        }
        case Kind::Type:
        case Kind::Key: {
            if (state == State::InputSent) return true;
            eng::InputEvent e;
            if (step.kind == Kind::Type) {
                // Only text needs a focused field, usually given by an earlier tap; a key such as
                // Back is sent without one.
                if (!scene.Focused()) {
                    Fail(step, "no input field has the keyboard focus");
                    return false;
                }
                e.type = eng::InputType::Text;
                e.text = step.arg;
            } else {
                e.type = eng::InputType::Key;
                e.key = step.key;
            }
            scene.QueueInput(e);
            state = State::InputSent;
            return false;
        }
        case Kind::Screenshot:
            // Takes at least two calls: the first asks for the shot and a later one, after
            // ScreenshotTaken, reads the outcome. Until then the script stands still.
            if (state == State::Ready) state = State::ShotWanted;
            if (state != State::ShotTaken) return false;
            if (!shotSaved) {
                Fail(step, "cannot write " + step.arg);
                return false;
            }
            return true;
        case Kind::Dump: {
            // Binary mode keeps '\n' as it is on every platform, and an older file of that name is
            // replaced.
            std::ofstream out(step.arg, std::ios::binary | std::ios::trunc);
            out << drive::Dump(scene.Root());
            if (!out.good()) {
                Fail(step, "cannot write " + step.arg);
                return false;
            }
            return true;
        }
        case Kind::Quit:
            finished = true;
            return false;
        case Kind::Repeat:
            // Set once for all rounds. The end step jumps to the step after this one, so the
            // deadline does not move.
            repeatEnds = now + step.seconds;
            rounds = 1;
            return true;
        case Kind::End:
            // Checked only between rounds, so none is cut short: for `repeat 10` begun at 2.0, a
            // round ending at 11.9 is followed by another, and one ending at 12.3 is the last.
            if (now + 1e-9 >= repeatEnds) return true;
            // the next round starts on the next frame, so a round of instant steps cannot spin
            ++rounds;
            if (log) log("drive: line " + std::to_string(step.line) + ": round " + std::to_string(rounds));
            // Set directly rather than through Next, so the state has to be reset here too. With
            // no steps between repeat and end, this lands on the end step itself, which then runs
            // once a frame until the time is up.
            current = step.repeat + 1;
            state = State::Ready;
            return false;
    }
    return false;
}

}  // namespace qirova
