/*
 * Paints the animated emojis in code instead of loading pictures. EmojiFrames builds the frames of
 * all kinds on its first call and keeps them; for each frame DrawFrames makes a canvas, PhaseOf
 * turns the frame number into motion values, and DrawEmoji paints the face with a Pen. Pen takes
 * positions and sizes as fractions of the picture's side and scales them to pixels. Shapes are
 * painted in call order, so later ones cover earlier ones.
 */
#include "social/SocialArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/Shapes.h"

namespace qirova::social_art {

using eng::Color;
using eng::PixelCanvas;
using eng::Vec2;

namespace {

constexpr int kPixels = 144;  // texture side; shown at 72 units and up
constexpr float kPi = 3.14159265f;

const Color kFaceLight = Color::Hex(0xFFE36E);
const Color kFaceDark = Color::Hex(0xF5A524);
const Color kRim = Color::Hex(0xC2710C);
const Color kFeature = Color::Hex(0x4A2A0A);
const Color kMouth = Color::Hex(0x7A2E12);
const Color kTongue = Color::Hex(0xF0637A);
const Color kTear = Color::Hex(0x5EC8F8);
const Color kHeart = Color::Hex(0xEF3B5A);
const Color kWhite = Color::White();

// Draws in units of the picture's side: (0, 0) top left, (1, 1) bottom right.
class Pen {
public:
    // The width alone sets the scale, so the canvas must be square. On 144 pixels, 0.5 becomes 72.
    // The canvas is held by reference and must outlive the pen.
    explicit Pen(PixelCanvas& pc) : pc(pc), s(float(pc.Width())) {}
    Vec2 P(float x, float y) const { return {x * s, y * s}; }
    float L(float v) const { return v * s; }

