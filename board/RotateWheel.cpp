/*
 * Animates decoration by turning nodes every frame and by swelling a second node in a repeating
 * coroutine.
 */
#include "board/RotateWheel.h"

#include <cmath>

#include "board/Utility.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace qirova {

void RotateWheel::OnEnable() {
    StartSequence(Pulses());
}

void RotateWheel::OnDisable() {
    // A pulse may be under way at this moment and would leave the node enlarged.
    if (plr) plr->SetScale(1.0f);
}

void RotateWheel::Update() {
    float dt = DeltaTime();
    eng::Vec3& r = GetNode().localRotation;
    // The remainder keeps the angles small, so float precision does not fade over a long run.
    r = {std::fmod(r.x + rotation.x * dt, 360.0f), std::fmod(r.y + rotation.y * dt, 360.0f),
         std::fmod(r.z + rotation.z * dt, 360.0f)};
}

eng::Sequence RotateWheel::Pulses() {
    co_await eng::Wait{kFirstPulse};
    while (plr) {
        double start = GetScene().Time();
        double t = 0;
        while (t < 1) {
            if (!plr) co_return;
            // Swells from 1 to 1.25 at the half and back.
            plr->SetScale(1.0f + 0.25f * Utility::Get0to0From0to1(float(t)));
            co_await eng::NextFrame{};
            t = (GetScene().Time() - start) / kPulseLength;
        }
        if (plr) plr->SetScale(1.0f);
        // 0.7 seconds of pulse and 0.2 of rest make the 0.9 second cycle.
        co_await eng::Wait{kPulseEvery - kPulseLength};
    }
}

void Rotate::Awake() {
    startAngles = GetNode().localRotation;
    angle = startAngles.y;
}

void Rotate::Update() {
    // A full turn takes 3.6 seconds.
    angle = std::fmod(angle + kSpeed * DeltaTime(), 360.0f);
    GetNode().localRotation = {startAngles.x, angle, startAngles.z};
}

}  // namespace qirova
