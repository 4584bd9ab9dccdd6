#pragma once
// Showing and hiding screens, tolerant of empty registry slots.
#include <cmath>

#include "engine/Component.h"
#include "engine/Node.h"

namespace qirova {

struct MyExtension {
    static void Open(eng::Component* component) {
        if (component) component->GetNode().SetActive(true);
    }
    static void Close(eng::Component* component) {
        if (component) component->GetNode().SetActive(false);
    }
    static void Open(eng::Node* node) {
        if (node) node->SetActive(true);
    }
    static void Close(eng::Node* node) {
        if (node) node->SetActive(false);
    }
    static bool IsShown(const eng::Component* component) {
        return component && component->GetNode().ActiveInHierarchy();
    }
    // value / roundTo rounded half to even, times roundTo
    static float RoundTo(float value, float roundToValue) {
        return float(std::nearbyint(double(value) / double(roundToValue))) * roundToValue;
    }
};

}  // namespace qirova
