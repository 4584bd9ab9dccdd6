/*
 * Runs listeners on a click and gives visual feedback by changing the node's scale and the image's
 * alpha, saving each old value to put it back later.
 */
#include "engine/Button.h"

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

void Button::Click() {
    if (!interactable || !IsActiveAndEnabled()) return;
    auto snapshot = listeners;  // a listener may clear or replace them
    for (auto& l : snapshot)
        if (l) l();
}

void Button::OnPointerDown(Vec2) {
    // A second press while held would save the shrunken scale as the resting one.
    if (!pressFeedback || !interactable || pressed) return;
    pressed = true;
    restScale = GetNode().localScale;
    GetNode().localScale = restScale * pressedScale;
    pressedAt = GetScene().Time();
}

void Button::OnPointerUp(Vec2, bool) {
    Release();
}

void Button::Release() {
    if (!pressed) return;
    pressed = false;
    GetNode().localScale = restScale;
}

// Hiding the button while held restores its scale without waiting for a pointer up.
void Button::OnDisable() {
    Release();
}

void Button::LateUpdate() {
    if (!dimWhenDisabled) return;
    Image* img = GetNode().GetComponent<Image>();
    if (!img) return;
    if (!interactable && !dimmed) {
        // An alpha of 255 dims to 127; the saved value avoids rounding loss on return.
        restAlpha = img->color.a;
        img->color.a = uint8_t(restAlpha / 2);
        dimmed = true;
    } else if (interactable && dimmed) {
        img->color.a = restAlpha;
        dimmed = false;
    }
}

}  // namespace eng