    void Circle(float x, float y, float r, Color c) { pc.FillCircle(P(x, y), L(r), c); }
    void Ring(float x, float y, float r, float w, Color c) { pc.StrokeCircle(P(x, y), L(r), L(w), c); }
    // The distance is approximate: the radius in units of the half axes, less 1, times the shorter
    // half axis. It is zero exactly on the edge and exact for a circle; along the longer axis it
    // comes out too small, which only affects how soft the edge looks. Neither half axis may be
    // zero, since both are divisors.
    void Ellipse(float x, float y, float rx, float ry, Color c) {
        const Vec2 o = P(x, y);
        const float ax = L(rx), ay = L(ry), m = std::min(ax, ay);
        pc.FillSdf(
            [=](float px, float py) {
                const float dx = (px - o.x) / ax, dy = (py - o.y) / ay;
                return (std::sqrt(dx * dx + dy * dy) - 1) * m;
            },
            c);
    }
    void Line(float x0, float y0, float x1, float y1, float w, Color c) {
        const Vec2 a = P(x0, y0), b = P(x1, y1);
        const float hw = L(w) * 0.5f;
        pc.FillSdf(
            [=](float x, float y) {
                const float bax = b.x - a.x, bay = b.y - a.y, pax = x - a.x, pay = y - a.y;
                // `h` is the point's projection on the segment, 0 at `a` and 1 at `b`. Clamping it
                // measures points beyond an end from that end, which makes the ends round; the
                // lower bound on the divisor keeps a zero-length line from dividing by zero.
                float h = (pax * bax + pay * bay) / std::max(1e-4f, bax * bax + bay * bay);
                h = std::clamp(h, 0.0f, 1.0f);
                const float dx = pax - bax * h, dy = pay - bay * h;
                return std::sqrt(dx * dx + dy * dy) - hw;
            },
            c);
    }
    // An arc of a circle's lower (smile) or upper (frown) half.
    void Arc(float x, float y, float r, float w, bool lower, Color c) {
        const Vec2 o = P(x, y);
        const float rr = L(r), hw = L(w) * 0.5f;
        pc.FillSdf(
            [=](float px, float py) {
                const float dx = px - o.x, dy = py - o.y;
                const float ring = std::fabs(std::sqrt(dx * dx + dy * dy) - rr) - hw;
                // y grows downward, so `dy` is positive below the centre; `side` is positive on
                // the half that is not drawn.
                const float side = lower ? -dy : dy;  // inside where the half is
                // round ends: past the half, the distance to the arc's end points
                if (side > 0) {
                    // The ends lie at (-rr, 0) and (rr, 0) from the centre; the absolute value
                    // folds both into one case, and the nearer end is measured.
                    const float ex = std::fabs(dx) - rr;
                    return std::sqrt(ex * ex + dy * dy) - hw;
                }
                return ring;
            },
            c);
    }
    // A half disc: the open mouth (flat side up when `down`).
    void HalfDisc(float x, float y, float r, bool down, Color c) {
        const Vec2 o = P(x, y);
        const float rr = L(r);
        pc.FillSdf(
            [=](float px, float py) {
                const float dx = px - o.x, dy = py - o.y;
                // The larger of two distances is the overlap of two shapes, here the disc and a
                // half plane. With `down` set, points with `dy` >= 0 remain, that is, the lower
                // half.
                return std::max(std::sqrt(dx * dx + dy * dy) - rr, down ? -dy : dy);
            },
            c);
    }
    void Heart(float x, float y, float size, Color c) {
        // Two discs form the lobes and a triangle the point. At size 0.16 the lobes have radius
        // 0.048, and the tip lies 0.088 below (x, y).
        const float r = size * 0.3f;
        Circle(x - r * 0.95f, y - r * 0.35f, r, c);
        Circle(x + r * 0.95f, y - r * 0.35f, r, c);
        pc.FillPolygon(
            {P(x - size * 0.56f, y - r * 0.05f), P(x + size * 0.56f, y - r * 0.05f), P(x, y + size * 0.55f)},
            c);
    }
    void Tear(float x, float y, float r, Color c) {
        Circle(x, y, r, c);
        // The triangle's tip stands 2.1 radii above the centre, so (x, y) is the middle of the
        // drop, not of the whole shape.
        pc.FillPolygon({P(x - r * 0.92f, y - r * 0.35f), P(x + r * 0.92f, y - r * 0.35f), P(x, y - r * 2.1f)},
                       c);
    }
    void Star(float x, float y, float outer, float rotation, Color c) {
        pc.FillStar(P(x, y), L(outer), L(outer * 0.45f), 5, rotation, c);
    }
    void Face(float cx, float cy, float r, Color light, Color dark, Color rim) {
        const Vec2 o = P(cx, cy);
        const float rr = L(r);
        const Vec2 hi = P(cx - r * 0.35f, cy - r * 0.45f);
        pc.FillSdf([=](float px, float py) { return SdCircleAt(px, py, o, rr); },
                   [=](float px, float py) {
                       const float dx = px - hi.x, dy = py - hi.y;
                       // Shading runs from the light spot at the upper left out to 1.6 radii. The
                       // farthest point of the rim is about 1.57 radii away, so the fill gets
                       // close to `dark` without quite reaching it.
                       const float t = std::clamp(std::sqrt(dx * dx + dy * dy) / (rr * 1.6f), 0.0f, 1.0f);
                       return Mix(light, dark, t);
                   });
        pc.StrokeCircle(o, rr, L(0.025f), rim);
        // the gloss at the top left
        Ellipse(cx - r * 0.38f, cy - r * 0.58f, r * 0.26f, r * 0.13f, Color(255, 255, 255, 110));
    }

