/*
 * Maintains a tree of nodes, the life cycle of their components, and their placement. A node owns
 * its children and components; parent and scene are plain back pointers. Activity flows down
 * through UpdateTreeActivity into Activate and Deactivate, which run the component callbacks and
 * inform the scene. Callbacks may alter the tree midway, so those walks use indices, and Activate
 * rechecks its flag. Sizes and matrices are computed on demand by walking up to the root. Destroy
 * hides a node and queues it; DestroyNow frees it.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Scene.h"

namespace eng {

Node::Node(Scene* scene_, std::string name_) : scene(scene_), name(std::move(name_)) {}

Node::~Node() {
    // Children first, then our own components, mirroring creation.
    children.clear();
    for (auto& c : components) {
        if (scene) scene->Sequences().StopAll(c.get());
        if (scene) scene->ForgetComponent(c.get());
        if (c->awoken) c->OnDestroy();
    }
    components.clear();
    if (scene) scene->ForgetNode(this);
}

Node* Node::AddChild(std::string childName) {
    auto child = std::make_unique<Node>(scene, std::move(childName));
    Node* raw = child.get();
    raw->parent = this;
    children.push_back(std::move(child));
    raw->UpdateTreeActivity(activeInTree);
    return raw;
}

// Walks down one name per slash, taking the first child that matches and is not destroyed. An
// empty path yields this node, a missing part null; inactive nodes are found too.
Node* Node::Find(std::string_view path) const {
    const Node* current = this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (auto& ch : current->children) {
            if (ch->name == part && !ch->destroyed) {
                next = ch.get();
                break;
            }
        }
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(current);
}

std::string Node::Path() const {
    if (!parent) return name;
    std::string p = parent->Path();
    return p + "/" + name;
}

int Node::SiblingIndex() const {
    if (!parent) return 0;
    auto& sib = parent->children;
    for (size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return int(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent) return;
    auto& sib = parent->children;
    int current = SiblingIndex();
    index = std::clamp(index, 0, int(sib.size()) - 1);
    if (index == current) return;
    // Held here so that the erase does not destroy this node. index counts positions after the
    // removal: moving A to 1 in A, B, C gives B, A, C.
    auto self = std::move(sib[current]);
    sib.erase(sib.begin() + current);
    sib.insert(sib.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent) SetSiblingIndex(int(parent->children.size()) - 1);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

bool Node::IsDescendantOf(const Node* ancestor) const {
    for (const Node* n = parent; n; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

namespace {
// Splits a 2x2 linear part into a z rotation and a scale, assuming no shear.
void Decompose(const Affine& m, float& angleDeg, float& sx, float& sy) {
    sx = std::sqrt(m.a * m.a + m.c * m.c);
    angleDeg = std::atan2(m.c, m.a) * 180.0f / kPi;
    float det = m.Determinant();
    // Without shear the determinant is sx * sy, so a mirrored matrix shows up as a negative sy.
    sy = sx > 1e-9f ? det / sx : std::sqrt(m.b * m.b + m.d * m.d);
}
}  // namespace

void Node::SetParent(Node* newParent, bool keepWorld) {
    // Moving a node under itself or a descendant would close a loop and cut the branch off from
    // the root. The current parent as target just moves the node last.
    if (!newParent || newParent == parent || newParent == this || newParent->IsDescendantOf(this)) {
        if (newParent == parent && newParent) SetAsLastSibling();
        return;
    }
    if (!parent) return;  // the root stays the root
    // Taken before the move, since both walk the current parent chain.
    Affine world = WorldMatrix();
    Vec3 worldScale = WorldScale();

    auto& sib = parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    parent = newParent;
    newParent->children.push_back(std::move(self));

    if (keepWorld) {
        Affine parentWorld = newParent->WorldMatrix();
        Affine local = parentWorld.Inverse() * world;
        float angle, sx, sy;
        Decompose(local, angle, sx, sy);
        localRotation.z = angle;
        // LocalMatrix shortens the axes by these cosines, so they are divided out: a y tilt of 60
        // degrees halves the width, and sx = 1 needs scale 2. Close to edge-on the division would
        // blow up and is skipped.
        float cx = std::cos(DegToRad(localRotation.y)), cy = std::cos(DegToRad(localRotation.x));
        localScale.x = std::fabs(cx) > 1e-4f ? sx / cx : sx;
        localScale.y = std::fabs(cy) > 1e-4f ? sy / cy : sy;
        localScale.z = worldScale.z;
        // local.tx/ty is the pivot position in the new parent's space
        Vec2 parentSize = newParent->RectSize();
        Vec2 parentMin = newParent->pivot * parentSize * -1.0f;
        Vec2 aMin = parentMin + anchorMin * parentSize;
        Vec2 aMax = parentMin + anchorMax * parentSize;
        Vec2 reference = aMin + (aMax - aMin) * pivot;
        anchoredPosition = Vec2{local.tx, local.ty} - reference;
    }
    UpdateTreeActivity(newParent->activeInTree);
    if (scene) scene->MarkLayoutOrderStale();
    NotifyRectChanged();
}

void Node::Destroy() {
    if (destroyed) return;
    destroyed = true;
    // The components are disabled at once, though the node stays in its parent's list until it is
    // freed.
    UpdateTreeActivity(false);
    if (scene) scene->QueueDestroy(this);
}

void Node::DestroyNow() {
    if (!parent) return;
    auto& sib = parent->children;
    auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
    if (it == sib.end()) return;
    // The parent's list loses the entry before the destructor runs, so callbacks do not meet a
    // half-destroyed child there. After the reset this node is gone and no member may be touched.
    std::unique_ptr<Node> self = std::move(*it);
    sib.erase(it);
    self.reset();
}

void Node::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    // The root has no parent, so the scene having started takes its place; before that nothing
    // wakes.
    UpdateTreeActivity(parent ? parent->activeInTree : (scene && scene->Started()));
}

void Node::UpdateTreeActivity(bool parentActiveInTree) {
    bool want = parentActiveInTree && activeSelf && !destroyed;
    if (want == activeInTree) return;
    if (want)
        Activate();
    else
        Deactivate();
}

void Node::Activate() {
    activeInTree = true;
    // Waking has a loop of its own, so a component's OnEnable below finds its siblings awake.
    // Indices stay usable when an Awake attaches another component and the vector regrows.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->awoken) {
            c->awoken = true;
            c->Awake();
            if (!activeInTree) return;
        }
    }
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (!c->live) {
            c->live = true;
            if (scene) scene->OnComponentShown(c);
            c->OnEnable();
            // OnEnable may have hidden this node; going on would enable components that Deactivate
            // has already passed.
            if (!activeInTree) return;
        }
    }
    for (size_t i = 0; i < children.size(); ++i) {
        children[i]->UpdateTreeActivity(true);
        if (!activeInTree) return;
    }
}

void Node::Deactivate() {
    activeInTree = false;
    for (size_t i = 0; i < children.size(); ++i) children[i]->UpdateTreeActivity(false);
    for (size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i].get();
        if (c->live) {
            // Cleared before the callbacks, so a nested call does not disable the component twice.
            c->live = false;
            if (scene) scene->OnComponentHidden(c);
            if (scene) scene->Sequences().StopAll(c);
            c->OnDisable();
            if (scene) scene->Sequences().StopAll(c);  // anything OnDisable started
        }
    }
    if (scene) scene->OnNodeHidden(this);
}

void Node::Attach(std::unique_ptr<Component> c) {
    c->node = this;
    Component* raw = c.get();
    components.push_back(std::move(c));
    if (activeInTree) {
        raw->awoken = true;
        raw->Awake();
        // Awake may have hidden the node, or hidden and shown it again, in which case Activate has
        // already enabled the component.
        if (activeInTree && !raw->live) {
            raw->live = true;
            if (scene) scene->OnComponentShown(raw);
            raw->OnEnable();
        }
    }
}

void Node::RemoveComponent(Component* component) {
    auto it =
        std::find_if(components.begin(), components.end(), [&](auto& p) { return p.get() == component; });
    if (it == components.end()) return;
    std::unique_ptr<Component> c = std::move(*it);
    // Out of the list first, so callbacks do not find it there; c keeps it alive to the end of the
    // function.
    components.erase(it);
    if (scene) scene->Sequences().StopAll(c.get());
    if (c->live) {
        c->live = false;
        if (scene) scene->OnComponentHidden(c.get());
        c->OnDisable();
    }
    if (c->awoken) c->OnDestroy();
    if (scene) scene->Sequences().StopAll(c.get());
    if (scene) scene->ForgetComponent(c.get());
}

// ---- rect transform ----

Node& Node::SetAnchors(Vec2 min, Vec2 max) {
    anchorMin = min;
    anchorMax = max;
    NotifyRectChanged();
    return *this;
}

Node& Node::SetPivot(Vec2 p) {
    pivot = p;
    return *this;
}

Node& Node::SetSize(Vec2 s) {
    if (!(s == sizeDelta)) {
        sizeDelta = s;
        NotifyRectChanged();
    }
    return *this;
}

Node& Node::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {0, 0};
    // An inset of 10 in a parent 200 wide gives sizeDelta -20 and width 180, with 10 left on both
    // sides for a centred pivot.
    sizeDelta = {-2 * inset, -2 * inset};
    NotifyRectChanged();
    return *this;
}

void Node::NotifyRectChanged() {
    for (auto& c : components) c->OnRectChanged();
}

Vec2 Node::RectSize() const {
    Vec2 parentSize = parent ? parent->RectSize() : (scene ? scene->CanvasSize() : Vec2{0, 0});
    if (!parent) return sizeDelta;
    // sizeDelta is added to the span between the anchors: 0 to 1 in a parent of 400 with -20 gives
    // 380; equal anchors leave sizeDelta itself.
    return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

Rect Node::LocalRect() const {
    Vec2 size = RectSize();
    // The pivot is the origin: 100 x 50 with a centred pivot starts at -50, -25.
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Affine Node::LocalMatrix() const {
    Vec2 pivotPos = anchoredPosition;
    if (parent) {
        Vec2 parentSize = parent->RectSize();
        Vec2 parentMin = parent->pivot * parentSize * -1.0f;
        Vec2 aMin = parentMin + anchorMin * parentSize;
        Vec2 aMax = parentMin + anchorMax * parentSize;
        // The pivot picks the point between the anchors, and anchoredPosition is the offset from
        // there, in a space whose origin is the parent's pivot.
        pivotPos = aMin + (aMax - aMin) * pivot + anchoredPosition;
    }
    Affine m;
    if (localRotation.x == 0 && localRotation.y == 0) {
        float cz = 1, sz = 0;
        if (localRotation.z != 0) {
            float turns = localRotation.z / 90.0f;
            if (turns == std::round(turns) && std::fabs(turns) < 1e6f) {
                // whole quarter turns are exact, so turned rectangles stay axis-aligned and a turn
                // undone by its child's counter-turn is exactly the identity
                static constexpr float kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
                // In C++ % keeps the sign, so 4 is added: -90 degrees gives -1, then 3, which is
                // cos 0 and sin -1.
                int k = ((int(turns) % 4) + 4) % 4;
                cz = kCos[k];
                sz = kSin[k];
            } else {
                float rz = DegToRad(localRotation.z);
                cz = std::cos(rz);
                sz = std::sin(rz);
            }
        }
        m.a = cz * localScale.x;
        m.b = -sz * localScale.y;
        m.c = sz * localScale.x;
        m.d = cz * localScale.y;
        m.tx = pivotPos.x;
        m.ty = pivotPos.y;
        return m;
    }
    // Rotation order z, then x, then y; the canvas keeps the x/y columns of the result.
    float rx = DegToRad(localRotation.x), ry = DegToRad(localRotation.y), rz = DegToRad(localRotation.z);
    float cz = std::cos(rz), sz = std::sin(rz);
    float cx = std::cos(rx);
    float cy = std::cos(ry), syv = std::sin(ry), sxv = std::sin(rx);
    // Rz
    float m00 = cz, m01 = -sz, m10 = sz, m11 = cz, m20 = 0, m21 = 0;
    // Rx * Rz
    float n00 = m00, n01 = m01;
    float n10 = cx * m10 - sxv * m20, n11 = cx * m11 - sxv * m21;
    float n20 = sxv * m10 + cx * m20, n21 = sxv * m11 + cx * m21;
    // Ry * (Rx * Rz)
    float p00 = cy * n00 + syv * n20, p01 = cy * n01 + syv * n21;
    float p10 = n10, p11 = n11;
    m.a = p00 * localScale.x;
    m.b = p01 * localScale.y;
    m.c = p10 * localScale.x;
    m.d = p11 * localScale.y;
    m.tx = pivotPos.x;
    m.ty = pivotPos.y;
    return m;
}

Affine Node::WorldMatrix() const {
    Affine m = LocalMatrix();
    // Parents multiply from the left, so the nearest one applies first.
    for (const Node* n = parent; n; n = n->parent) m = n->LocalMatrix() * m;
    return m;
}

Vec2 Node::WorldPosition() const {
    Affine m = WorldMatrix();
    return {m.tx, m.ty};
}

void Node::SetWorldPosition(Vec2 world) {
    if (!parent) {
        anchoredPosition = world;
        return;
    }
    Vec2 local = parent->WorldMatrix().Inverse().Apply(world);
    Vec2 current = LocalMatrix().Apply({0, 0});
    // Shifting by the difference in parent space leaves anchors and pivot out of it: from 30 to 50
    // adds 20.
    anchoredPosition = anchoredPosition + (local - current);
}

Vec3 Node::WorldScale() const {
    Vec3 s = localScale;
    for (const Node* n = parent; n; n = n->parent)
        s = {s.x * n->localScale.x, s.y * n->localScale.y, s.z * n->localScale.z};
    return s;
}

bool Node::ContainsWorldPoint(Vec2 world) const {
    // Moving the point into node space lets a turned rectangle be tested as an upright one.
    Affine inv = WorldMatrix().Inverse();
    return LocalRect().Contains(inv.Apply(world));
}

Rect Node::WorldBounds() const {
    Affine m = WorldMatrix();
    Rect r = LocalRect();
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x, r.y + r.h}),
                 m.Apply({r.x + r.w, r.y + r.h})};
    // The box grows around the four moved corners; a 100 x 100 square turned by 45 degrees gets
    // about 141 x 141.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (auto& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace eng
