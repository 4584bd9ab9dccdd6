#pragma once
// Behaviour attached to a node. Hooks: Awake once (the first time the node is shown in the
// tree), OnEnable/OnDisable as the node is shown or hidden in the tree, Update every frame
// while shown, OnDestroy. Sequences started here stop when the node is hidden.
#include <cstdint>
#include <functional>

#include "engine/Sequence.h"

namespace eng {

class Node;
class Scene;
struct DrawContext;

class Component {
public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node; }
    Scene& GetScene() const;
    // Shown in the tree and its hooks have run.
    bool IsActiveAndEnabled() const { return live; }

    SequenceHandle StartSequence(Sequence sequence);
    void StopSequence(SequenceHandle& handle);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceHandle handle) const;
    // Runs fn after delay seconds of frame time, unless this component is hidden first.
    SequenceHandle Invoke(std::function<void()> fn, double delay);
    float DeltaTime() const;

    // Drawing and hit-testing, for graphic components.
    virtual void Draw(DrawContext&) {}
    virtual bool DrawsSomething() const { return false; }

    // Roles the frame loop asks about without a dynamic_cast.
    enum Role : uint32_t { kLayout = 1, kCanvasGroup = 2, kMask = 4, kLayoutElement = 8, kLayoutGroup = 16 };
    bool HasRole(Role r) const { return (roles & r) != 0; }
    virtual class LayoutController* AsLayoutController() { return nullptr; }

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // The base versions mark themselves unused so the loop stops calling them.
    virtual void Update() { skipUpdate = true; }
    virtual void LateUpdate() { skipLateUpdate = true; }
    virtual void OnDestroy() {}
    // Called when the node's rectangle changes size (layout listens to this).
    virtual void OnRectChanged() {}

private:
    friend class Node;
    friend class Scene;
    Node* node = nullptr;
    bool awoken = false;
    bool live = false;  // OnEnable ran and OnDisable has not
    bool skipUpdate = false;
    bool skipLateUpdate = false;
    int slots[3] = {-1, -1, -1};  // positions in the scene's update, late-update and layout lists

protected:
    uint32_t roles = 0;
};

}  // namespace eng