    static Color Mix(Color a, Color b, float t) {
        // The subtraction is done in int, so falling channels work: 255 towards 245 at t = 0.5
        // gives 250. `t` must stay within 0..1, or the result could leave the byte range.
        auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
        return Color(m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a));
    }

private:
    static float SdCircleAt(float px, float py, Vec2 o, float r) {
        const float dx = px - o.x, dy = py - o.y;
        return std::sqrt(dx * dx + dy * dy) - r;
    }
    PixelCanvas& pc;
    float s;
};

// The motion of frame i: `wave` runs once round -1..1, `swell` 0 -> 1 -> 0, `run` 0 -> 1.
struct Phase {
    float wave, swell, run;
};

Phase PhaseOf(int frame) {
    // Frame 0 is the rest pose, and frame 1 starts the cycle from the same values.
    if (frame == 0) return {0, 0, 0};
    // Stops short of 1 because there `wave` and `swell` would repeat frame 1. `swell` therefore
    // peaks at about 0.97, in frames 5 and 6.
    const float t = float(frame - 1) / float(kEmojiFrames - 1);  // 0 .. 8/9
    return {std::sin(2 * kPi * t), (1 - std::cos(2 * kPi * t)) * 0.5f, t};
}

// The white glints sit to the right of both eye centres, as if lit from one side. A face that
// shifts must pass its own `cx`, or the eyes stay behind.
void EyesOpen(Pen& p, float cy, float dx, float ry, float cx = 0.5f) {
    p.Ellipse(cx - dx, cy, 0.045f, ry, kFeature);
    p.Ellipse(cx + dx, cy, 0.045f, ry, kFeature);
    p.Circle(cx - dx + 0.012f, cy - ry * 0.45f, 0.014f, kWhite);
    p.Circle(cx + dx + 0.012f, cy - ry * 0.45f, 0.014f, kWhite);
}

void DrawEmoji(Pen& p, int kind, Phase f) {
    const float r = 0.42f;
    // Features are placed relative to this centre, so a case that moves it first carries the whole
    // face along. With radius 0.42 the resting face spans 0.10 to 0.94 from top to bottom.
    float cx = 0.5f, cy = 0.52f;
    switch (kind) {
        case 0: {  // grin, bouncing
            cy -= 0.04f * f.swell;
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            EyesOpen(p, cy - 0.1f, 0.14f, 0.07f, cx);
            p.Arc(cx, cy + 0.04f, 0.2f, 0.05f, true, kFeature);
            break;
        }
        case 1: {  // tears of joy, shaking with laughter
            cx += 0.025f * f.wave;
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            p.Arc(cx - 0.14f, cy - 0.08f, 0.06f, 0.04f, false, kFeature);
            p.Arc(cx + 0.14f, cy - 0.08f, 0.06f, 0.04f, false, kFeature);
            p.HalfDisc(cx, cy + 0.06f, 0.2f + 0.02f * f.swell, true, kMouth);
            // The tongue drops by as much as the mouth's radius grows, so it hangs 0.02 below the
            // mouth throughout.
            p.HalfDisc(cx, cy + 0.19f + 0.02f * f.swell, 0.09f, true, kTongue);
            p.Tear(cx - 0.3f, cy - 0.02f + 0.06f * f.swell, 0.055f, kTear);
            p.Tear(cx + 0.3f, cy - 0.02f + 0.06f * f.swell, 0.055f, kTear);
            break;
        }
        case 2: {  // heart eyes, the hearts beating
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            const float h = 0.16f * (1 + 0.3f * f.swell);
            p.Heart(cx - 0.15f, cy - 0.08f, h, kHeart);
            p.Heart(cx + 0.15f, cy - 0.08f, h, kHeart);
            p.Arc(cx, cy + 0.08f, 0.16f, 0.05f, true, kFeature);
            break;
        }
        case 3: {  // wink
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            p.Ellipse(cx - 0.14f, cy - 0.1f, 0.045f, 0.07f, kFeature);
            // The eye is shut from frame 4 to frame 7: `swell` is 0.75 in frame 4, and 1 - 1.05 is
            // clamped to 0. The threshold also keeps a zero height out of Ellipse, which divides
            // by it.
            const float open = std::max(0.0f, 1 - f.swell * 1.4f);
            if (open > 0.15f)
                p.Ellipse(cx + 0.14f, cy - 0.1f, 0.045f, 0.07f * open, kFeature);
            else
                p.Arc(cx + 0.14f, cy - 0.12f, 0.06f, 0.04f, true, kFeature);
            p.Arc(cx + 0.03f, cy + 0.06f, 0.17f, 0.05f, true, kFeature);
            p.Ellipse(cx + 0.2f, cy + 0.12f, 0.06f, 0.035f, Color(240, 99, 122, 120));
            break;
        }
        case 4: {  // sunglasses with a shine sweeping across
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            const Color glass = Color::Hex(0x1F2937);
            p.Ellipse(cx - 0.15f, cy - 0.09f, 0.13f, 0.09f, glass);
            p.Ellipse(cx + 0.15f, cy - 0.09f, 0.13f, 0.09f, glass);
            p.Line(cx - 0.36f, cy - 0.13f, cx + 0.36f, cy - 0.13f, 0.04f, glass);
            // The shine moves from 0.25 left of the centre to about 0.19 right of it. It is not
            // clipped to the lenses, so it also passes over the bridge.
            const float sx = -0.25f + 0.5f * f.run;
            p.Line(cx + sx - 0.03f, cy - 0.03f, cx + sx + 0.03f, cy - 0.15f, 0.03f,
                   Color(255, 255, 255, 170));
            p.Arc(cx + 0.02f, cy + 0.08f, 0.15f, 0.05f, true, kFeature);
            break;
        }
        case 5: {  // angry, reddening and fuming
            const Color light = Pen::Mix(Color::Hex(0xFFB36B), Color::Hex(0xFF6B5B), f.swell);
            const Color dark = Pen::Mix(Color::Hex(0xF0642A), Color::Hex(0xD7261E), f.swell);
            p.Face(cx, cy, r, light, dark, Color::Hex(0x9A1B12));
            p.Line(cx - 0.24f, cy - 0.2f, cx - 0.07f, cy - 0.12f, 0.05f, kFeature);
            p.Line(cx + 0.24f, cy - 0.2f, cx + 0.07f, cy - 0.12f, 0.05f, kFeature);
            EyesOpen(p, cy - 0.04f, 0.13f, 0.05f, cx);
            p.Arc(cx, cy + 0.22f, 0.13f, 0.05f, false, kFeature);
            const float puff = 0.04f + 0.03f * f.swell;
            // The puffs are placed on the picture, not relative to the face.
            p.Circle(0.12f, 0.18f - 0.05f * f.run, puff, Color(255, 255, 255, 200));
            p.Circle(0.88f, 0.18f - 0.05f * f.run, puff, Color(255, 255, 255, 200));
            break;
        }
        case 6: {  // crying, the tears running
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            p.Arc(cx - 0.14f, cy - 0.1f, 0.06f, 0.04f, true, kFeature);
            p.Arc(cx + 0.14f, cy - 0.1f, 0.06f, 0.04f, true, kFeature);
            p.Arc(cx, cy + 0.24f, 0.12f, 0.05f, false, kFeature);
            // `run` drops back to 0 when the cycle restarts, so the tears jump from about 0.25
            // down to the eyes again.
            const float y = cy - 0.02f + 0.28f * f.run;
            p.Tear(cx - 0.16f, y, 0.045f, kTear);
            p.Tear(cx + 0.16f, y, 0.045f, kTear);
            break;
        }
        case 7: {  // astonished, the mouth opening
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            p.Circle(cx - 0.14f, cy - 0.1f, 0.07f, kWhite);
            p.Circle(cx + 0.14f, cy - 0.1f, 0.07f, kWhite);
            p.Circle(cx - 0.14f, cy - 0.1f, 0.035f, kFeature);
            p.Circle(cx + 0.14f, cy - 0.1f, 0.035f, kFeature);
            p.Ellipse(cx, cy + 0.15f, 0.07f + 0.03f * f.swell, 0.08f + 0.05f * f.swell, kMouth);
            break;
        }
        case 8: {  // blowing a kiss, a heart floating off
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            p.Arc(cx - 0.14f, cy - 0.1f, 0.06f, 0.04f, false, kFeature);
            p.Ellipse(cx + 0.14f, cy - 0.1f, 0.045f, 0.07f, kFeature);
            p.Ellipse(cx - 0.02f, cy + 0.12f, 0.06f, 0.035f, kHeart);
            p.Ellipse(cx - 0.02f, cy + 0.18f, 0.06f, 0.035f, kHeart);
            // In the last frame the heart is at about (0.83, 0.26) with size 0.17; its right edge
            // is near 0.94, still inside the picture. Larger steps could cut it off.
            p.Heart(0.78f + 0.06f * f.run, 0.62f - 0.4f * f.run, 0.13f + 0.05f * f.run, kHeart);
            break;
        }
        case 9: {  // sleepy, a z rising
            cy += 0.01f * f.swell;
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            p.Line(cx - 0.2f, cy - 0.06f, cx - 0.08f, cy - 0.06f, 0.04f, kFeature);
            p.Line(cx + 0.08f, cy - 0.06f, cx + 0.2f, cy - 0.06f, 0.04f, kFeature);
            p.Ellipse(cx, cy + 0.17f, 0.05f, 0.04f + 0.015f * f.swell, kMouth);
            // `z` is half the letter's side. It ends near y = 0.14 with half side 0.097, which
            // leaves its top stroke just inside the picture.
            const float zx = 0.74f + 0.05f * f.run, zy = 0.3f - 0.18f * f.run, z = 0.07f + 0.03f * f.run;
            const Color zc = Color::Hex(0x60A5FA);
            p.Line(zx - z, zy - z, zx + z, zy - z, 0.035f, zc);
            p.Line(zx + z, zy - z, zx - z, zy + z, 0.035f, zc);
            p.Line(zx - z, zy + z, zx + z, zy + z, 0.035f, zc);
            break;
        }
        case 10: {  // a grinning devil, bobbing
            cy -= 0.03f * f.swell;
            const Color horn = Color::Hex(0x7C3AED);
            // The horns go on before the face, which hides their lower parts. Their centres lie
            // about 0.43 from the face's centre, right at its rim.
            p.Star(cx - 0.27f, cy - 0.33f, 0.1f, -20, horn);
            p.Star(cx + 0.27f, cy - 0.33f, 0.1f, 20, horn);
            p.Face(cx, cy, r, Color::Hex(0xC4A1FF), Color::Hex(0x7C3AED), Color::Hex(0x4C1D95));
            p.Line(cx - 0.22f, cy - 0.18f, cx - 0.07f, cy - 0.1f, 0.045f, Color::Hex(0x2E1065));
            p.Line(cx + 0.22f, cy - 0.18f, cx + 0.07f, cy - 0.1f, 0.045f, Color::Hex(0x2E1065));
            EyesOpen(p, cy - 0.04f, 0.13f, 0.05f, cx);
            p.HalfDisc(cx, cy + 0.08f, 0.19f, true, Color::Hex(0x2E1065));
            p.Line(cx - 0.13f, cy + 0.1f, cx + 0.13f, cy + 0.1f, 0.035f, kWhite);
            break;
        }
        // Also takes any kind without a case of its own, so a new emoji needs a case above or it
        // repeats this picture.
        default: {  // star-struck, the stars turning
            p.Face(cx, cy, r, kFaceLight, kFaceDark, kRim);
            // The turn grows by 8 degrees a frame to 64; at 72 a five-pointed star looks as it did
            // at the start, so the cycle closes without a jump.
            const float turn = 72 * f.run;
            const Color gold = Color::Hex(0xF59E0B);
            p.Star(cx - 0.15f, cy - 0.09f, 0.11f * (1 + 0.15f * f.swell), turn, gold);
            p.Star(cx + 0.15f, cy - 0.09f, 0.11f * (1 + 0.15f * f.swell), -turn, gold);
            p.HalfDisc(cx, cy + 0.07f, 0.18f, true, kMouth);
            p.HalfDisc(cx, cy + 0.18f, 0.08f, true, kTongue);
            break;
        }
    }
}

std::vector<eng::SpriteRef> DrawFrames(int kind) {
    std::vector<eng::SpriteRef> frames;
    for (int i = 0; i < kEmojiFrames; ++i) {
        // A new canvas for each frame, so nothing of the previous pose shows through.
        PixelCanvas pc(kPixels, kPixels);
        Pen pen(pc);
        DrawEmoji(pen, kind, PhaseOf(i));
        // The name carries kind and frame: kind 3, frame 0 is "emoji3_0".
        frames.push_back(pc.ToSprite(0, "emoji" + std::to_string(kind) + "_" + std::to_string(i), 2.0f));
    }
    return frames;
}

}  // namespace

const std::vector<eng::SpriteRef>& EmojiFrames(int k) {
    // Built once, on the first call from any thread, so that call bears the cost of drawing all
    // kinds. The references returned stay valid until static objects are destroyed at exit.
    static const std::array<std::vector<eng::SpriteRef>, kEmojiCount> all = [] {
        std::array<std::vector<eng::SpriteRef>, kEmojiCount> out;
        for (int i = 0; i < kEmojiCount; ++i) out[size_t(i)] = DrawFrames(i);
        return out;
    }();
    // An index out of range gets this empty list, so callers must check the size before taking a
    // frame.
    static const std::vector<eng::SpriteRef> none;
    return k >= 0 && k < kEmojiCount ? all[size_t(k)] : none;
}

}  // namespace qirova::social_art
