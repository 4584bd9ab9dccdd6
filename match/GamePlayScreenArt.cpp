/*
 * Draws the small pictures of the online match screen into pixel canvases and hands them out as
 * shared sprites. A picture is drawn when it is first asked for and kept in a function-local
 * static, so later calls just copy the handle. The glyph and the ring are plain white because
 * their users tint them. The plain die is not drawn here but taken from the board's art.
 */
#include "match/GamePlayScreenArt.h"

#include <cmath>

#include "board/BoardArt.h"
#include "engine/Shapes.h"
#include "shell/Theme.h"

namespace qirova::match_art {

using eng::Color;
using eng::PixelCanvas;
using eng::Vec2;

namespace {

constexpr float kPx = 2.0f;  // texture pixels per canvas unit

// A stroke of round-ended segments given in 0..1 of the box.
void Segment(PixelCanvas& pc, Vec2 a, Vec2 b, float halfWidth, Color c) {
    pc.FillSdf(
        [a, b, halfWidth](float x, float y) {
            float bax = b.x - a.x, bay = b.y - a.y, pax = x - a.x, pay = y - a.y;
            // How far along the segment the nearest point lies, 0 at a and 1 at b; the clamp is
            // what makes the ends round. The two points must differ, or the divisor is zero.
            float h = (pax * bax + pay * bay) / (bax * bax + bay * bay);
            h = h < 0 ? 0 : (h > 1 ? 1 : h);
            float dx = pax - bax * h, dy = pay - bay * h;
            return std::sqrt(dx * dx + dy * dy) - halfWidth;
        },
        c);
}

eng::SpriteRef DrawMark(bool missed) {
    const int S = int(48 * kPx);
    PixelCanvas pc(S, S);
    const Vec2 c{S * 0.5f, S * 0.5f};
    pc.FillCircle(c, S * 0.5f - 1, missed ? theme::kDanger : theme::kSuccess);
    pc.StrokeCircle(c, S * 0.5f - 3, 3, Color(255, 255, 255, 90));
    const Color white = Color::White();
    const float w = S * 0.055f;
    if (missed) {
        Segment(pc, {S * 0.33f, S * 0.33f}, {S * 0.67f, S * 0.67f}, w, white);
        Segment(pc, {S * 0.67f, S * 0.33f}, {S * 0.33f, S * 0.67f}, w, white);
    } else {
        // y grows downwards on the canvas
        Segment(pc, {S * 0.29f, S * 0.52f}, {S * 0.44f, S * 0.67f}, w, white);
        Segment(pc, {S * 0.44f, S * 0.67f}, {S * 0.72f, S * 0.36f}, w, white);
    }
    return pc.ToSprite(0, missed ? "skipMarkRed" : "skipMarkGreen", kPx);
}

}  // namespace

eng::SpriteRef SkipMark(bool missed) {
    static const eng::SpriteRef red = DrawMark(true);
    static const eng::SpriteRef green = DrawMark(false);
    return missed ? red : green;
}

eng::SpriteRef ChatGlyph() {
    static const eng::SpriteRef sprite = [] {
        const int S = int(48 * kPx);
        PixelCanvas pc(S, S);
        const Color white = Color::White();
        pc.FillRoundedRect({S * 0.08f, S * 0.12f, S * 0.84f, S * 0.6f}, S * 0.18f, white);
        // The tail's top edge at 0.66 lies inside the bubble, which reaches down to 0.12 + 0.6 =
        // 0.72, so no gap shows between them.
        pc.FillPolygon({{S * 0.26f, S * 0.66f}, {S * 0.5f, S * 0.66f}, {S * 0.24f, S * 0.9f}}, white);
        return pc.ToSprite(0, "chatGlyph", kPx);
    }();
    return sprite;
}

eng::SpriteRef ClockRing() {
    static const eng::SpriteRef sprite = [] {
        const int S = int(116 * kPx);
        PixelCanvas pc(S, S);
        // the gold ring's band: 7 wide, centred 53 from the middle
        pc.StrokeCircle({S * 0.5f, S * 0.5f}, 56.5f * kPx, 7 * kPx, Color::White());
        return pc.ToSprite(0, "clockRing", kPx);
    }();
    return sprite;
}

eng::SpriteRef PlainDie() {
    return BoardArt::Get().diceNeutral;
}

}  // namespace qirova::match_art
