/*
 * Paints sprites pixel by pixel on a 256-pixel square canvas, laying each layer over the one
 * before: rim, shaded disc, sheen, then the shape mark twice. Signed distances, negative inside a
 * shape, decide which pixels a fill covers. Both public functions keep their sprites in function
 * statics, so the first request pays for the drawing and later ones get the stored sprite.
 */
#include "lobby/PlayOnlineArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>

#include "engine/Shapes.h"
#include "shell/Theme.h"

namespace qirova::play_online_art {

using eng::Color;
using eng::Vec2;

namespace {

constexpr float kPx = 2.0f;  // texture pixels per canvas unit, as the shared art
constexpr int kSize = int(128 * kPx);
constexpr float kCentre = kSize / 2.0f;

Color Lighter(Color c, float t) {
    return eng::LerpColor(c, Color::White(), t);
}
Color Darker(Color c, float t) {
    return eng::LerpColor(c, Color(0, 0, 0), t);
}

// Distance from (x, y) to the segment a-b, less the half width.
float Stroke(float x, float y, Vec2 a, Vec2 b, float halfWidth) {
    // h is the place of the nearest point along a-b; clamping it to 0..1 makes the stroke ends
    // round. The points a and b must differ, because the squared length is the divisor.
    const float bax = b.x - a.x, bay = b.y - a.y, pax = x - a.x, pay = y - a.y;
    const float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
    return std::hypot(pax - bax * h, pay - bay * h) - halfWidth;
}

void ShapeMark(eng::PixelCanvas& canvas, int colorIndex, Color color, float scale) {
    const Vec2 c{kCentre, kCentre};
    const float r = kSize * 0.2f * scale;
    switch (colorIndex) {
        case 0:
            canvas.FillStar(c, r * 1.25f, r * 0.55f, 5, 0, color);
            break;
        case 1:
            canvas.FillPolygon({{c.x, c.y - r * 1.2f}, {c.x + r, c.y}, {c.x, c.y + r * 1.2f}, {c.x - r, c.y}},
                               color);
            break;
        case 2:
            canvas.FillCircle(c, r * 0.9f, color);
            break;
        default:
            canvas.FillRoundedRect({c.x - r * 0.85f, c.y - r * 0.85f, r * 1.7f, r * 1.7f}, r * 0.2f, color);
            break;
    }
}

eng::SpriteRef DrawColorButton(int colorIndex) {
    const Color base = theme::kPawnColors[colorIndex];
    eng::PixelCanvas canvas(kSize, kSize);
    const Vec2 c{kCentre, kCentre};
    const float outer = kCentre - 4;
    // white rim, then the colour with light from the top
    canvas.FillCircle(c, outer, Color::White());
    const float inner = outer - 8;
    canvas.FillSdf([c, inner](float x, float y) { return eng::SdCircle(x, y, c, inner); },
                   [base, c, inner](float, float y) {
                       // With inner at 116 the disc runs from y 12 to y 244, so t is 0 at the top,
                       // 0.5 at the centre and 1 at the bottom.
                       const float t = std::clamp((y - (c.y - inner)) / (2 * inner), 0.0f, 1.0f);
                       return eng::LerpColor(Lighter(base, 0.25f), Darker(base, 0.18f), t);
                   });
    // a soft sheen on the upper half
    canvas.FillSdf(
        [c, inner](float x, float y) {
            // Stretching y by 1.6 before the circle test flattens the circle into an ellipse,
            // about 90 pixels to each side but only 57 up and down.
            return eng::SdCircle(x, y * 1.6f, {c.x, (c.y - inner * 0.45f) * 1.6f}, inner * 0.78f);
        },
        Color(255, 255, 255, 46));
    // the mark with a darker edge so that it reads on the yellow too
    ShapeMark(canvas, colorIndex, Darker(base, 0.35f), 1.14f);
    // Drawn second and smaller, so the dark mark beneath shows only as an edge.
    ShapeMark(canvas, colorIndex, Color::White(), 1.0f);
    return canvas.ToSprite(0, "colour button", kPx);
}

}  // namespace

eng::SpriteRef ColorButton(int colorIndex) {
    static std::mutex mutex;
    static std::array<eng::SpriteRef, 4> cache;
    const int index = std::clamp(colorIndex, 0, 3);
    // The lock is held through the drawing, so two threads asking for the same colour cannot both
    // draw it or see a half-written entry.
    std::lock_guard<std::mutex> lock(mutex);
    if (!cache[index]) cache[index] = DrawColorButton(index);
    return cache[index];
}

eng::SpriteRef TakenMark() {
    static eng::SpriteRef sprite = [] {
        eng::PixelCanvas canvas(kSize, kSize);
        const Vec2 c{kCentre, kCentre};
        canvas.FillCircle(c, kCentre - 4, Color(18, 24, 48, 150));
        const float s = kSize / 256.0f;
        const Vec2 a{c.x - 42 * s, c.y + 2 * s}, b{c.x - 10 * s, c.y + 34 * s}, d{c.x + 46 * s, c.y - 30 * s};
        canvas.FillSdf(
            [=](float x, float y) {
                // The smaller of the two distances joins both strokes into one shape, filled in a
                // single pass.
                return std::min(Stroke(x, y, a, b, 13 * s), Stroke(x, y, b, d, 13 * s));
            },
            Color::White());
        return canvas.ToSprite(0, "taken colour", kPx);
    }();
    return sprite;
}

}  // namespace qirova::play_online_art
