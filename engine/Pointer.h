#pragma once
// Components that take pointer input implement this; the scene finds the nearest one
// above the topmost hit image.
#include "engine/Math.h"

namespace eng {

class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(Vec2) {}
    virtual void OnPointerUp(Vec2, bool /*stillOver*/) {}
    virtual void OnClick(Vec2) {}
    // Drag handlers receive the movement; a drag cancels the click.
    virtual bool WantsDrag() const { return false; }
    virtual void OnDrag(Vec2 /*delta*/) {}
    virtual void OnDragEnd() {}
};

}  // namespace eng
