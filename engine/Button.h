#pragma once
// A tappable control: runs its listeners on a tap while interactable.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Pointer.h"

namespace eng {

class Button : public Component, public PointerHandler {
public:
    using Listener = std::function<void()>;

    void AddListener(Listener l) { listeners.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners.clear(); }
    size_t ListenerCount() const { return listeners.size(); }
    // Runs the listeners as a tap would (only when shown and interactable).
    void Click();

    bool interactable = true;
    // Feedback: shrink while held, dim while not interactable.
    bool pressFeedback = false;
    float pressedScale = 0.96f;
    bool dimWhenDisabled = false;

    void OnPointerDown(Vec2) override;
    void OnPointerUp(Vec2, bool) override;
    void OnClick(Vec2) override { Click(); }

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Release();
    std::vector<Listener> listeners;
    bool pressed = false;
    Vec3 restScale{1, 1, 1};
    double pressedAt = 0;
    bool dimmed = false;
    uint8_t restAlpha = 255;
};

}  // namespace eng
