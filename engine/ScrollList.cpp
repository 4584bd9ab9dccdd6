/*
 * Moves a content node under a viewport by dragging and by the inertia that follows. OnDrag shifts
 * the content and records a velocity; after OnDragEnd, Update keeps applying that velocity while
 * it decays. Both end in Clamp, which keeps the offset within ScrollRange. With both axes enabled,
 * only the vertical one moves.
 */
#include "engine/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

void ScrollList::Awake() {
    if (!GetNode().GetComponent<RectMask>()) GetNode().AddComponent<RectMask>();
}

float ScrollList::ScrollRange() const {
    if (!content) return 0;
    Vec2 view = GetNode().RectSize();
    Vec2 size = content->RectSize();
    return vertical ? std::max(0.0f, size.y - view.y) : std::max(0.0f, size.x - view.x);
}

float ScrollList::NormalizedPosition() const {
    float range = ScrollRange();
    if (!content || range <= 0) return 0;
    // Scrolling forward raises y but lowers x, hence the sign: with 1000 units of content in a
    // 300-unit view, halfway is y = 350 or x = -350.
    float offset = vertical ? content->anchoredPosition.y : -content->anchoredPosition.x;
    return std::clamp(offset / range, 0.0f, 1.0f);
}

void ScrollList::SetNormalizedPosition(float p) {
    if (!content) return;
    float offset = ScrollRange() * std::clamp(p, 0.0f, 1.0f);
    if (vertical)
        content->anchoredPosition.y = offset;
    else
        content->anchoredPosition.x = -offset;
    velocity = {0, 0};
}

void ScrollList::Clamp() {
    if (!content) return;
    float range = ScrollRange();
    if (vertical) content->anchoredPosition.y = std::clamp(content->anchoredPosition.y, 0.0f, range);
    if (horizontal && !vertical)
        content->anchoredPosition.x = std::clamp(content->anchoredPosition.x, -range, 0.0f);
}

void ScrollList::OnDrag(Vec2 delta) {
    if (!content) return;
    dragging = true;
    if (vertical) content->anchoredPosition.y += delta.y;
    if (horizontal && !vertical) content->anchoredPosition.x += delta.x;
    lastDelta = delta;
    // The floor avoids dividing by a zero frame time and limits the speed: 10 units give at most
    // 1200 per second.
    float dt = std::max(DeltaTime(), 1.0f / 120.0f);
    velocity = delta * (1.0f / dt);
    Clamp();
}

void ScrollList::OnDragEnd() {
    dragging = false;
}

void ScrollList::Update() {
    if (!content || dragging) return;
    float dt = DeltaTime();
    if (std::fabs(velocity.x) < 1 && std::fabs(velocity.y) < 1) {
        velocity = {0, 0};
        Clamp();
        return;
    }
    if (vertical) content->anchoredPosition.y += velocity.y * dt;
    if (horizontal && !vertical) content->anchoredPosition.x += velocity.x * dt;
    // Raising to dt makes the decay independent of the frame rate: two half-second steps leave
    // 0.135 of the speed, as one full second does.
    velocity = velocity * std::pow(deceleration, dt);
    Clamp();
}

}  // namespace eng
