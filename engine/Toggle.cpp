/*
 * Keeps a toggle's flag, its graphic and its group in step: SetIsOn changes the flag, then has the
 * group switch the other members off before the toggle's own callback runs.
 */
#include "engine/Toggle.h"

#include <algorithm>

#include "engine/Node.h"

namespace eng {

Toggle::~Toggle() {
    if (group) group->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
    if (group == g) return;
    if (group) group->Unregister(this);
    group = g;
    if (group) {
        group->Register(this);
        if (isOn) group->NotifyOn(this);
    }
}

void Toggle::SetIsOn(bool on, bool notify) {
    if (on == isOn) {
        if (graphic) graphic->SetActive(isOn);
        return;
    }
    // The group's active toggle can't be switched off unless allowSwitchOff is set; this returns
    // before the flag, the graphic or the callback is touched.
    if (!on && group && !group->allowSwitchOff && group->ActiveToggle() == this) return;
    isOn = on;
    if (graphic) graphic->SetActive(isOn);
    if (on && group) group->NotifyOn(this);
    if (notify && onValueChanged) onValueChanged(isOn);
}

void Toggle::OnClick(Vec2) {
    if (!interactable || !IsActiveAndEnabled()) return;
    if (group && isOn && !group->allowSwitchOff) return;
    SetIsOn(!isOn);
}

void Toggle::OnEnable() {
    if (graphic) graphic->SetActive(isOn);
}

ToggleGroup::~ToggleGroup() {
    for (Toggle* t : toggles) t->group = nullptr;
}

void ToggleGroup::Register(Toggle* t) {
    if (std::find(toggles.begin(), toggles.end(), t) == toggles.end()) toggles.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    std::erase(toggles, t);
}

void ToggleGroup::NotifyOn(Toggle* on) {
    for (Toggle* t : toggles) {
        if (t == on || !t->isOn) continue;
        // Written directly because SetIsOn(false) could refuse: with A on and B just turned on,
        // ActiveToggle still finds A if it registered first.
        t->isOn = false;
        if (t->graphic) t->graphic->SetActive(false);
        if (t->onValueChanged) t->onValueChanged(false);
    }
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (Toggle* t : toggles)
        if (t->isOn) return t;
    return nullptr;
}

}  // namespace eng
