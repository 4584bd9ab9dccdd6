/*
 * Paints the logo once on a square pixel canvas and hands the same sprite to each caller. The
 * layers go from back to front: shadow, tile, four yards with their pawns, then the die with its
 * pips. Sizes are mostly fractions of the canvas side, so positions follow from the tile's
 * rectangle.
 */
#include "shell/AppLogo.h"

#include <cmath>
#include <mutex>

#include "engine/Shapes.h"
#include "shell/Theme.h"

namespace qirova::art {

using eng::Color;
using eng::Rect;
using eng::Vec2;

namespace {

constexpr float kPi = 3.14159265358979f;

// A point of the die's face (in units of its half size) turned and placed like the die.
Vec2 OnDie(Vec2 centre, float half, float angle, float u, float v) {
    // Turns the point first, then scales and moves it. With y pointing down, the logo's angle of
    // -12 degrees leans the die anticlockwise: the pip at (-0.52, -0.52) with half 76.8 lands
    // about 47 pixels left of the centre and 31 above it.
    float s = std::sin(angle), co = std::cos(angle);
    return {centre.x + (co * u - s * v) * half, centre.y + (s * u + co * v) * half};
}

}  // namespace

eng::SpriteRef AppLogo() {
    static std::once_flag once;
    static eng::SpriteRef sprite;
    std::call_once(once, [] {
        constexpr int S = 480;
        constexpr float s = float(S);
        eng::PixelCanvas c(S, S);
        // soft shadow under the tile
        for (int k = 0; k < 10; ++k) {
            // Ten faint layers overlap, so the shadow is darkest near the tile and fades outwards.
            // The last one grows by 36 pixels: 18 to each side, 10.8 up and 25.2 down.
            float grow = 4.0f * float(k);
            c.FillRoundedRect(
                {0.06f * s - grow * 0.5f, 0.09f * s - grow * 0.3f, 0.88f * s + grow, 0.88f * s + grow},
                0.2f * s + grow * 0.5f, Color(0, 0, 0, 9));
        }
        const Rect tile{0.06f * s, 0.05f * s, 0.88f * s, 0.88f * s};
        c.FillRoundedRectGradient(tile, 0.2f * s, Color::Hex(0xFFFFFF), Color::Hex(0xE9E6F5));
        // four yards, each a rounded square in its colour with a white slot and a pawn
        const float margin = 0.05f * s, gap = 0.035f * s;
        // Two yards, the gap and both margins fill the tile exactly: 2 * 178.8 + 16.8 + 48 = 422.4
        // pixels.
        const float yard = (tile.w - 2 * margin - gap) / 2;
        const int order[4] = {0, 1, 3,
                              2};  // yellow top-left, blue top-right, green bottom-left, red bottom-right
        for (int q = 0; q < 4; ++q) {
            float x = tile.x + margin + float(q % 2) * (yard + gap);
            float y = tile.y + margin + float(q / 2) * (yard + gap);
            Color colour = theme::kPawnColors[order[q]];
            Color dark{uint8_t(colour.r * 0.78f), uint8_t(colour.g * 0.78f), uint8_t(colour.b * 0.78f)};
            c.FillRoundedRectGradient({x, y, yard, yard}, 0.07f * s, colour, dark);
            Vec2 centre{x + yard / 2, y + yard / 2};
            // the slot sits away from the die in the middle
            centre.x += (q % 2 == 0 ? -1.0f : 1.0f) * yard * 0.12f;
            centre.y += (q / 2 == 0 ? -1.0f : 1.0f) * yard * 0.12f;
            c.FillCircle(centre, yard * 0.24f, Color(255, 255, 255, 235));
            c.FillCircle({centre.x, centre.y + yard * 0.025f}, yard * 0.15f, Color(0, 0, 0, 50));
            c.FillCircle(centre, yard * 0.145f, colour);
            c.StrokeCircle(centre, yard * 0.145f, yard * 0.03f, Color::White());
            c.FillCircle({centre.x - yard * 0.045f, centre.y - yard * 0.05f}, yard * 0.045f,
                         Color(255, 255, 255, 150));
        }
        // the die, turned a little, with its shadow and five pips
        const Vec2 die{tile.x + tile.w / 2, tile.y + tile.h / 2};
        const float half = 0.16f * s, angle = -12.0f * kPi / 180.0f;
        // The order matters here: the offset shadow lies under a rim 5 pixels larger than the
        // face, and the face then covers all of the rim but that border.
        c.FillSdf(
            [&](float px, float py) {
                return eng::SdTurnedBox(px, py, {die.x + 6, die.y + 10}, {half, half}, angle, 30);
            },
            Color(0, 0, 0, 70));
        c.FillSdf(
            [&](float px, float py) {
                return eng::SdTurnedBox(px, py, die, {half + 5, half + 5}, angle, 34);
            },
            Color::Hex(0xD7D3E6));
        c.FillSdf(
            [&](float px, float py) {
                return eng::SdTurnedBox(px, py, die, {half, half}, angle, 30);
            },
            [&](float, float py) {
                float t = (py - (die.y - half)) / (2 * half);
                return eng::LerpColor(Color::White(), Color::Hex(0xF1EEF8), t);
            });
        const float pip = half * 0.19f;
        const Vec2 pips[5] = {{-0.52f, -0.52f}, {0.52f, -0.52f}, {0, 0}, {-0.52f, 0.52f}, {0.52f, 0.52f}};
        for (const Vec2& p : pips) {
            // The pips use the same centre, half size and angle as the face, so they stay on it
            // when the die's tilt is changed.
            Vec2 at = OnDie(die, half, angle, p.x, p.y);
            c.FillCircle(at, pip, Color::Hex(0x2A1B5C));
        }
        sprite = c.ToSprite(0, "logo");
    });
    return sprite;
}

}  // namespace qirova::art
