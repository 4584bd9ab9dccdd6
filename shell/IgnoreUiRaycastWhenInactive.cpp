/*
 * Hooks a filter into the node's image that reads the node's active state at each call, so showing
 * or hiding needs no update here.
 */
#include "shell/IgnoreUiRaycastWhenInactive.h"

#include "engine/Image.h"
#include "engine/Node.h"

namespace qirova {

bool IgnoreUiRaycastWhenInactive::IsRaycastLocationValid(eng::Vec2) const {
    return GetNode().ActiveInHierarchy();
}

void IgnoreUiRaycastWhenInactive::Install() {
    if (auto* image = GetNode().GetComponent<eng::Image>())
        image->raycastFilter = [this](eng::Vec2 p) { return IsRaycastLocationValid(p); };
}

void IgnoreUiRaycastWhenInactive::Awake() {
    Install();
}

void IgnoreUiRaycastWhenInactive::OnDestroy() {
    // The filter captured this, so it must not outlive the component.
    if (auto* image = GetNode().GetComponent<eng::Image>()) image->raycastFilter = nullptr;
}

}  // namespace qirova
