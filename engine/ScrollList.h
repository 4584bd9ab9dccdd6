#pragma once
// A scrolling viewport: drag (or the wheel) moves its content child, with inertia, kept
// inside the content's bounds. The viewport clips what it shows.
#include "engine/Component.h"
#include "engine/Pointer.h"

namespace eng {

class Node;

class ScrollList : public Component, public PointerHandler {
public:
    Node* content = nullptr;
    bool vertical = true;
    bool horizontal = false;
    float deceleration = 0.135f;  // velocity kept per second

    // 0 at the start (top or left), 1 at the end.
    float NormalizedPosition() const;
    void SetNormalizedPosition(float p);
    void ScrollToStart() { SetNormalizedPosition(0); }
    float ScrollRange() const;

    bool WantsDrag() const override { return true; }
    void OnDrag(Vec2 delta) override;
    void OnDragEnd() override;
    void OnPointerDown(Vec2) override { velocity = {0, 0}; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Clamp();
    Vec2 velocity{0, 0};
    Vec2 lastDelta{0, 0};
    bool dragging = false;
};

}  // namespace eng
