#pragma once
// Motion sequences for pawns (hops and walks with a jumping scale pulse), the countdown fill,
// and the colour-name helpers shared by the board screens.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Sequence.h"

namespace eng {
class Node;
class Image;
}  // namespace eng

namespace qirova {

class PathElement;

struct Utility {
    // Moves `from` to the position of `to`; the scale pulses 1 -> 1.5 -> 1 when isHome, else stays 1.
    static eng::Sequence MoveFromPositionToPositionXY(bool isHome, float time, eng::Node* from, eng::Node* to,
                                                      std::function<void()> callback);
    // Moves `from` to a fixed point with a 1 -> 1.5 -> 1 pulse.
    static eng::Sequence MoveFromPositionToPositionXY(float time, eng::Node* from, eng::Vec2 to,
                                                      std::function<void()> callback);
    // Moves `from` to the position of `to` without any pulse.
    static eng::Sequence MoveFromPositionToHome(float time, eng::Node* from, eng::Node* to,
                                                std::function<void()> callback);
    // Puts `target` on each square in turn, bouncing (1 -> 1.75 -> 1) for `time` seconds on each.
    static eng::Sequence MoveToPath(eng::Node* target, std::vector<PathElement*> path, float time,
                                    std::function<void()> stepcallback, std::function<void()> callback);
    // Drains a radial fill from 1 to 0 over `time` seconds, then runs the callback.
    static eng::Sequence FillWithTime(eng::Image* img, float time, std::function<void()> callback);

    // sin(pi * f) with f clamped to 0..1: 0 at the ends, 1 half-way.
    static float Get0to0From0to1(float f);

    // "yellow", "blue", "red", "green" for 0..3; empty for anything else.
    static std::string GetColorName(int index);
    // The index of a lower-case colour name; -1 for any other name.
    static int GetColorIndexFromName(std::string_view name);
    // "<color=#RRGGBB> message </color>"
    static std::string GetColoredString(eng::Color c, const std::string& message);
};

}  // namespace qirova
