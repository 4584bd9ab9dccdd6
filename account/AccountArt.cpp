/*
 * Draws the four-coloured G once, as a ring joined with a bar whose colours go by the angle around
 * the centre, and returns the same sprite from then on.
 */
#include "account/AccountArt.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/Shapes.h"
#include "shell/Theme.h"

namespace qirova::account_art {

using eng::Color;
using eng::Rect;
using eng::Vec2;

constexpr float kPi = 3.14159265358979f;

eng::SpriteRef GoogleMark() {
    static std::once_flag once;
    static eng::SpriteRef sprite;
    std::call_once(once, [] {
        constexpr int S = 96;
        eng::PixelCanvas c(S, S);
        const Vec2 centre{S / 2.0f, S / 2.0f};
        const float radius = S * 0.34f, halfWidth = S * 0.09f;
        const Color red = Color::Hex(0xEA4335), yellow = Color::Hex(0xFBBC05), green = Color::Hex(0x34A853),
                    blue = Color::Hex(0x4285F4);
        // angles counter-clockwise from the right, with y pointing up
        auto angleAt = [centre](float px, float py) {
            // atan2 gives -180 to 180; the wrap below makes straight down 270 instead of -90,
            // which falls in the green range.
            float a = std::atan2(centre.y - py, px - centre.x) * 180.0f / kPi;
            return a < 0 ? a + 360.0f : a;
        };
        c.FillSdf(
            [&](float px, float py) {
                float ring = std::fabs(std::hypot(px - centre.x, py - centre.y) - radius) - halfWidth;
                float a = angleAt(px, py);
                // the opening at the upper right
                if (a > 0 && a < 42) ring = std::max(ring, 1.5f);
                float bar = eng::SdTurnedBox(px, py, {centre.x + radius * 0.5f, centre.y},
                                             {radius * 0.5f + halfWidth, halfWidth}, 0, 0);
                // The box starts halfWidth left of the centre; this trims it there.
                if (px < centre.x) bar = std::max(bar, 1.5f);
                return std::min(ring, bar);
            },
            [&](float px, float py) {
                float a = angleAt(px, py);
                // Tested before the angles: a bar point 2 right of and 8 above the centre lies at
                // 76 degrees and would turn red.
                if (std::fabs(py - centre.y) <= halfWidth + 1 && px > centre.x) return blue;
                if (a >= 42 && a < 145) return red;
                if (a >= 145 && a < 215) return yellow;
                if (a >= 215 && a < 320) return green;
                return blue;
            });
        sprite = c.ToSprite(0, "google mark");
    });
    return sprite;
}

}  // namespace qirova::account_art
