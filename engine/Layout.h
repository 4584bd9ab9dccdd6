#pragma once
// Small components the scene treats specially: layout controllers run in the layout phase
// (children before parents), CanvasGroup fades a subtree, RectMask clips it.
#include "engine/Component.h"

namespace eng {

class LayoutController {
public:
    virtual ~LayoutController() = default;
    virtual void ApplyLayout() = 0;
};

class CanvasGroup : public Component {
public:
    CanvasGroup() { roles |= kCanvasGroup; }
    float alpha = 1.0f;
};

class RectMask : public Component {
public:
    RectMask() { roles |= kMask; }
};

}  // namespace eng
