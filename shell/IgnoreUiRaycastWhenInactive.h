#pragma once
// Lets the node's image take touches only while the node is shown in the tree.
#include "engine/Component.h"
#include "engine/Math.h"

namespace qirova {

class IgnoreUiRaycastWhenInactive : public eng::Component {
public:
    // Whether a touch at the point counts as inside: exactly when the element is shown.
    bool IsRaycastLocationValid(eng::Vec2 canvasPoint) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Install();
};

}  // namespace qirova
