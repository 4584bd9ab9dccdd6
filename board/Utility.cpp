/*
 * Supplies the frame-driven animations for pawns and the turn timer, plus colour helpers. The
 * movement coroutines advance a progress value from 0 past 1 by frame time over duration, set
 * position or scale, and wait for the end of the frame. They run the completion callback last,
 * which is where callers update their game state.
 */
#include "board/Utility.h"

#include <cmath>
#include <cstdio>

#include "board/PathElement.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace qirova {

namespace {

constexpr float kHopPeak = 1.5f;
constexpr float kStepPeak = 1.75f;

float FrameTime(const eng::Node* node) {
    // A node outside a scene gets 0, so its animation holds still instead of finishing.
    return node && node->GetScene() ? node->GetScene()->DeltaTime() : 0.0f;
}

void Pulse(eng::Node* node, float peak, float t) {
    node->SetScale(1.0f + (peak - 1.0f) * Utility::Get0to0From0to1(t));
}

// Progress per frame; a zero duration finishes at once.
float Advance(const eng::Node* node, float time) {
    // 2 is enough to pass either limit in one frame: Hop and MoveToPath leave above 1, and
    // FillWithTime ends below 0.
    return time > 0 ? FrameTime(node) / time : 2.0f;
}

eng::Sequence Hop(float peak, float time, eng::Node* from, eng::Vec2 end, std::function<void()> callback) {
    if (!from) co_return;
    eng::Vec2 start = from->WorldPosition();
    float t = 0;
    // With a time of 0.2 and frames of 0.08, t runs 0, 0.4, 0.8 and then 1.2, so the exact end is
    // never drawn here and must be set after the loop.
    while (t <= 1) {
        from->SetWorldPosition(start + (end - start) * t);
        if (peak > 1.0f)
            Pulse(from, peak, t);
        else
            from->SetScale(1.0f);
        t += Advance(from, time);
        co_await eng::EndOfFrame{};
    }
    from->SetWorldPosition(end);
    from->SetScale(1.0f);
    if (callback) callback();
}

}  // namespace

eng::Sequence Utility::MoveFromPositionToPositionXY(bool isHome, float time, eng::Node* from, eng::Node* to,
                                                    std::function<void()> callback) {
    if (!from || !to) {
        // Runs inside this call, before the caller receives the empty sequence, so a missing node
        // does not hold up the game.
        if (callback) callback();
        return eng::Sequence{};
    }
    return Hop(isHome ? kHopPeak : 1.0f, time, from, to->WorldPosition(), std::move(callback));
}

eng::Sequence Utility::MoveFromPositionToPositionXY(float time, eng::Node* from, eng::Vec2 to,
                                                    std::function<void()> callback) {
    // This overload swells the node on every hop, unlike the node version, which does so only for
    // isHome.
    return Hop(kHopPeak, time, from, to, std::move(callback));
}

eng::Sequence Utility::MoveFromPositionToHome(float time, eng::Node* from, eng::Node* to,
                                              std::function<void()> callback) {
    if (!from || !to) {
        if (callback) callback();
        return eng::Sequence{};
    }
    return Hop(1.0f, time, from, to->WorldPosition(), std::move(callback));
}

eng::Sequence Utility::MoveToPath(eng::Node* target, std::vector<PathElement*> path, float time,
                                  std::function<void()> stepcallback, std::function<void()> callback) {
    if (!target) co_return;
    for (PathElement* square : path) {
        if (!square) continue;
        // squares never move, and nothing else moves a walking pawn: placing it once is enough
        target->SetWorldPosition(square->GetNode().WorldPosition());
        float t = 0;
        // Called once per square, as the pawn appears on it; null squares are skipped without a
        // call.
        if (stepcallback) stepcallback();
        while (t <= 1) {
            Pulse(target, kStepPeak, t);
            t += Advance(target, time);
            co_await eng::EndOfFrame{};
        }
        target->SetScale(1.0f);
    }
    // The extra hop starts and ends on the same square, so a step of 0.2 seconds lasts about 0.4.
    // The callback moves into Hop, and the early return keeps it from running twice.
    if (path.size() == 1 && path[0]) {
        // a single step gets a second, flat hop onto the square
        co_await Hop(1.0f, time, target, path[0]->GetNode().WorldPosition(), std::move(callback));
        co_return;
    }
    if (callback) callback();
}

eng::Sequence Utility::FillWithTime(eng::Image* img, float time, std::function<void()> callback) {
    if (!img) co_return;
    float value = 1.0f;
    img->SetFillAmount(value);
    while (true) {
        co_await eng::EndOfFrame{};
        // For a 10 second turn, a frame of 0.02 seconds takes 0.002 off the fill.
        value -= Advance(&img->GetNode(), time);
        if (value < 0) {
            img->SetFillAmount(0);
            if (callback) callback();
            co_return;
        }
        img->SetFillAmount(value);
    }
}

float Utility::Get0to0From0to1(float f) {
    f = eng::Clamp01(f);
    // Half a sine wave: 0 gives 0, 0.5 gives 1, and 1 gives practically 0 again.
    return std::sin(3.1415927f * f);
}

std::string Utility::GetColorName(int index) {
    switch (index) {
        case 0:
            return "yellow";
        case 1:
            return "blue";
        case 2:
            return "red";
        case 3:
            return "green";
        default:
            return {};
    }
}

int Utility::GetColorIndexFromName(std::string_view name) {
    // The match is exact and case-sensitive; an empty or unknown name gives -1.
    for (int i = 0; i < 4; ++i)
        if (name == GetColorName(i)) return i;
    return -1;
}

std::string Utility::GetColoredString(eng::Color c, const std::string& message) {
    // Six hex digits and the terminator take 7 of the 8 bytes; 255, 0, 255 becomes FF00FF.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X%02X%02X", c.r, c.g, c.b);
    return std::string("<color=#") + hex + "> " + message + " </color>";
}

}  // namespace qirova
