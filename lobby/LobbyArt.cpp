/*
 * Draws the lobby's pictures from signed distance functions: a shape is a function of a pixel's
 * position that is negative inside, zero on the edge and positive outside. Small primitives are
 * joined and cut into one function per glyph, which GlyphShape picks and GlyphSprite paints in
 * white on a square canvas. Glyph sprites are kept in a map behind a mutex, while the two tile
 * pictures live in function statics, so a picture is painted on its first request and handed out
 * again after that. Prewarm makes those first requests ahead of time.
 */
#include "lobby/LobbyArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/Shapes.h"

namespace qirova::lobby_art {

using eng::Color;
using eng::Rect;
using eng::Vec2;

namespace {

// The glyph coordinates below are written straight in these pixels, with y running down, so
// another size here would need the shapes scaled too.
constexpr int kGlyphPx = 96;
constexpr float kPx = 2.0f;  // texture pixels per canvas unit, as the shared art

using Sdf = std::function<float(float, float)>;

// The nearer shape decides, so a point inside either one is inside the result: distances -3 and 5
// give -3.
float Union(float a, float b) {
    return std::min(a, b);
}
// Negating the hole turns it inside out, and the maximum keeps only points inside the shape and
// outside the hole. A point 10 deep in the shape and 2 deep in the hole gives max(-10, 2) = 2,
// which is outside.
float Cut(float shape, float hole) {
    return std::max(shape, -hole);
}

float Circle(float x, float y, Vec2 c, float r) {
    return std::hypot(x - c.x, y - c.y) - r;
}
float Box(float x, float y, Rect r, float radius = 0) {
    return eng::SdRoundedRect(x, y, r, radius);
}
// The band reaches halfWidth to both sides of r: the clock's 32 and 5.5 cover radii 26.5 to 37.5.
float Ring(float x, float y, Vec2 c, float r, float halfWidth) {
    return std::fabs(Circle(x, y, c, r)) - halfWidth;
}
float Segment(float x, float y, Vec2 a, Vec2 b, float halfWidth) {
    float bax = b.x - a.x, bay = b.y - a.y, pax = x - a.x, pay = y - a.y;
    // h is how far along a to b the nearest point lies; the clamp stops it at the ends, which
    // gives them round caps. The 1e-6 floor keeps the division defined when a and b coincide, and
    // the line is then a disc of radius halfWidth.
    float h = std::clamp((pax * bax + pay * bay) / std::max(1e-6f, bax * bax + bay * bay), 0.0f, 1.0f);
    return std::hypot(pax - bax * h, pay - bay * h) - halfWidth;
}
float Poly(float x, float y, const std::vector<Vec2>& v) {
    return eng::SdPolygon(x, y, v);
}

// A pawn token: round head, bell body, flat base. Centred on (cx, top .. top + 72 * s).
float PawnAt(float x, float y, float cx, float top, float s) {
    // Points are given on a design grid whose middle column is 48, then scaled about that column
    // and about top. For Glyph::Pawn (cx 48, top 10, s 1.05) the head's centre (48, 20) lands on
    // (48, 31).
    auto P = [&](float px, float py) { return Vec2{cx + (px - 48) * s, top + py * s}; };
    float head = Circle(x, y, P(48, 20), 14 * s);
    float body = Poly(x, y, {P(38, 34), P(58, 34), P(68, 66), P(28, 66)});
    Vec2 b0 = P(20, 62);
    float base = Box(x, y, {b0.x, b0.y, 56 * s, 12 * s}, 6 * s);
    float collar = Box(x, y, {P(32, 31).x, P(32, 31).y, 32 * s, 7 * s}, 3.5f * s);
    return Union(Union(head, body), Union(base, collar));
}

// A rounded arc of radius r around c from angle a0 to a1 (radians, y down), half width hw.
float Arc(float x, float y, Vec2 c, float r, float a0, float a1, float hw) {
    float a = std::atan2(y - c.y, x - c.x);
    // atan2 answers between -pi and pi, so an angle before a0 is moved up one turn before it is
    // compared with a1. This needs a0 <= a1. With the handset's 95 to 172 degrees, a point at -170
    // becomes 190 and counts as past the end.
    if (a < a0) a += 2 * float(M_PI);
    if (a >= a0 && a <= a1) return std::fabs(std::hypot(x - c.x, y - c.y) - r) - hw;
    Vec2 e0{c.x + r * std::cos(a0), c.y + r * std::sin(a0)};
    Vec2 e1{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
    // Outside the sweep the nearer end point gives the distance, which closes the band with round
    // caps of radius hw.
    return std::min(std::hypot(x - e0.x, y - e0.y), std::hypot(x - e1.x, y - e1.y)) - hw;
}

// A telephone handset lying across the lower left of the box (ox, oy, size).
float Handset(float x, float y, float ox, float oy, float size) {
    float k = size / 96.0f;
    // The arc's centre sits in the upper right of the box. With y down, 95 degrees is just past
    // straight below it and 172 almost straight left, so the arc bows toward the lower left
    // corner.
    Vec2 c{ox + 74 * k, oy + 22 * k};
    float r = 50 * k;
    float a0 = eng::DegToRad(95.0f), a1 = eng::DegToRad(172.0f);
    float arc = Arc(x, y, c, r, a0, a1, 8 * k);
    // A thick stub from the arc toward its centre, one for each end of the handset. The calls
    // below place the stubs 0.12 radians in from the ends.
    auto pad = [&](float angle) {
        Vec2 outer{c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
        Vec2 inner{c.x + (r - 12 * k) * std::cos(angle), c.y + (r - 12 * k) * std::sin(angle)};
        return Segment(x, y, outer, inner, 11 * k);
    };
    return Union(arc, Union(pad(a0 + 0.12f), pad(a1 - 0.12f)));
}

// In the shapes below the order of joins and cuts matters: Cut removes only from what it is given,
// and parts united afterwards stay whole.
Sdf GlyphShape(Glyph glyph) {
    switch (glyph) {
        case Glyph::Pawn:
            return [](float x, float y) { return PawnAt(x, y, 48, 10, 1.05f); };
        case Glyph::TwoPawns:
            return [](float x, float y) {
                float front = PawnAt(x, y, 58, 20, 0.95f);
                float back = PawnAt(x, y, 34, 8, 0.85f);
                // a gap around the front pawn keeps the two apart
                return Union(front, Cut(back, front - 5));
            };
        case Glyph::Robot:
            return [](float x, float y) {
                float head = Box(x, y, {18, 30, 60, 48}, 14);
                head = Cut(head, Circle(x, y, {36, 50}, 7));
                head = Cut(head, Circle(x, y, {60, 50}, 7));
                head = Cut(head, Box(x, y, {34, 64, 28, 5}, 2.5f));
                float antenna = Segment(x, y, {48, 14}, {48, 30}, 2.5f);
                float ball = Circle(x, y, {48, 13}, 6);
                float ears = Union(Box(x, y, {8, 44, 8, 20}, 3), Box(x, y, {80, 44, 8, 20}, 3));
                return Union(Union(head, antenna), Union(ball, ears));
            };
        case Glyph::Lock:
            return [](float x, float y) {
                float body = Box(x, y, {20, 42, 56, 44}, 10);
                float hole = Union(Circle(x, y, {48, 60}, 6.5f), Box(x, y, {45, 60, 6, 15}, 2));
                body = Cut(body, hole);
                // Only the ring above y 44 is kept. The legs continue its band downward: it starts
                // at 48 - 17 - 4.5 = 26.5 and is 9 wide. They end at 46, inside the body that
                // starts at 42, so no gap opens between them.
                float shackle = std::max(Ring(x, y, {48, 40}, 17, 4.5f), y - 44);
                float legs = Union(Box(x, y, {26.5f, 38, 9, 8}), Box(x, y, {60.5f, 38, 9, 8}));
                return Union(body, Union(shackle, legs));
            };
        case Glyph::Trophy:
            return [](float x, float y) {
                float bowl =
                    Union(std::max(Circle(x, y, {48, 30}, 24), 14 - y), Box(x, y, {24, 12, 48, 8}, 2));
                // The half planes x - 26 and 70 - x keep the outer side of each ring, so the
                // handles do not run on across the bowl.
                float handleL = std::max(Ring(x, y, {24, 30}, 11, 3.5f), x - 26);
                float handleR = std::max(Ring(x, y, {72, 30}, 11, 3.5f), 70 - x);
                float stem = Box(x, y, {43, 52, 10, 16});
                float base = Union(Box(x, y, {32, 66, 32, 8}, 3), Box(x, y, {24, 74, 48, 11}, 4));
                float star = Poly(x, y,
                                  {{48, 20},
                                   {51, 28},
                                   {59, 28},
                                   {53, 33},
                                   {55, 41},
                                   {48, 36},
                                   {41, 41},
                                   {43, 33},
                                   {37, 28},
                                   {45, 28}});
                return Union(Cut(Union(bowl, stem), star), Union(Union(handleL, handleR), base));
            };
        case Glyph::Wallet:
            return [](float x, float y) {
                float body = Box(x, y, {12, 28, 72, 54}, 10);
                // Taking 4 off a distance grows that shape by 4 pixels, so the back flap stops 4
                // pixels short of the body.
                float back = Cut(Box(x, y, {22, 14, 50, 22}, 6), body - 4);
                body = Cut(body, Box(x, y, {54, 42, 40, 26}, 9));
                // The pocket starts at 58, 46 inside a notch that starts at 54, 42, and ends at y
                // 64 against 68, which leaves a 4-pixel outline around it.
                float pocket = Cut(Box(x, y, {58, 46, 30, 18}, 7), Circle(x, y, {68, 55}, 4));
                return Union(Union(back, body), pocket);
            };
        case Glyph::Withdraw:
            return [](float x, float y) {
                float note = Box(x, y, {12, 54, 72, 32}, 6);
                note = Cut(note, Circle(x, y, {48, 70}, 9));
                // The small disc goes back in after the cut, leaving a ring-shaped gap from radius
                // 4.5 to 9; cutting last would remove the disc as well.
                note = Union(note, Circle(x, y, {48, 70}, 4.5f));
                float shaft = Box(x, y, {43, 24, 10, 24}, 2);
                float head = Poly(x, y, {{28, 30}, {48, 8}, {68, 30}});
                return Union(note, Union(shaft, head));
            };
        case Glyph::Receipt:
            return [](float x, float y) {
                float paper = Poly(x, y,
                                   {{22, 10},
                                    {74, 10},
                                    {74, 86},
                                    {65, 79},
                                    {56, 86},
                                    {48, 79},
                                    {40, 86},
                                    {31, 79},
                                    {22, 86}});
                float lines = Union(Union(Box(x, y, {32, 24, 32, 6}, 3), Box(x, y, {32, 38, 32, 6}, 3)),
                                    Box(x, y, {32, 52, 20, 6}, 3));
                return Cut(paper, lines);
            };
        case Glyph::Clock:
            return [](float x, float y) {
                float face = Ring(x, y, {48, 48}, 32, 5.5f);
                float hands =
                    Union(Segment(x, y, {48, 48}, {48, 26}, 4), Segment(x, y, {48, 48}, {64, 58}, 4));
                return Union(face, Union(hands, Circle(x, y, {48, 48}, 6)));
            };
        case Glyph::Podium:
            return [](float x, float y) {
                // The three bars share the floor y 86 (54 + 32, 40 + 46, 62 + 24), so moving a
                // bar's top means changing its height too.
                float bars = Union(Union(Box(x, y, {10, 54, 24, 32}, 4), Box(x, y, {36, 40, 24, 46}, 4)),
                                   Box(x, y, {62, 62, 24, 24}, 4));
                float star = Poly(x, y,
                                  {{48, 8},
                                   {52, 18},
                                   {63, 18},
                                   {54, 24},
                                   {57, 35},
                                   {48, 28},
                                   {39, 35},
                                   {42, 24},
                                   {33, 18},
                                   {44, 18}});
                return Union(bars, star);
            };
        case Glyph::Bell:
            return [](float x, float y) {
                // The flared sides begin at y 42 with the circle's full width, 48 - 23 = 25 to 48
                // + 23 = 71, so the outline runs on without a step.
                float dome = Union(std::max(Circle(x, y, {48, 42}, 23), y - 44),
                                   Poly(x, y, {{25, 42}, {71, 42}, {80, 70}, {16, 70}}));
                float rim = Box(x, y, {12, 66, 72, 9}, 4.5f);
                float clapper = Circle(x, y, {48, 80}, 8);
                float knob = Circle(x, y, {48, 16}, 6);
                return Union(Union(dome, rim), Union(clapper, knob));
            };
        case Glyph::Person:
            return [](float x, float y) {
                float head = Circle(x, y, {48, 32}, 18);
                float shoulders = std::max(Circle(x, y, {48, 96}, 38), y - 86);
                return Union(head, Cut(shoulders, Circle(x, y, {48, 32}, 23)));
            };
        case Glyph::Chat:
            return [](float x, float y) {
                float bubble = Ring(x, y, {50, 46}, 33, 5);
                float tail = Poly(x, y, {{12, 88}, {20, 62}, {36, 78}});
                float phone = Handset(x, y, 26, 22, 48);
                return Union(Union(bubble, tail), phone);
            };
        case Glyph::Plane:
            return [](float x, float y) {
                float wing = Poly(x, y, {{8, 46}, {88, 12}, {72, 84}, {48, 66}});
                float fold = Poly(x, y, {{40, 58}, {88, 12}, {46, 64}});
                float tail = Poly(x, y, {{38, 56}, {48, 66}, {38, 82}});
                // The crease is cut from the wing alone; the fold and tail are joined afterwards
                // and stay whole where it crosses them.
                return Union(Cut(wing, Segment(x, y, {34, 56}, {86, 14}, 2.5f)), Union(fold, tail));
            };
        case Glyph::Play:
            return [](float x, float y) {
                float screen = Box(x, y, {8, 20, 80, 56}, 18);
                return Cut(screen, Poly(x, y, {{39, 33}, {63, 48}, {39, 63}}));
            };
        case Glyph::Phone:
            return [](float x, float y) { return Handset(x, y, 0, 0, 96); };
    }
    // A value outside the enum ends here: each point is far outside the shape, so the picture
    // stays blank.
    return [](float, float) { return 1e9f; };
}

}  // namespace

eng::SpriteRef GlyphSprite(Glyph glyph) {
    static std::mutex mutex;
    static std::map<int, eng::SpriteRef> cache;
    // The lock is held while drawing too, so when two threads ask for the same new glyph, the
    // second waits and then finds it in the map.
    std::lock_guard<std::mutex> lock(mutex);
    auto it = cache.find(int(glyph));
    if (it != cache.end()) return it->second;
    eng::PixelCanvas canvas(kGlyphPx, kGlyphPx);
    canvas.FillSdf(GlyphShape(glyph), Color::White());
    return cache[int(glyph)] = canvas.ToSprite(0, "lobby glyph");
}

eng::SpriteRef TileGradient() {
    // The language runs a static's initializer once even when several threads arrive together, so
    // no mutex is needed here.
    static eng::SpriteRef sprite = [] {
        constexpr float kRadius = 28 * kPx;
        // The radius is 56 pixels, so the canvas is 128 by 160. The 58-pixel border given to
        // ToSprite clears the corners and leaves 12 by 44 in the middle to stretch.
        eng::PixelCanvas canvas(int(kRadius * 2 + 16), int(kRadius * 2 + 48));
        Rect r{0, 0, float(canvas.Width()), float(canvas.Height())};
        canvas.FillRoundedRectGradient(r, kRadius, Color::White(), Color(150, 150, 160));
        // a thin light edge along the top reads as a bevel
        canvas.FillSdf(
            [r](float x, float y) {
                // Carving a copy moved 3 pixels down out of the tile leaves a sliver that is 3
                // pixels thick at the top and thins out around the corners.
                float outer = eng::SdRoundedRect(x, y, r, kRadius);
                float inner = eng::SdRoundedRect(x, y, {r.x, r.y + 3, r.w, r.h}, kRadius);
                return std::max(outer, -inner);
            },
            Color(255, 255, 255, 150));
        return canvas.ToSprite(kRadius + 2, "lobby tile", kPx);
    }();
    return sprite;
}

eng::SpriteRef TileSheen() {
    static eng::SpriteRef sprite = [] {
        constexpr float kRadius = 28 * kPx;
        eng::PixelCanvas canvas(int(kRadius * 2 + 16), int(kRadius * 2 + 16));
        Rect r{0, 0, float(canvas.Width()), float(canvas.Height())};
        float h = r.h;
        canvas.FillSdf([r](float x, float y) { return eng::SdRoundedRect(x, y, r, kRadius); },
                       [h](float, float y) {
                           float t = std::clamp(y / h, 0.0f, 1.0f);
                           // The square makes the sheen fade quickly: alpha is 70 at the top, 17
                           // halfway down and 0 at the bottom.
                           return Color(255, 255, 255, uint8_t(70 * (1 - t) * (1 - t)));
                       });
        return canvas.ToSprite(kRadius + 2, "lobby sheen", kPx);
    }();
    return sprite;
}

void Prewarm() {
    // The loop counts through the enum's values, so they must stay consecutive with Pawn first and
    // Phone last; a glyph outside that range would be drawn on first use instead.
    for (int g = int(Glyph::Pawn); g <= int(Glyph::Phone); ++g) GlyphSprite(Glyph(g));
    TileGradient();
    TileSheen();
}

}  // namespace qirova::lobby_art
