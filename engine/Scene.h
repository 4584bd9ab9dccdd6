#pragma once
// The scene: the tree, the frame loop, sequences, input routing and drawing.
// Each frame: input, Update, sequences, layout, LateUpdate, draw, end-of-frame sequences,
// deferred destroys.
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Event.h"
#include "engine/InputEvent.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"

namespace eng {

class Image;
class TextInputHost;
class InputField;

struct HitEntry {
    Node* node = nullptr;
    Image* image = nullptr;
    Affine world;
    Rect local;
    std::optional<Rect> clip;  // canvas, y up
};

struct DrawContext {
    Renderer* renderer = nullptr;  // null: nothing is drawn, hit areas are still gathered
    FontProvider* fonts = nullptr;
    Affine world;
    float alpha = 1.0f;
    std::optional<Rect> clip;
    float canvasHeight = 1280;
    std::vector<HitEntry>* hits = nullptr;
    // Emits a textured or flat quad list in canvas coordinates (y up); flips for the renderer.
    void Triangles(Texture* texture, std::vector<Vertex>& vertices, const std::vector<int>& indices) const;
};

// Told about every drawing pass, e.g. to record the frame and show it only when it changed.
class DrawPass {
public:
    virtual ~DrawPass() = default;
    virtual void BeginDraw() = 0;  // before the first command
    virtual void EndDraw() = 0;    // after the last, while everything drawn is still alive
};

class Scene {
public:
    explicit Scene(Vec2 canvasSize = {720, 1280});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Node& Root() { return *root; }
    Vec2 CanvasSize() const { return canvasSize; }
    void SetCanvasSize(Vec2 size);

    // Shows the tree: Awake and OnEnable run for everything active.
    void Start();
    bool Started() const { return started; }

    // One frame of dt seconds.
    void Frame(double dt);
    // Runs frames of a fixed step until `seconds` of virtual time have passed.
    void Advance(double seconds, double step = 1.0 / 60.0);

    void QueueInput(const InputEvent& e) { pendingInput.push_back(e); }
    // Convenience for tests: a press and release at one canvas point in the next frame.
    void Tap(Vec2 canvasPoint);
    // Taps the centre of a node (after a layout pass); false when the node is not shown.
    bool TapNode(const Node* node);

    double Time() const { return time; }
    float DeltaTime() const { return deltaTime; }
    uint64_t FrameCount() const { return frame; }
    Scheduler& Sequences() { return scheduler; }

    void SetRenderer(Renderer* r) { renderer = r; }
    Renderer* GetRenderer() const { return renderer; }
    // Called around each pass that draws on the renderer (none while the renderer is null).
    void SetDrawPass(DrawPass* pass) { drawPass = pass; }
    void SetFontProvider(FontProvider* f) { fonts = f; }
    FontProvider& Fonts();
    void SetTextInputHost(TextInputHost* host) { textInput = host; }
    TextInputHost* GetTextInputHost() const { return textInput; }

    // Keyboard focus.
    void Focus(InputField* field);
    InputField* Focused() const { return focused; }

    // Raised for keys that no input field consumed, and for multi-finger taps.
    Event<Key> onKey;
    Event<int> onMultiTap;
    Event<> onResume;               // the app regained focus or came back from the background
    Event<std::string> onDropFile;  // a file dropped on the window, by path

    // Topmost image under a canvas point that takes hits, from the last drawn frame.
    const HitEntry* HitTest(Vec2 canvasPoint) const;
    const std::vector<HitEntry>& HitList() const { return hits; }

    // Draws without advancing time (screenshots, layout checks).
    void DrawOnly();
    void RunLayout();

    // Internal bookkeeping used by nodes.
    void OnComponentShown(Component* c);
    void MarkLayoutOrderStale() { layoutOrderStale = true; }
    void OnComponentHidden(Component* c);
    void QueueDestroy(Node* node) { destroyQueue.push_back(node); }
    void ForgetNode(Node* node);
    void ForgetComponent(Component* component);
    void OnNodeHidden(Node* node);

private:
    void ProcessInput();
    void HandlePointer(const InputEvent& e);
    enum ListKind { kUpdateList = 0, kLateList = 1, kLayoutList = 2 };
    void RunList(ListKind kind);
    void AddTo(ListKind kind, Component* c);
    void RemoveFrom(ListKind kind, Component* c);
    void Compact(ListKind kind);
    void SortLayoutList();
    void DrawTree(Node& node, DrawContext ctx);
    void DoDraw();
    void FlushDestroys();

    Vec2 canvasSize;
    std::unique_ptr<Node> root;
    Scheduler scheduler;
    bool started = false;
    double time = 0;
    float deltaTime = 0;
    uint64_t frame = 0;
    Renderer* renderer = nullptr;
    DrawPass* drawPass = nullptr;
    FontProvider* fonts = nullptr;
    std::unique_ptr<FontProvider> fallbackFonts;
    TextInputHost* textInput = nullptr;
    InputField* focused = nullptr;
    std::deque<InputEvent> pendingInput;
    std::vector<HitEntry> hits;
    std::vector<Node*> destroyQueue;
    // Live components by what the loop calls on them; holes are compacted after each pass.
    std::vector<Component*> lists[3];
    bool holes[3] = {false, false, false};
    bool layoutOrderStale = false;

    struct PointerState {
        bool down = false;
        Vec2 start, last;
        Node* pressedNode = nullptr;
        Component* handler = nullptr;  // PointerHandler component that got the press
        Component* dragger = nullptr;  // PointerHandler that wants drags
        bool dragging = false;
    } pointer;
};

}  // namespace eng
