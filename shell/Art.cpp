/*
 * Draws the interface's pictures from distance functions and keeps each result for later calls. A
 * typical request goes through Cached, which on a miss paints shapes on a Canvas and turns it into
 * a texture and sprite; Backdrop writes its bytes directly, and Avatars holds one list instead of
 * a map. Shapes are painted back to front, so the order of the fills decides what is visible.
 * Finish is for the pictures that carry a border and are drawn at kPx pixels per unit.
 */
#include "shell/Art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <type_traits>

#include "engine/Shapes.h"
#include "shell/Theme.h"

namespace qirova::art {

using eng::Color;
using eng::Rect;
using eng::SpriteRef;
using eng::Vec2;

namespace {

constexpr float kPx = 2.0f;  // texture pixels per canvas unit, so edges stay crisp on large windows

// Inline distance functions (the engine's are out of line and use hypot, which is slow per pixel).
inline float SdCircleFast(float px, float py, Vec2 c, float radius) {
    float dx = px - c.x, dy = py - c.y;
    // Negative inside, zero on the edge and positive outside, measured in pixels. The fills below
    // depend on both the sign and the unit.
    return std::sqrt(dx * dx + dy * dy) - radius;
}
inline float SdRoundedRectFast(float px, float py, Rect r, float radius) {
    // A radius above half the shorter side is cut down, so an oversized one gives a pill.
    radius = std::min(radius, std::min(r.w, r.h) * 0.5f);
    float qx = std::fabs(px - (r.x + r.w * 0.5f)) - (r.w * 0.5f - radius);
    float qy = std::fabs(py - (r.y + r.h * 0.5f)) - (r.h * 0.5f - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The first term measures outside the corners, the second inside the shape. For a 100 by 40
    // box with radius 10, its centre has qx = -40 and qy = -10, so the result is 0 - 10 - 10 =
    // -20: the nearest edge is 20 pixels away.
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdSegment(float px, float py, Vec2 a, Vec2 b, float halfWidth) {
    float bax = b.x - a.x, bay = b.y - a.y, pax = px - a.x, pay = py - a.y;
    // The nearest point on the line is held between the two ends, which makes the ends round. The
    // small minimum avoids dividing by zero when a and b are the same point; the shape is then a
    // disc.
    float h = std::clamp((pax * bax + pay * bay) / std::max(1e-6f, bax * bax + bay * bay), 0.0f, 1.0f);
    return std::sqrt((pax - bax * h) * (pax - bax * h) + (pay - bay * h) * (pay - bay * h)) - halfWidth;
}

// Box centred at c with half extents, turned by angle (radians).
float SdBox(float px, float py, Vec2 c, Vec2 half, float angle, float radius = 0) {
    float s = std::sin(angle), co = std::cos(angle);
    float dx = px - c.x, dy = py - c.y;
    // Turns the point back by the angle instead of turning the box, so the upright rectangle's
    // distance can be used as it is.
    float lx = co * dx + s * dy, ly = -s * dx + co * dy;
    return SdRoundedRectFast(lx, ly, Rect{-half.x, -half.y, half.x * 2, half.y * 2}, radius);
}

float SdRing(float px, float py, Vec2 c, float radius, float halfWidth) {
    // The radius is that of the line's middle, so the band is halfWidth thick on either side of
    // it.
    return std::fabs(SdCircleFast(px, py, c, radius)) - halfWidth;
}

// LerpColor without the rounding calls, for per-pixel gradients.
Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Adding 0.5 before the cut to a byte rounds to the nearest value: halfway from 0 to 255 gives
    // 128. The clamp on t keeps the result within a byte.
    auto l = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// Rises from 0 at e0 to 1 at e1 with flat ends, and stays there beyond them. The two limits must
// differ, since their difference is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A premultiplied RGBA canvas like eng::PixelCanvas, but each shape only visits the pixels of its
// bounding box and the distance functions are inlined: the pictures are drawn at start-up, where
// every millisecond counts.
class Canvas {
public:
    // The canvas starts fully transparent and is at least one pixel in each direction, even for a
    // zero or negative size.
    Canvas(int w, int h)
        : width(std::max(1, w)), height(std::max(1, h)), rgba(size_t(width) * height * 4, 0.0f) {}
    int Width() const { return width; }
    int Height() const { return height; }

    // Paints a shape within the box b, clipped to the canvas. The box must hold the whole shape
    // plus its soft edge, because nothing outside it is visited. The colour is either one fixed
    // Color or a function called with the pixel's centre.
    template <class Sdf, class Col>
    void FillSdfIn(Rect b, Sdf&& sdf, Col&& color) {
        int x0 = std::max(0, int(std::floor(b.x))), y0 = std::max(0, int(std::floor(b.y)));
        int x1 = std::min(width, int(std::ceil(b.x + b.w))), y1 = std::min(height, int(std::ceil(b.y + b.h)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                float cx = float(x) + 0.5f, cy = float(y) + 0.5f;
                // Turns distance into a soft edge one pixel wide: a pixel centre on the outline
                // gets half coverage, one half a pixel inside gets full coverage, and one half a
                // pixel outside gets none.
                float coverage = std::clamp(0.5f - sdf(cx, cy), 0.0f, 1.0f);
                if (coverage <= 0) continue;
                if constexpr (std::is_same_v<std::decay_t<Col>, Color>)
                    Blend(x, y, color, coverage);
                else
                    Blend(x, y, color(cx, cy), coverage);
            }
    }
    // Visits the entire canvas, so it needs no box but costs more than FillSdfIn for a small
    // shape.
    template <class Sdf, class Col>
    void FillSdf(Sdf&& sdf, Col&& color) {
        FillSdfIn(Full(), std::forward<Sdf>(sdf), std::forward<Col>(color));
    }

    void FillRoundedRect(Rect r, float radius, Color c) {
        FillRoundedRectWith(r, radius, [c](float) { return c; });
    }
    void FillRoundedRectGradient(Rect r, float radius, Color top, Color bottom) {
        FillRoundedRectWith(r, radius,
                            [=](float y) { return Mix(top, bottom, (y - r.y) / std::max(1.0f, r.h)); });
    }
    // Rows between the corners are straight spans: only their end pixels need the distance.
    template <class RowColor>
    void FillRoundedRectWith(Rect r, float radius, RowColor rowColor) {
        // Repeats the limit of the distance function because the test for straight rows below uses
        // the radius too.
        radius = std::min(radius, std::min(r.w, r.h) * 0.5f);
        auto sdf = [=](float x, float y) { return SdRoundedRectFast(x, y, r, radius); };
        int y0 = std::max(0, int(std::floor(r.y - 1))), y1 = std::min(height, int(std::ceil(r.y + r.h + 1)));
        for (int y = y0; y < y1; ++y) {
            float cy = float(y) + 0.5f;
            Color c = rowColor(cy);
            // True when the full height of the pixel row lies between the corner arcs, not just
            // its centre.
            bool straight = cy - 0.5f >= r.y + radius && cy + 0.5f <= r.y + r.h - radius;
            if (!straight) {
                FillSdfIn(Rect{r.x - 1, float(y), r.w + 2, 1}, sdf, c);
                continue;
            }
            // The three spans share no pixel, so a translucent colour is not blended twice. For x
            // = 10 and a width of 50, pixels 11 to 58 are filled solid, while 9 to 10 and 59 to 60
            // go through the distance function.
            int inner0 = int(std::ceil(r.x + 0.5f)), inner1 = int(std::floor(r.x + r.w - 0.5f));
            FillSdfIn(Rect{r.x - 1, float(y), float(inner0) - (r.x - 1), 1}, sdf, c);
            for (int x = std::max(0, inner0); x < std::min(width, inner1); ++x) Blend(x, y, c, 1.0f);
            FillSdfIn(Rect{float(inner1), float(y), r.x + r.w + 1 - float(inner1), 1}, sdf, c);
        }
    }
    // The line lies wholly inside r: the result is negative from the outline to w pixels within
    // it. A stroke along the canvas border is therefore not cut off.
    void StrokeRoundedRect(Rect r, float radius, float w, Color c) {
        FillSdfIn(
            Grow(r, 1),
            [=](float x, float y) {
                return std::fabs(SdRoundedRectFast(x, y, r, radius) + w * 0.5f) - w * 0.5f;
            },
            c);
    }
    void FillCircle(Vec2 centre, float radius, Color c) {
        FillSdfIn(
            Around(centre, radius + 1), [=](float x, float y) { return SdCircleFast(x, y, centre, radius); },
            c);
    }
    // The line reaches inwards from the radius, so a radius of 44 with a width of 4 covers 40 to
    // 44.
    void StrokeCircle(Vec2 centre, float radius, float w, Color c) {
        // only the pixels of the ring: per row, the spans between the inner and the outer circle
        float outer = radius + 1, inner = std::max(0.0f, radius - w - 1);
        auto sdf = [=](float x, float y) {
            return std::fabs(SdCircleFast(x, y, centre, radius - w * 0.5f)) - w * 0.5f;
        };
        int y0 = std::max(0, int(std::floor(centre.y - outer))),
            y1 = std::min(height, int(std::ceil(centre.y + outer)));
        for (int y = y0; y < y1; ++y) {
            float dy = std::fabs(float(y) + 0.5f - centre.y);
            // Both spans get a spare pixel: the outer one is widened and the hole is narrowed, so
            // rounding to whole pixels does not clip the soft edges.
            float xo = std::sqrt(std::max(0.0f, outer * outer - dy * dy)) + 1;
            float xi = dy < inner ? std::sqrt(inner * inner - dy * dy) - 1 : 0.0f;
            if (xi < 2) {  // no hole in this row
                FillSdfIn(Rect{centre.x - xo, float(y), 2 * xo, 1}, sdf, c);
                continue;
            }
            // whole pixels on each side, so no pixel is painted twice
            float leftEnd = std::floor(centre.x - xi), rightStart = std::ceil(centre.x + xi);
            FillSdfIn(Rect{centre.x - xo, float(y), leftEnd - (centre.x - xo), 1}, sdf, c);
            FillSdfIn(Rect{rightStart, float(y), centre.x + xo - rightStart, 1}, sdf, c);
        }
    }
    void FillPolygon(const std::vector<Vec2>& points, Color c) {
        if (points.empty()) return;
        float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
        for (Vec2 p : points) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        // The box is the outline's extent plus one pixel on each side for the soft edge.
        FillSdfIn(
            Rect{minX - 1, minY - 1, maxX - minX + 2, maxY - minY + 2},
            [&](float x, float y) { return eng::SdPolygon(x, y, points); }, c);
    }
    // Places 2 * points corners, taking turns between the outer and the inner radius. The first
    // one points straight up at rotation 0, and five points give steps of 36 degrees. With no
    // points the list is empty and nothing is drawn.
    void FillStar(Vec2 centre, float outer, float inner, int points, float rotationDeg, Color c) {
        std::vector<Vec2> v;
        for (int i = 0; i < points * 2; ++i) {
            float rr = (i % 2 == 0) ? outer : inner;
            float a = eng::DegToRad(rotationDeg - 90.0f + 180.0f * float(i) / float(points));
            v.push_back({centre.x + std::cos(a) * rr, centre.y + std::sin(a) * rr});
        }
        FillPolygon(v, c);
    }
    // Each visited pixel counts as fully covered, so the edges are hard and a fractional side
    // takes in the whole pixel it touches.
    void FillRect(Rect r, Color c) {
        FillSdfIn(
            r, [](float, float) { return -1.0f; }, c);
    }

    Rect Full() const { return {0, 0, float(width), float(height)}; }
    static Rect Grow(Rect r, float by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }
    static Rect Around(Vec2 c, float r) { return {c.x - r, c.y - r, 2 * r, 2 * r}; }

    eng::TexturePtr ToTexture() const {
        std::vector<uint8_t> out(rgba.size());
        for (size_t i = 0; i < rgba.size(); i += 4) {
            float a = rgba[i + 3];
            // Divides the colour by its alpha, because the buffer is premultiplied and the texture
            // is not. White at half coverage is stored as 0.5 with alpha 0.5 and comes out as 255
            // with alpha 128. Pixels with next to no alpha become black instead of dividing by
            // zero.
            auto un = [a](float v) {
                return uint8_t(std::clamp(a > 1e-6f ? v / a : 0.0f, 0.0f, 1.0f) * 255.0f + 0.5f);
            };
            out[i] = un(rgba[i]);
            out[i + 1] = un(rgba[i + 1]);
            out[i + 2] = un(rgba[i + 2]);
            out[i + 3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        return std::make_shared<eng::Texture>(width, height, std::move(out));
    }

private:
    // Lays the colour over what is already there, in premultiplied form. There is no bounds check
    // here, so the callers must clip x and y to the canvas first.
    void Blend(int x, int y, Color c, float coverage) {
        float a = (c.a / 255.0f) * std::min(coverage, 1.0f);
        float* p = &rgba[(size_t(y) * width + x) * 4];
        p[0] = c.r / 255.0f * a + p[0] * (1 - a);
        p[1] = c.g / 255.0f * a + p[1] * (1 - a);
        p[2] = c.b / 255.0f * a + p[2] * (1 - a);
        p[3] = a + p[3] * (1 - a);
    }
    // Must stay declared before rgba: members are initialised in this order, and the buffer's size
    // is computed from both.
    int width, height;
    std::vector<float> rgba;
};

// Gives the sprite the same border on its four sides, in texture pixels, and the scale that makes
// kPx pixels one canvas unit.
SpriteRef Finish(const Canvas& canvas, float borderPx, const char* name) {
    auto s = std::make_shared<eng::Sprite>();
    s->texture = canvas.ToTexture();
    s->name = name;
    for (float& b : s->border) b = borderPx;
    s->pixelsPerUnit = kPx;
    return s;
}

// Returns the stored sprite for the key or makes and stores it. The key must tell apart whatever
// changes the picture.
template <class Key, class Make>
SpriteRef Cached(std::map<Key, SpriteRef>& cache, const Key& key, Make make) {
    // Each lambda has its own type, so each call site gets its own mutex. It is held while
    // drawing, which keeps two threads from making the same picture, but it also means that make
    // must not come back to the function that called it.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    SpriteRef s = make();
    cache.emplace(key, s);
    return s;
}

// ---- icons (96 px, drawn on a 0..96 grid) ----

constexpr int kIcon = 96;

// Shapes are joined by taking the smallest distance, cut out with the largest of a distance and a
// negated one, and then painted in one fill. Joining first means that the soft edges where strokes
// meet are not blended on top of each other. The icons are white, apart from the coin, which has
// its own colours.
Canvas DrawIcon(Icon icon) {
    Canvas c(kIcon, kIcon);
    const Color w = Color::White();
    const float lw = 4.5f;  // half stroke width
    switch (icon) {
        case Icon::Back:
            c.FillSdf(
                [&](float x, float y) {
                    float shaft = SdSegment(x, y, {26, 48}, {72, 48}, lw);
                    float up = SdSegment(x, y, {26, 48}, {46, 28}, lw);
                    float down = SdSegment(x, y, {26, 48}, {46, 68}, lw);
                    return std::min({shaft, up, down});
                },
                w);
            break;
        case Icon::Close:
            c.FillSdf(
                [&](float x, float y) {
                    return std::min(SdSegment(x, y, {28, 28}, {68, 68}, lw),
                                    SdSegment(x, y, {68, 28}, {28, 68}, lw));
                },
                w);
            break;
        case Icon::Menu:
            // Here y0 is the middle of a bar, and the radius is half its height, so the ends are
            // round.
            for (float y0 : {30.f, 48.f, 66.f}) c.FillRoundedRect({22, y0 - 4.5f, 52, 9}, 4.5f, w);
            break;
        case Icon::Settings:
            c.FillSdf(
                [&](float x, float y) {
                    float body = SdCircleFast(x, y, {48, 48}, 24);
                    float teeth = 1e9f;
                    for (int i = 0; i < 8; ++i) {
                        float a = float(i) * eng::kPi / 4.0f;
                        Vec2 tc{48 + std::cos(a) * 28, 48 + std::sin(a) * 28};
                        // Each tooth is turned to point outwards and reaches from 21 to 35 units
                        // from the centre, so it overlaps the body of radius 24 and leaves no gap.
                        teeth = std::min(teeth, SdBox(x, y, tc, {7, 6}, a, 2.5f));
                    }
                    float hole = SdCircleFast(x, y, {48, 48}, 10);
                    return std::max(std::min(body, teeth), -hole);
                },
                w);
            break;
        case Icon::Share:
            c.FillSdf(
                [&](float x, float y) {
                    float d = std::min({SdCircleFast(x, y, {66, 26}, 10), SdCircleFast(x, y, {30, 48}, 10),
                                        SdCircleFast(x, y, {66, 70}, 10)});
                    d = std::min(d, SdSegment(x, y, {30, 48}, {66, 26}, 3.5f));
                    return std::min(d, SdSegment(x, y, {30, 48}, {66, 70}, 3.5f));
                },
                w);
            break;
        case Icon::Sound:
        case Icon::SoundOff: {
            std::vector<Vec2> speaker{{18, 38}, {32, 38}, {50, 22}, {50, 74}, {32, 58}, {18, 58}};
            c.FillPolygon(speaker, w);
            if (icon == Icon::Sound) {
                c.FillSdf(
                    [&](float x, float y) {
                        float arcs =
                            std::min(SdRing(x, y, {50, 48}, 14, 3.5f), SdRing(x, y, {50, 48}, 27, 3.5f));
                        // keep the right-hand part of the rings
                        float side = std::max(56 - x, std::fabs(y - 48) - (x - 50) * 1.1f);
                        return std::max(arcs, side);
                    },
                    w);
            } else {
                c.FillSdf(
                    [&](float x, float y) {
                        return std::min(SdSegment(x, y, {60, 36}, {80, 60}, 4),
                                        SdSegment(x, y, {80, 36}, {60, 60}, 4));
                    },
                    w);
            }
            break;
        }
        case Icon::Vibration:
            c.StrokeRoundedRect({34, 16, 28, 64}, 6, 5, w);
            c.FillRoundedRect({44, 68, 8, 4}, 2, w);
            c.FillSdf(
                [&](float x, float y) {
                    float d = 1e9f;
                    // The same zigzag is mirrored to both sides of the phone, between x = 72 and
                    // 78 on the right and between 24 and 18 on the left.
                    for (float side : {-1.f, 1.f}) {
                        float x0 = 48 + side * 24, x1 = 48 + side * 30;
                        d = std::min(d, SdSegment(x, y, {x0, 30}, {x1, 40}, 2.5f));
                        d = std::min(d, SdSegment(x, y, {x1, 40}, {x0, 50}, 2.5f));
                        d = std::min(d, SdSegment(x, y, {x0, 50}, {x1, 60}, 2.5f));
                        d = std::min(d, SdSegment(x, y, {x1, 60}, {x0, 66}, 2.5f));
                    }
                    return d;
                },
                w);
            break;
        case Icon::Rupee:
            c.FillSdf(
                [](float x, float y) {
                    return SdCircleFast(x, y, {48, 48}, 44);
                },
                [](float, float y) { return Mix(theme::kGoldLight, theme::kGoldDark, y / 96.0f); });
            c.StrokeCircle({48, 48}, 44, 4, theme::kGoldEdge);
            c.StrokeCircle({48, 48}, 36, 2, Color(255, 255, 255, 90));
            c.FillSdf(
                [&](float x, float y) {
                    float top = SdSegment(x, y, {34, 28}, {62, 28}, 3);
                    float mid = SdSegment(x, y, {34, 39}, {62, 39}, 3);
                    // the bowl: right half of a ring joining the two bars
                    float bowl = std::max(SdRing(x, y, {44, 39}, 11, 3), 44 - x);
                    float join = SdSegment(x, y, {34, 50}, {44, 50}, 3);
                    float leg = SdSegment(x, y, {38, 51}, {60, 72}, 3.2f);
                    return std::min({top, mid, bowl, join, leg});
                },
                Color::Hex(0x7A4A00));
            break;
        case Icon::Check:
            c.FillSdf(
                [&](float x, float y) {
                    return std::min(SdSegment(x, y, {24, 50}, {40, 66}, lw),
                                    SdSegment(x, y, {40, 66}, {72, 30}, lw));
                },
                w);
            break;
        case Icon::Plus:
            c.FillSdf(
                [&](float x, float y) {
                    return std::min(SdSegment(x, y, {48, 24}, {48, 72}, lw),
                                    SdSegment(x, y, {24, 48}, {72, 48}, lw));
                },
                w);
            break;
        case Icon::Trash:
            // The body starts 3 units below the lid, which leaves a visible slit, while the handle
            // overlaps the lid by 2 units.
            c.FillRoundedRect({28, 34, 40, 44}, 5, w);
            c.FillRoundedRect({22, 24, 52, 7}, 3, w);
            c.FillRoundedRect({40, 18, 16, 8}, 3, w);
            break;
    }
    return c;
}

// ---- avatars (160 px) ----

struct AvatarLook {
    // For hair style 4 the hair colour is not painted; the cap takes a darkened shirt colour
    // instead.
    uint32_t bgTop, bgBottom, skin, hair, shirt;
    int hairStyle;  // 0 short, 1 long, 2 bun, 3 curly, 4 cap
    bool glasses;
};

// A look's position here is also its index in Avatars and the number in its sprite name. Adding
// new looks at the end keeps the existing positions on the same picture.
constexpr AvatarLook kAvatarLooks[] = {
    {0xFF9A8B, 0xFF6A88, 0xF1C27D, 0x3B2314, 0x1E88E5, 0, false},
    {0x7F7FD5, 0x5B5BC9, 0xE0AC69, 0x111111, 0xF8C21C, 1, false},
    {0x43C6AC, 0x2E9E7F, 0x8D5524, 0x1B1B1B, 0xE53935, 3, false},
    {0xFFC83D, 0xF59E0B, 0xFFDBAC, 0xB5651D, 0x2E9E44, 2, true},
    {0x56CCF2, 0x2F80ED, 0xC68642, 0x2C1608, 0xFF7043, 4, false},
    {0xF093FB, 0xC86DD7, 0xF1C27D, 0x6B3E26, 0x26A69A, 1, true},
    {0x9BE15D, 0x5BBE3A, 0x5C3A21, 0x0D0D0D, 0x7E57C2, 0, true},
    {0xFF8A65, 0xF4511E, 0xFFDBAC, 0xE8B04A, 0x1565C0, 3, false},
    {0x4DD0E1, 0x00ACC1, 0xE0AC69, 0x3E2723, 0xEC407A, 2, false},
    {0xB39DDB, 0x7E57C2, 0x8D5524, 0x212121, 0xFFB300, 4, true},
};

// Paints one portrait in layers: disc, light, long hair, shoulders, neck, ears, head, hair or cap,
// face, glasses and rim. Moving a layer changes what it hides.
SpriteRef DrawAvatar(const AvatarLook& look, int index) {
    constexpr float S = 160, R = 78;
    const Vec2 centre{S / 2, S / 2};
    Canvas c{int(S), int(S)};
    auto disc = [=](float x, float y) { return SdCircleFast(x, y, centre, R); };
    // Limits a shape to the disc by taking the larger of the two distances. Both functions are
    // captured by value because the returned one outlives this call's parameter.
    auto inDisc = [disc](auto f) {
        return [f, disc](float x, float y) { return std::max(f(x, y), disc(x, y)); };
    };
    Color top = Color::Hex(look.bgTop), bottom = Color::Hex(look.bgBottom);
    c.FillSdf(disc, [&](float, float y) { return Mix(top, bottom, y / S); });
    // a soft light from the top left
    c.FillSdfIn({0, 0, 118, 106}, inDisc([](float x, float y) {
                    return SdCircleFast(x, y, {56, 44}, 60);
                }),
                Color(255, 255, 255, 28));

    Color skin = Color::Hex(look.skin), hair = Color::Hex(look.hair), shirt = Color::Hex(look.shirt);
    Color skinShade = eng::LerpColor(skin, Color::Black(), 0.15f);

    if (look.hairStyle == 1)  // long hair falls behind the head and shoulders
        c.FillSdfIn({41, 41, 78, 86}, inDisc([](float x, float y) {
                        return SdRoundedRectFast(x, y, {42, 42, 76, 84}, 30);
                    }),
                    hair);

    // shoulders and neck
    c.FillSdfIn({27, 113, 106, 47}, inDisc([](float x, float y) {
                    return SdRoundedRectFast(x, y, {28, 114, 104, 80}, 40);
                }),
                shirt);
    // Paints the shoulders again in a lighter tone, except within 16 pixels of (80, 108). The
    // plain shirt colour left there reads as a collar once the neck covers its middle.
    c.FillSdfIn({27, 113, 106, 47}, inDisc([](float x, float y) {
                    return std::max(SdRoundedRectFast(x, y, {28, 114, 104, 80}, 40),
                                    -SdCircleFast(x, y, {80, 108}, 16));
                }),
                eng::LerpColor(shirt, Color::White(), 0.12f));
    c.FillRoundedRect({69, 92, 22, 26}, 6, skinShade);
    c.FillCircle({80, 112}, 11, skinShade);

    // ears and head
    c.FillCircle({46, 74}, 7, skinShade);
    c.FillCircle({114, 74}, 7, skinShade);
    // Painted over the ears: the head spans x from 47 to 113, so roughly the outer half of each
    // ear remains visible.
    c.FillCircle({80, 70}, 33, skin);

    // hair on top
    switch (look.hairStyle) {
        case 0:
        case 1:
        case 2:
            c.FillSdfIn(
                {43, 29, 74, 46},
                [](float x, float y) {
                    float cap = SdCircleFast(x, y, {80, 66}, 35);
                    // Cuts the hair along a line that is highest at x = 92 and falls away to both
                    // sides: it ends at y = 58 there and at y = 66 for x = 60. This gives a
                    // parting off the middle.
                    float fringe = y - 58 - std::fabs(x - 92) * 0.25f;
                    return std::max(cap, fringe);
                },
                hair);
            // The bun sits on top of the shared cap of hair and reaches up to y = 16.
            if (look.hairStyle == 2) c.FillCircle({80, 30}, 14, hair);
            break;
        case 3:
            c.FillSdfIn(
                {36, 24, 88, 60},
                [](float x, float y) {
                    float d = 1e9f;
                    for (int i = 0; i < 9; ++i) {
                        // The angles run from 180 to 360 degrees, which is the upper half with y
                        // pointing down. The nine curls go from (50, 66) over (80, 38) to (110,
                        // 66).
                        float a = eng::kPi * (1.0f + float(i) / 8.0f);
                        d = std::min(d,
                                     SdCircleFast(x, y, {80 + std::cos(a) * 30, 66 + std::sin(a) * 28}, 12));
                    }
                    return d;
                },
                hair);
            break;
        case 4: {
            Color capColour = eng::LerpColor(shirt, Color::Black(), 0.1f);
            c.FillSdfIn(
                {44, 28, 72, 28},
                [](float x, float y) {
                    // The cap is a circle slightly larger than the head, cut off flat at y = 54 so
                    // the face stays free.
                    return std::max(SdCircleFast(x, y, {80, 64}, 35), y - 54);
                },
                capColour);
            // The peak reaches x = 122, past the head's edge at 113, so the cap faces right.
            c.FillRoundedRect({74, 50, 48, 9}, 4.5f, eng::LerpColor(capColour, Color::Black(), 0.2f));
            c.FillCircle({80, 30}, 4, Color(255, 255, 255, 160));
            break;
        }
    }

    // face
    Color eye = Color::Hex(0x2B2B2B);
    for (float ex : {68.f, 92.f}) {
        c.FillCircle({ex, 74}, 4.2f, eye);
        // The glint is shifted the same way in both eyes, whereas the cheeks below are shifted
        // outwards, to x = 62 and 98.
        c.FillCircle({ex + 1.3f, 72.6f}, 1.4f, Color(255, 255, 255, 220));
        c.FillCircle({ex + (ex < 80 ? -6.f : 6.f), 86}, 5.5f, Color(255, 120, 120, 60));
    }
    // Keeps just the part of a ring below y = 84, which leaves a smiling arc.
    c.FillSdfIn(
        {64, 82, 32, 16},
        [](float x, float y) {
            return std::max(SdRing(x, y, {80, 80}, 12, 2.2f), 84 - y);
        },
        Color::Hex(0x7A2E2E));
    if (look.glasses) {
        Color frame = Color::Hex(0x263238);
        c.StrokeCircle({68, 74}, 10, 2.6f, frame);
        c.StrokeCircle({92, 74}, 10, 2.6f, frame);
        // The bridge runs from 77 to 83 and so overlaps both lenses, whose facing edges are at 78
        // and 82.
        c.FillSdfIn(
            {75, 70, 10, 6},
            [](float x, float y) {
                return SdSegment(x, y, {77, 73}, {83, 73}, 1.3f);
            },
            frame);
    }
    // rim
    c.StrokeCircle(centre, R, 3, Color(255, 255, 255, 200));
    // Built without Finish, so the border and the pixels per unit stay at the sprite's defaults.
    auto s = std::make_shared<eng::Sprite>();
    s->texture = c.ToTexture();
    s->name = "avatar" + std::to_string(index);
    return s;
}

}  // namespace

SpriteRef IconSprite(Icon icon) {
    // Each function here has its own map, so equal keys in different functions do not clash.
    static std::map<int, SpriteRef> cache;
    return Cached(cache, int(icon), [icon] {
        auto s = std::make_shared<eng::Sprite>();
        s->texture = DrawIcon(icon).ToTexture();
        s->name = "icon";
        return SpriteRef(s);
    });
}

SpriteRef RoundedRect(float radius) {
    static std::map<int, SpriteRef> cache;
    // The key counts quarter units, so close radii share one picture: 12.0 and 12.1 both give 48,
    // and the one asked for first decides how it is drawn.
    int key = int(std::lround(radius * 4));
    return Cached(cache, key, [radius] {
        // Two corners plus four units in between. For radius 12 the texture is 56 pixels wide and
        // the borders take 26 on each side, which leaves 4 plain pixels to stretch.
        float size = (radius * 2 + 4) * kPx;
        Canvas c(int(std::ceil(size)), int(std::ceil(size)));
        c.FillRoundedRect({0, 0, float(c.Width()), float(c.Height())}, radius * kPx, Color::White());
        return Finish(c, (radius + 1) * kPx, "rounded");
    });
}

SpriteRef RoundedOutline(float radius, float width) {
    static std::map<std::pair<int, int>, SpriteRef> cache;
    // The width is part of the key as well, since the same radius with another line width is
    // another picture.
    auto key = std::make_pair(int(std::lround(radius * 4)), int(std::lround(width * 4)));
    return Cached(cache, key, [radius, width] {
        float size = (radius * 2 + 4) * kPx;
        Canvas c(int(std::ceil(size)), int(std::ceil(size)));
        c.StrokeRoundedRect({0, 0, float(c.Width()), float(c.Height())}, radius * kPx, width * kPx,
                            Color::White());
        return Finish(c, (radius + 1) * kPx, "outline");
    });
}

SpriteRef SoftShadow(float radius) {
    static std::map<int, SpriteRef> cache;
    return Cached(cache, int(std::lround(radius * 4)), [radius] {
        constexpr float blur = 18;
        float size = (radius * 2 + blur * 2 + 4) * kPx;
        int n = int(std::ceil(size));
        Canvas c(n, n);
        // The box that casts the shadow is inset by the blur on each side. For radius 12 the
        // texture is 128 pixels wide and this box covers 56 of them, starting at 36.
        Rect inner{blur * kPx, blur * kPx, n - 2 * blur * kPx, n - 2 * blur * kPx};
        c.FillSdf([=](float x, float y) { return SdRoundedRectFast(x, y, inner, radius * kPx) - blur * kPx; },
                  [=](float x, float y) {
                      // Scaled so that 0 is the box's edge and 1 is where the blur ends.
                      float d = SdRoundedRectFast(x, y, inner, radius * kPx) / (blur * kPx);
                      // The fade starts a little inside the box, so the edge itself is already
                      // softer: the alpha is 110 in the middle, 95 at d = 0 and 0 at d = 1.
                      float a = 1.0f - Smooth(-0.3f, 1.0f, d);
                      return Color(0, 0, 0, uint8_t(110 * a));
                  });
        // The border takes in the blur too, otherwise the fade would be stretched along with the
        // middle.
        return Finish(c, (radius + blur + 1) * kPx, "shadow");
    });
}

SpriteRef Circle() {
    static std::map<int, SpriteRef> cache;
    // There is only one such picture, so a constant key is enough.
    return Cached(cache, 0, [] {
        Canvas c(144, 144);
        c.FillCircle({72, 72}, 72, Color::White());
        auto s = std::make_shared<eng::Sprite>();
        s->texture = c.ToTexture();
        s->name = "circle";
        return SpriteRef(s);
    });
}

SpriteRef GoldPill() {
    static std::map<int, SpriteRef> cache;
    return Cached(cache, 0, [] {
        constexpr float h = theme::kButtonHeight, r = h / 2, edge = 4;
        float wUnits = h + 8;
        Canvas c(int(wUnits * kPx), int(h * kPx));
        float W = float(c.Width()), H = float(c.Height());
        // The edge colour goes first, four units lower than the face. The face then hides it
        // except for the strip along the bottom, which looks like the button's thickness. Both
        // shapes have a radius of half their height, so the ends are fully round.
        c.FillRoundedRect({0, edge * kPx, W, H - edge * kPx}, (r - edge / 2) * kPx, theme::kGoldEdge);
        Rect body{0, 0, W, H - edge * kPx};
        c.FillRoundedRectGradient(body, (r - edge / 2) * kPx, theme::kGoldLight, theme::kGoldDark);
        // a soft gloss on the upper half
        c.FillSdf(
            [=](float x, float y) {
                return std::max(
                    SdRoundedRectFast(x, y, {6 * kPx, 4 * kPx, W - 12 * kPx, body.h * 0.55f}, (r - 8) * kPx),
                    -1e9f);
            },
            [=](float, float y) { return Color(255, 255, 255, uint8_t(70 * (1 - y / (body.h * 0.6f)))); });
        // The top and bottom borders together take up the full height, so only the width has a
        // middle to stretch, 16 pixels of it.
        return Finish(c, r * kPx, "goldpill");
    });
}

SpriteRef Backdrop() {
    static std::map<int, SpriteRef> cache;
    return Cached(cache, 0, [] {
        constexpr int W = 360, H = 640;
        std::vector<uint8_t> px(size_t(W) * H * 4);
        for (int y = 0; y < H; ++y) {
            // Divides by H - 1 so that the last row gets the bottom colour exactly.
            Color base = eng::LerpColor(theme::kBackgroundTop, theme::kBackgroundBottom, float(y) / (H - 1));
            for (int x = 0; x < W; ++x) {
                float fx = float(x), fy = float(y);
                // faint diamond lattice (pixel centres on a 36-pixel diagonal grid)
                int u = (x + y) % 36 - 18, v = (x - y + 3600) % 36 - 18;
                // Adding 3600 above keeps the remainder positive where y is larger than x, and as
                // a multiple of 36 it does not shift the pattern. The sum of |u| and |v| is even
                // here, so sums of 0 and 2 give the full 6 percent of white and 4 or more gives
                // none.
                float diamond = std::clamp(3.0f - float(std::abs(u) + std::abs(v)), 0.0f, 1.0f) * 0.06f;
                // vignette towards the corners
                float dx = (fx - W * 0.5f) / W, dy = (fy - H * 0.42f) / H;
                // Leaves the area around a point slightly above the middle unchanged and darkens
                // outwards, down to 55 percent of the brightness from a distance of 0.75 on.
                // Sideways distance weighs more than vertical distance.
                float vignette = 1.0f - 0.45f * Smooth(0.25f, 0.75f, std::sqrt(dx * dx * 1.6f + dy * dy));
                auto ch = [&](uint8_t b) {
                    // The lattice is mixed in before the darkening, so it fades towards the
                    // corners as well.
                    float c = (float(b) * (1 - diamond) + 255.0f * diamond) * vignette;
                    return uint8_t(std::clamp(c, 0.0f, 255.0f));
                };
                uint8_t* p = &px[(size_t(y) * W + x) * 4];
                p[0] = ch(base.r);
                p[1] = ch(base.g);
                p[2] = ch(base.b);
                p[3] = 255;
            }
        }
        return eng::MakeSprite(std::make_shared<eng::Texture>(W, H, std::move(px)), "backdrop");
    });
}

SpriteRef SpinnerDots() {
    static std::map<int, SpriteRef> cache;
    return Cached(cache, 0, [] {
        Canvas c(128, 128);
        constexpr int dots = 12;
        for (int i = 0; i < dots; ++i) {
            // i = 0 is the head; the tail fades anticlockwise so a clockwise turn leads with the head
            float a = eng::DegToRad(-90.0f - 30.0f * float(i));
            // Ends at 11/12 and not at 1, so the last dot still shows, with an alpha of about 0.27
            // and a radius of about 5.4.
            float t = float(i) / dots;
            Color col = eng::LerpColor(theme::kGoldLight, theme::kGoldDark, t).WithAlphaF(1.0f - 0.8f * t);
            c.FillCircle({64 + std::cos(a) * 50, 64 + std::sin(a) * 50}, 10.0f - 5.0f * t, col);
        }
        return eng::MakeSprite(c.ToTexture(), "spinner");
    });
}

const std::vector<SpriteRef>& Avatars() {
    // Draws the full list on the first call, which is therefore the slow one. The language makes
    // this initialisation safe when threads arrive together, and the returned reference stays
    // valid between calls.
    static std::vector<SpriteRef> avatars = [] {
        std::vector<SpriteRef> list;
        int i = 0;
        for (const AvatarLook& look : kAvatarLooks) list.push_back(DrawAvatar(look, i++));
        return list;
    }();
    return avatars;
}

SpriteRef DefaultProfilePicture() {
    static std::map<int, SpriteRef> cache;
    return Cached(cache, 0, [] {
        constexpr float S = 160;
        Canvas c{int(S), int(S)};
        auto disc = [](float x, float y) { return SdCircleFast(x, y, {80, 80}, 78); };
        c.FillSdf(disc,
                  [](float, float y) { return Mix(Color::Hex(0x9CA3AF), Color::Hex(0x6B7280), y / 160.0f); });
        // The figure is translucent, and its two parts do not overlap: the head ends at y = 94 and
        // the shoulders begin at 104. An overlap would show as a brighter patch.
        Color figure(255, 255, 255, 210);
        c.FillCircle({80, 66}, 28, figure);
        c.FillSdfIn(
            {31, 103, 98, 57},
            [&](float x, float y) {
                // The shoulders are cut by the same disc as the background, so they do not stick
                // out of the round picture.
                return std::max(SdRoundedRectFast(x, y, {32, 104, 96, 80}, 42), disc(x, y));
            },
            figure);
        c.StrokeCircle({80, 80}, 78, 3, Color(255, 255, 255, 200));
        return eng::MakeSprite(c.ToTexture(), "defaultProfile");
    });
}

SpriteRef DefaultBanner() {
    static std::map<int, SpriteRef> cache;
    return Cached(cache, 0, [] {
        constexpr int W = 640, H = 240;
        Canvas c(W, H);
        c.FillRoundedRectGradient({0, 0, W, H}, 28, Color::Hex(0x5B3FD1), Color::Hex(0x2A1B5C));
        const Vec2 stars[] = {{60, 50}, {140, 180}, {220, 40}, {430, 60}, {520, 170}, {600, 70}, {330, 200}};
        for (Vec2 s : stars) c.FillStar(s, 12, 5, 5, 0, Color(255, 214, 102, 150));
        // trophy: cup, handles, stem and base
        Color gold = theme::kGoldLight;
        c.FillSdfIn(
            {262, 58, 116, 70},
            [](float x, float y) {
                float cup = std::max(SdCircleFast(x, y, {320, 70}, 56), y - 126);
                // Cuts the circle flat at y = 60, which forms the rim of the cup. The gradient
                // below starts at that same height.
                cup = std::max(cup, 60 - y);
                return cup;
            },
            [](float, float y) { return Mix(theme::kGoldLight, theme::kGoldDark, (y - 60) / 70); });
        c.StrokeCircle({262, 92}, 20, 7, gold);
        c.StrokeCircle({378, 92}, 20, 7, gold);
        // The stem begins just above the cup's lowest point at 126 and runs 4 pixels into the
        // base, so there is no gap at either end. The base is painted later and covers the
        // overlap.
        c.FillRect({310, 124, 20, 40}, theme::kGoldDark);
        c.FillRoundedRect({276, 160, 88, 22}, 6, theme::kGoldEdge);
        c.FillStar({320, 90}, 18, 8, 5, 0, Color(255, 255, 255, 200));
        return eng::MakeSprite(c.ToTexture(), "defaultBanner");
    });
}

}  // namespace qirova::art
