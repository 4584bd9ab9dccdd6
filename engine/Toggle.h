/*
 * A toggle and its group point at each other without owning: a dying toggle unregisters itself,
 * and a dying group clears the pointer in its members.
 */
#pragma once
// An on/off switch; in a group, turning one on turns the others off.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Pointer.h"

namespace eng {

class ToggleGroup;

class Toggle : public Component, public PointerHandler {
public:
    ~Toggle() override;
    // Passing false for notify silences only this toggle's callback; group members it switches off
    // still get theirs.
    void SetIsOn(bool on, bool notify = true);
    bool IsOn() const { return isOn; }
    void SetGroup(ToggleGroup* g);

    bool interactable = true;
    Node* graphic = nullptr;  // shown while on
    std::function<void(bool)> onValueChanged;

    void OnClick(Vec2) override;

protected:
    void OnEnable() override;

private:
    friend class ToggleGroup;
    bool isOn = false;
    ToggleGroup* group = nullptr;
};

class ToggleGroup : public Component {
public:
    ~ToggleGroup() override;
    bool allowSwitchOff = false;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t);
    Toggle* ActiveToggle() const;
    const std::vector<Toggle*>& Toggles() const { return toggles; }

private:
    // Kept in registration order without duplicates; ActiveToggle returns the first that is on.
    std::vector<Toggle*> toggles;
};

}  // namespace eng
