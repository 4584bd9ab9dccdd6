/*
 * Runs a node tree through frames, layout, drawing and input. Frame handles queued input before it
 * draws, so presses are matched against the hit list that an earlier DoDraw filled through
 * DrawTree. Components that want a per-frame call sit in three lists and store their own index in
 * each; removal leaves a null hole, which Compact closes later. The lists, hit entries, focus and
 * press state all hold raw pointers, so ForgetNode and ForgetComponent must run before a node or
 * component is freed.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/EstimateFonts.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Layout.h"
#include "engine/Pointer.h"

namespace eng {

namespace {
constexpr float kDragThreshold = 12.0f;  // canvas units before a press becomes a drag
}

// Changes the caller's vertices in place, so passing the same vector twice would flip and fade it
// twice. With a canvas height of 1280, y 100 becomes 1180. Alpha is multiplied and truncated: 200
// at 0.5 gives 100.
void DrawContext::Triangles(Texture* texture, std::vector<Vertex>& vertices,
                            const std::vector<int>& indices) const {
    if (!renderer || vertices.empty()) return;
    for (auto& v : vertices) {
        v.position.y = canvasHeight - v.position.y;
        if (alpha < 1.0f) v.color.a = uint8_t(v.color.a * alpha);
    }
    renderer->DrawTriangles(texture, vertices.data(), int(vertices.size()), indices.data(),
                            int(indices.size()));
}

// With both anchors at zero the root's size is exactly sizeDelta, and the zero pivot puts the
// canvas origin at its bottom-left corner.
Scene::Scene(Vec2 size) : canvasSize(size), root(std::make_unique<Node>(this, "Root")) {
    root->anchorMin = root->anchorMax = {0, 0};
    root->pivot = {0, 0};
    root->sizeDelta = size;
}

// Members are destroyed in reverse order of declaration, which would take the scheduler before
// root; the explicit reset turns that round.
Scene::~Scene() {
    root.reset();  // components may still talk to the scheduler while they go
}

void Scene::SetCanvasSize(Vec2 size) {
    canvasSize = size;
    root->SetSize(size);
}

// The fallback is built on first need and then kept, so there is a provider to return even after
// SetFontProvider(nullptr).
FontProvider& Scene::Fonts() {
    if (fonts) return *fonts;
    if (!fallbackFonts) fallbackFonts = std::make_unique<EstimateFonts>();
    return *fallbackFonts;
}

void Scene::Start() {
    if (started) return;
    // Set before the tree wakes up, so a component that calls Start from its enable hook returns
    // at once instead of activating the tree again.
    started = true;
    root->UpdateTreeActivity(true);
}

void Scene::Frame(double dt) {
    if (!started) Start();
    // Time never runs backwards; a zero dt still runs a whole frame, which TapNode relies on.
    if (dt < 0) dt = 0;
    ++frame;
    time += dt;
    deltaTime = float(dt);
    scheduler.BeginFrame(time, frame);
    ProcessInput();
    RunList(kUpdateList);
    scheduler.RunUpdatePhase();
    RunLayout();
    RunList(kLateList);
    if (renderer) DoDraw();
    scheduler.RunEndOfFramePhase();
    FlushDestroys();
}

// The last step is shortened to land on the total: 0.05 s with a step of 0.02 runs frames of 0.02,
// 0.02 and 0.01. The 1e-9 slack stops rounding error from adding a tiny extra frame.
void Scene::Advance(double seconds, double step) {
    if (step <= 0) step = 1.0 / 60.0;
    double done = 0;
    while (done + 1e-9 < seconds) {
        double dt = std::min(step, seconds - done);
        Frame(dt);
        done += dt;
    }
}

// A slot of -1 means the component is not in that list, so adding it twice has no effect.
void Scene::AddTo(ListKind kind, Component* c) {
    if (c->slots[kind] >= 0) return;
    c->slots[kind] = int(lists[kind].size());
    lists[kind].push_back(c);
    if (kind == kLayoutList) layoutOrderStale = true;
}

void Scene::RemoveFrom(ListKind kind, Component* c) {
    int slot = c->slots[kind];
    if (slot < 0) return;
    if (size_t(slot) < lists[kind].size() && lists[kind][slot] == c) {
        // A hole instead of an erase keeps every other component's slot valid and lets a component
        // be removed while a loop is walking the list.
        lists[kind][slot] = nullptr;
        holes[kind] = true;
    }
    c->slots[kind] = -1;
}

// Closes the holes while keeping the order, and rewrites the slots to match: [A, null, B] becomes
// [A, B] and B's slot goes from 2 to 1.
void Scene::Compact(ListKind kind) {
    if (!holes[kind]) return;
    auto& list = lists[kind];
    size_t out = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i]) continue;
        list[i]->slots[kind] = int(out);
        list[out++] = list[i];
    }
    list.resize(out);
    holes[kind] = false;
}

void Scene::OnComponentShown(Component* c) {
    if (!c->skipUpdate) AddTo(kUpdateList, c);
    if (!c->skipLateUpdate) AddTo(kLateList, c);
    if (c->HasRole(Component::kLayout)) AddTo(kLayoutList, c);
}

void Scene::OnComponentHidden(Component* c) {
    for (int k = 0; k < 3; ++k) RemoveFrom(ListKind(k), c);
}

void Scene::RunList(ListKind kind) {
    auto& list = lists[kind];
    // The size is read again on each step, so a component shown during the pass is appended and
    // still gets its call in the same pass.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (kind == kUpdateList)
            c->Update();
        else
            c->LateUpdate();
        // the base hook marks itself unused; stop calling it
        if (i < list.size() && list[i] == c && (kind == kUpdateList ? c->skipUpdate : c->skipLateUpdate))
            RemoveFrom(kind, c);
    }
    Compact(kind);
}

namespace {
int Depth(const Node* n) {
    int d = 0;
    for (; n; n = n->Parent()) ++d;
    return d;
}
}  // namespace

void Scene::SortLayoutList() {
    Compact(kLayoutList);
    auto& list = lists[kLayoutList];
    // children before parents, so a box sizes itself after its contents did
    std::vector<std::pair<int, Component*>> keyed;
    keyed.reserve(list.size());
    // Depth is negated so that an ascending sort puts the deepest first: a node at depth 3 has key
    // -3 and comes before the root at -1. The stable sort keeps list order among equal depths.
    for (Component* c : list) keyed.push_back({-Depth(&c->GetNode()), c});
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) {
        list[i] = keyed[i].second;
        list[i]->slots[kLayoutList] = int(i);
    }
    layoutOrderStale = false;
}

// Sorting happens only before the loop. A controller shown during the pass is appended and applied
// in this pass, then sorted into place at the next one.
void Scene::RunLayout() {
    if (layoutOrderStale) SortLayoutList();
    auto& list = lists[kLayoutList];
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        if (auto* l = c->AsLayoutController()) l->ApplyLayout();
    }
    Compact(kLayoutList);
}

void Scene::DrawOnly() {
    if (!started) Start();
    RunLayout();
    DoDraw();
}

// Also runs without a renderer, since input needs the hit list; in that case the clip calls and
// the draw pass are skipped.
void Scene::DoDraw() {
    hits.clear();
    DrawContext ctx;
    ctx.renderer = renderer;
    ctx.fonts = &Fonts();
    ctx.canvasHeight = canvasSize.y;
    ctx.hits = &hits;
    ctx.world = Affine{};
    if (renderer && drawPass) drawPass->BeginDraw();
    if (renderer) renderer->SetClip(std::nullopt);
    DrawTree(*root, ctx);
    if (renderer) renderer->SetClip(std::nullopt);
    if (renderer && drawPass) drawPass->EndDraw();
}

// The context is passed by value, so a node's matrix, alpha and clip reach its descendants but
// never its siblings.
void Scene::DrawTree(Node& node, DrawContext ctx) {
    if (!node.activeInTree) return;
    ctx.world = ctx.world * node.LocalMatrix();
    for (auto& c : node.components) {
        if (!c->live) continue;
        // Group alphas multiply down the tree (0.5 inside 0.5 gives 0.25). They are gathered
        // before any drawing, so a group also fades components listed ahead of it.
        if (c->HasRole(Component::kCanvasGroup)) ctx.alpha *= static_cast<CanvasGroup*>(c.get())->alpha;
    }
    // An invisible subtree is skipped whole, so its components get no Draw call and no chance to
    // add hit areas.
    if (ctx.alpha <= 0.001f) return;
    bool clipChanged = false;
    std::optional<Rect> parentClip = ctx.clip;
    for (auto& c : node.components) {
        if (!c->live) continue;
        if (c->DrawsSomething()) c->Draw(ctx);
        if (c->HasRole(Component::kMask)) {
            Rect r = node.WorldBounds();
            if (ctx.clip) {
                float x0 = std::max(r.x, ctx.clip->x), y0 = std::max(r.y, ctx.clip->y);
                float x1 = std::min(r.x + r.w, ctx.clip->x + ctx.clip->w);
                float y1 = std::min(r.y + r.h, ctx.clip->y + ctx.clip->h);
                // Nested masks intersect: 0..100 inside a clip of 50..200 leaves x 50 and width
                // 50. Masks that do not overlap give a size of zero, not a negative one.
                r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
            }
            ctx.clip = r;
            clipChanged = true;
        }
    }
    auto applyClip = [&](const std::optional<Rect>& clip) {
        if (!renderer) return;
        // The renderer wants the top edge measured downwards: on a canvas 1280 high, a clip at y
        // 100 with height 200 starts at 980.
        if (clip)
            renderer->SetClip(Rect{clip->x, canvasSize.y - clip->y - clip->h, clip->w, clip->h});
        else
            renderer->SetClip(std::nullopt);
    };
    // Applied after the node's own components have drawn, so a mask cuts the children and not the
    // node itself. The parent's clip is put back afterwards for the siblings that follow.
    if (clipChanged) applyClip(ctx.clip);
    for (size_t i = 0; i < node.children.size(); ++i) DrawTree(*node.children[i], ctx);
    if (clipChanged) applyClip(parentClip);
}

// Walks backwards because later entries were drawn in front. The result points into hits, so it is
// valid only until the list is next changed, for instance by another draw.
const HitEntry* Scene::HitTest(Vec2 p) const {
    for (auto it = hits.rbegin(); it != hits.rend(); ++it) {
        if (!it->node || !it->node->ActiveInHierarchy()) continue;
        if (it->clip && !it->clip->Contains(p)) continue;
        Vec2 local = it->world.Inverse().Apply(p);
        if (!it->local.Contains(local)) continue;
        if (it->image && !it->image->AcceptsHit(p)) continue;
        return &*it;
    }
    return nullptr;
}

void Scene::Tap(Vec2 p) {
    InputEvent down;
    down.type = InputType::PointerDown;
    down.position = p;
    InputEvent up = down;
    up.type = InputType::PointerUp;
    QueueInput(down);
    QueueInput(up);
}

bool Scene::TapNode(const Node* node) {
    if (!node || !node->ActiveInHierarchy()) return false;
    // Layout and drawing come first so that the node's centre and the hit list agree. The tap
    // still goes through HitTest, so an image in front of the node receives it instead.
    RunLayout();
    DoDraw();
    Rect r = node->LocalRect();
    Vec2 centre = node->WorldMatrix().Apply(r.Center());
    Tap(centre);
    Frame(0);
    return true;
}

void Scene::Focus(InputField* field) {
    if (focused == field) return;
    InputField* old = focused;
    // Changed before the callbacks, so code that asks Focused() from OnFocusChanged already sees
    // the new field.
    focused = field;
    if (old) old->OnFocusChanged(false);
    if (field) field->OnFocusChanged(true);
    if (textInput) {
        if (field)
            textInput->StartTextInput(field->GetNode().WorldBounds(), field->Keyboard());
        else
            textInput->StopTextInput();
    }
}

// Climbs from the node to the root and returns the nearest enabled handler. With wantDrag set,
// handlers that refuse drags are passed over, so a press on a button can still drag an ancestor
// that scrolls.
template <class T>
static T* FindHandler(Node* from, bool wantDrag) {
    for (Node* n = from; n; n = n->Parent()) {
        for (auto& c : n->Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<PointerHandler*>(c.get())) {
                if (!wantDrag || h->WantsDrag()) return c.get();
            }
        }
    }
    return nullptr;
}

void Scene::ProcessInput() {
    // without a renderer frames are not drawn; gather hit areas only when input needs them
    if (!renderer && !pendingInput.empty()) {
        RunLayout();
        DoDraw();
    }
    while (!pendingInput.empty()) {
        InputEvent e = pendingInput.front();
        // Removed before it is handled, so a handler may queue more input; the loop then takes
        // that in the same call.
        pendingInput.pop_front();
        switch (e.type) {
            case InputType::PointerDown:
            case InputType::PointerMove:
            case InputType::PointerUp:
                HandlePointer(e);
                break;
            case InputType::Text:
                if (focused) focused->InsertText(e.text);
                break;
            case InputType::Key:
                if (!(focused && focused->HandleKey(e.key))) onKey.Invoke(e.key);
                break;
            case InputType::Wheel: {
                const HitEntry* hit = HitTest(e.position);
                if (hit)
                    if (auto* c = FindHandler<Component>(hit->node, true))
                        dynamic_cast<PointerHandler*>(c)->OnDrag({0, -e.wheel * 60.0f});
                break;
            }
            case InputType::MultiTap:
                onMultiTap.Invoke(e.fingers);
                break;
            case InputType::Resume:
                onResume.Invoke();
                break;
            case InputType::DropFile:
                onDropFile.Invoke(e.text);
                break;
        }
    }
}

void Scene::HandlePointer(const InputEvent& e) {
    auto asHandler = [](Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; };
    if (e.type == InputType::PointerDown) {
        const HitEntry* hit = HitTest(e.position);
        pointer = {};
        pointer.down = true;
        pointer.start = pointer.last = e.position;
        pointer.pressedNode = hit ? hit->node : nullptr;
        pointer.handler = hit ? FindHandler<Component>(hit->node, false) : nullptr;
        pointer.dragger = hit ? FindHandler<Component>(hit->node, true) : nullptr;
        InputField* field = hit ? hit->node->GetComponentInParent<InputField>() : nullptr;
        // A press outside a usable field passes null, which takes the focus away from the current
        // one.
        Focus(field && field->IsActiveAndEnabled() && field->interactable ? field : nullptr);
        if (auto* h = asHandler(pointer.handler)) h->OnPointerDown(e.position);
        return;
    }
    if (!pointer.down) return;
    if (e.type == InputType::PointerMove) {
        Vec2 d = e.position - pointer.start;
        // Compares squares to avoid a root: a move of (9, 8) gives 145 against 144 and starts a
        // drag, while exactly 12 units does not.
        if (!pointer.dragging && pointer.dragger && d.x * d.x + d.y * d.y > kDragThreshold * kDragThreshold)
            pointer.dragging = true;
        if (pointer.dragging)
            if (auto* h = asHandler(pointer.dragger)) h->OnDrag(e.position - pointer.last);
        // Updated before a drag starts too, so the first OnDrag gets only the latest step: moves
        // to 10 and then 15 along x deliver 5, not 15.
        pointer.last = e.position;
        return;
    }
    // PointerUp
    PointerState state = pointer;
    // The press is over before the callbacks run, so they find the pointer idle; the rest of the
    // release works from the copy.
    pointer = {};
    const HitEntry* hit = HitTest(e.position);
    Node* over = hit ? hit->node : nullptr;
    Component* overHandler = over ? FindHandler<Component>(over, false) : nullptr;
    // Compares handlers, not nodes, so a press on a button's label and a release on its background
    // still count as a click.
    bool stillOver = overHandler && overHandler == state.handler;
    if (state.dragging) {
        if (auto* h = asHandler(state.dragger)) h->OnDragEnd();
    }
    if (auto* h = asHandler(state.handler)) {
        h->OnPointerUp(e.position, stillOver);
        if (stillOver && !state.dragging) h->OnClick(e.position);
    }
}

void Scene::ForgetNode(Node* node) {
    std::erase_if(hits, [node](const HitEntry& h) { return h.node == node; });
    // A queued node can go away earlier, and FlushDestroys would then use a dead pointer.
    std::erase(destroyQueue, node);
    if (pointer.pressedNode == node) pointer = {};
}

void Scene::ForgetComponent(Component* c) {
    OnComponentHidden(c);
    if (pointer.handler == c) pointer.handler = nullptr;
    if (pointer.dragger == c) pointer.dragger = nullptr;
    // Cleared directly instead of through Focus, so the component being removed gets no
    // OnFocusChanged call.
    if (focused && static_cast<Component*>(focused) == c) focused = nullptr;
}

// Focus goes through Focus(nullptr), so the field and the text host are told. A press keeps its
// down flag but loses its handler, so no release or click is delivered.
void Scene::OnNodeHidden(Node* node) {
    if (focused && (&focused->GetNode() == node)) Focus(nullptr);
    if (pointer.handler && &pointer.handler->GetNode() == node) pointer.handler = nullptr;
    if (pointer.dragger && &pointer.dragger->GetNode() == node) pointer.dragger = nullptr;
}

// Each node leaves the queue before it is destroyed, and the loop continues until the queue is
// empty, so destroys requested along the way finish in the same frame.
void Scene::FlushDestroys() {
    while (!destroyQueue.empty()) {
        Node* n = destroyQueue.back();
        destroyQueue.pop_back();
        n->DestroyNow();
    }
}

}  // namespace eng
