#pragma once
// A node of the scene tree with its rectangle transform and components.
// A node is shown in the tree only when it and all its ancestors are active.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {

class Scene;

class Node {
public:
    Node(Scene* scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- tree ----
    const std::string& Name() const { return name; }
    void SetName(std::string n) { name = std::move(n); }
    Node* Parent() const { return parent; }
    Scene* GetScene() const { return scene; }
    Node* AddChild(std::string childName);
    size_t ChildCount() const { return children.size(); }
    Node* Child(size_t i) const { return i < children.size() ? children[i].get() : nullptr; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children; }
    // Finds a descendant by a slash-separated path of names, e.g. "Panel/Ok".
    Node* Find(std::string_view path) const;
    std::string Path() const;  // from the root, for logs and tests
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();  // drawn last, in front of its siblings
    void SetAsFirstSibling();
    bool IsDescendantOf(const Node* ancestor) const;
    // Moves this node under newParent; with keepWorld the on-screen position, rotation and
    // scale stay as they were.
    void SetParent(Node* newParent, bool keepWorld = true);
    // Deferred to the end of the frame; the node is hidden at once.
    void Destroy();
    bool IsDestroyed() const { return destroyed; }

    // ---- activity ----
    void SetActive(bool value);
    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInTree; }

    // ---- components ----
    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children)
            if (auto* t = ch->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children) ch->GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    void RemoveComponent(Component* component);  // OnDisable/OnDestroy run at once

    // ---- rect transform (Unity-style, y up) ----
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec3 localRotation{0, 0, 0};  // degrees about x, y, z; positive z turns counter-clockwise
    Vec3 localScale{1, 1, 1};

    Node& SetAnchors(Vec2 min, Vec2 max);
    Node& SetPivot(Vec2 p);
    Node& SetPosition(Vec2 p) {
        anchoredPosition = p;
        return *this;
    }
    Node& SetSize(Vec2 s);
    Node& Stretch(float inset = 0);  // fill the parent, inset on every side
    Node& SetScale(float s) {
        localScale = {s, s, s};
        return *this;
    }

    // Size of the rectangle, after anchors.
    Vec2 RectSize() const;
    // The size given the parent's size, without walking up the tree.
    Vec2 RectSizeIn(Vec2 parentSize) const { return (anchorMax - anchorMin) * parentSize + sizeDelta; }
    // The rectangle in the node's own space (origin at the pivot).
    Rect LocalRect() const;
    // Node space -> parent space.
    Affine LocalMatrix() const;
    // Node space -> canvas (world) space.
    Affine WorldMatrix() const;
    Vec2 WorldPosition() const;  // of the pivot
    void SetWorldPosition(Vec2 world);
    Vec3 WorldScale() const;
    // Whether a canvas point lies inside the rectangle.
    bool ContainsWorldPoint(Vec2 world) const;
    Rect WorldBounds() const;  // axis-aligned bounds of the rectangle on the canvas

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    void UpdateTreeActivity(bool parentActiveInTree);
    void Activate();    // pre-order: parents enable before children
    void Deactivate();  // post-order: children disable before parents
    void NotifyRectChanged();
    void DestroyNow();

    Scene* scene;
    std::string name;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    bool activeSelf = true;
    bool activeInTree = false;
    bool destroyed = false;
};

// Typed lookup of a component on a node found by path; null when either is missing.
template <class T>
T* FindComponent(const Node* from, std::string_view path) {
    Node* n = from ? from->Find(path) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace eng
