#pragma once
// Decoration: turns its node steadily and pulses a second node now and then.
#include "engine/Component.h"
#include "engine/Math.h"

namespace eng {
class Node;
}

namespace qirova {

class RotateWheel : public eng::Component {
public:
    static constexpr double kFirstPulse = 1.0, kPulseEvery = 0.9, kPulseLength = 0.7;

    eng::Vec3 rotation{0, 0, 0};  // degrees per second about each axis
    eng::Node* plr = nullptr;     // pulsed node

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    eng::Sequence Pulses();
};

// Decoration: spins its node about the vertical axis at 100 degrees per second.
class Rotate : public eng::Component {
public:
    static constexpr float kSpeed = 100;

protected:
    void Awake() override;
    void Update() override;

private:
    eng::Vec3 startAngles;
    float angle = 0;
};

}  // namespace qirova
