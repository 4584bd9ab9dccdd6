/*
 * Draws the board, pawns, dice, badges and other game pictures in code and keeps them as sprites
 * in one BoardArt object, built in full on the first call to Get. Shapes are signed distance
 * functions sampled at pixel centres; the distance becomes an edge coverage and a second function
 * gives the colour. The board and its quarters are painted into large textures at one texel per
 * board unit, most small pieces on a PixelCanvas at kArtScale. Texture rows run downwards while
 * grid rows and board units run upwards, so conversions between them flip y. Later strokes cover
 * earlier ones, so the order of the drawing calls is part of each picture.
 */
#include "board/BoardArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "board/BoardLayout.h"
#include "engine/Shapes.h"
#include "shell/Theme.h"

namespace qirova {

namespace {

using eng::Color;
using eng::PixelCanvas;
using eng::Rect;
using eng::Vec2;

constexpr float kArtScale = 2;  // texture pixels per canvas unit for the small pieces
constexpr Color kWhite = Color::White();
constexpr Color kInk = Color::Hex(0x1F2937);
constexpr Color kGridLine = Color::Hex(0xCBD5E1);

// Like eng::LerpColor without the library rounding call: this runs for every pixel of the art.
inline Color Mix(Color a, Color b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    // The cast truncates, so + 0.5 rounds to the nearest value: from 0 to 255 at t = 0.5 gives
    // 128. With t held to 0..1 the result stays between the two inputs, so the cast cannot
    // overflow.
    auto l = [t](uint8_t x, uint8_t y) { return uint8_t(float(x) + (float(y) - float(x)) * t + 0.5f); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}
// The white it mixes towards takes the alpha of c, so a translucent colour gets lighter without
// getting more opaque. Darker does the same with black.
Color Lighter(Color c, float t) {
    return Mix(c, Color(255, 255, 255, c.a), t);
}
Color Darker(Color c, float t) {
    return Mix(c, Color(0, 0, 0, c.a), t);
}
// Eases from 0 at e0 to 1 at e1 with a flat start and end: Smooth(0, 8, 2) has t = 0.25 and gives
// about 0.16. The two edges must differ, or the division is by zero.
float Smooth(float e0, float e1, float x) {
    float t = eng::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Straight-alpha "over" of src onto dst with src's top-left corner at (ox, oy).
void Over(eng::Texture& dst, const eng::Texture& src, int ox, int oy) {
    auto& d = dst.MutablePixels();
    const auto& s = src.Pixels();
    for (int y = 0; y < src.Height(); ++y) {
        int dy = oy + y;
        if (dy < 0 || dy >= dst.Height()) continue;
        for (int x = 0; x < src.Width(); ++x) {
            int dx = ox + x;
            if (dx < 0 || dx >= dst.Width()) continue;
            const uint8_t* sp = &s[(size_t(y) * src.Width() + x) * 4];
            // Skipping fully transparent source texels saves work and also keeps oa above zero for
            // the division below.
            if (sp[3] == 0) continue;
            uint8_t* dp = &d[(size_t(dy) * dst.Width() + dx) * 4];
            float sa = sp[3] / 255.0f, da = dp[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            for (int c = 0; c < 3; ++c) {
                // Straight alpha means that the colours are weighted by their alphas and then
                // divided by the combined one. White at alpha 0.5 over black at alpha 0.5 gives oa
                // = 0.75 and a channel of 127.5 / 0.75 = 170.
                float v = (sp[c] * sa + dp[c] * da * (1 - sa)) / oa;
                dp[c] = uint8_t(std::clamp(v, 0.0f, 255.0f) + 0.5f);
            }
            dp[3] = uint8_t(std::clamp(oa, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
}

// Blends a colour with the given coverage over one texel (straight alpha).
inline void BlendTexel(uint8_t* d, Color c, float coverage) {
    // An opaque colour that covers the whole texel replaces what was there, which spares the
    // inside of large shapes the float blend.
    if (coverage >= 1 && c.a == 255) {
        d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = 255;
        return;
    }
    // Coverage is capped at 1 here; a zero or negative one makes sa zero or negative and returns
    // on the next line, before the division by oa.
    float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    if (sa <= 0) return;
    float da = d[3] / 255.0f;
    float oa = sa + da * (1 - sa);
    const uint8_t src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) d[k] = uint8_t((src[k] * sa + d[k] * da * (1 - sa)) / oa + 0.5f);
    d[3] = uint8_t(oa * 255.0f + 0.5f);
}

// Paints the shape sdf(x, y) (pixel units, negative inside) over a texture, visiting only the
// pixels of `bounds`: small shapes on a big picture cost only their own area.
template <class Sdf, class Colour>
void Paint(eng::Texture& t, Rect bounds, Sdf sdf, Colour colour) {
    // The box is widened to whole pixels and clipped to the texture, so bounds that lie partly or
    // wholly outside are harmless. Bounds that are too tight cut the shape off, so callers add
    // room for soft edges, or use the box on purpose to clip.
    int x0 = std::max(0, int(std::floor(bounds.x))),
        x1 = std::min(t.Width(), int(std::ceil(bounds.x + bounds.w)));
    int y0 = std::max(0, int(std::floor(bounds.y))),
        y1 = std::min(t.Height(), int(std::ceil(bounds.y + bounds.h)));
    auto& px = t.MutablePixels();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            // Coverage is 0.5 where the outline passes through the pixel centre and reaches 1 half
            // a pixel further in. This gives a one-pixel soft edge only when sdf is in pixels,
            // which is why scaled shapes multiply their distance back.
            float coverage = std::clamp(0.5f - sdf(cx, cy), 0.0f, 1.0f);
            if (coverage > 0) BlendTexel(&px[(size_t(y) * t.Width() + x) * 4], colour(cx, cy), coverage);
        }
}

// Chosen over the template above when the last argument is a Color, as the more specialised
// overload. The lambda it passes on is no Color, so the call reaches the general version and does
// not recurse.
template <class Sdf>
void Paint(eng::Texture& t, Rect bounds, Sdf sdf, Color c) {
    Paint(t, bounds, sdf, [c](float, float) { return c; });
}

// An axis-aligned rectangle with fractional edges, anti-aliased by the area each pixel shares.
void FillRectAA(eng::Texture& t, Rect r, Color c) {
    int x0 = std::max(0, int(std::floor(r.x))), x1 = std::min(t.Width(), int(std::ceil(r.x + r.w)));
    int y0 = std::max(0, int(std::floor(r.y))), y1 = std::min(t.Height(), int(std::ceil(r.y + r.h)));
    auto& px = t.MutablePixels();
    for (int y = y0; y < y1; ++y) {
        // The height of this pixel row that lies inside the rectangle, and cx below is the width
        // in the same way; their product is the shared area. A left edge at 10.25 gives pixel
        // column 10 a share of 0.75. A rectangle thinner than one pixel comes out right too, as
        // both of its edges are clipped.
        float cy = std::min(float(y + 1), r.y + r.h) - std::max(float(y), r.y);
        for (int x = x0; x < x1; ++x) {
            float cx = std::min(float(x + 1), r.x + r.w) - std::max(float(x), r.x);
            BlendTexel(&px[(size_t(y) * t.Width() + x) * 4], c, cx * cy);
        }
    }
}

// ppu is the number of texels per unit, so it has to match the scale the picture was drawn at. The
// one border value is used for all four sides.
eng::SpriteRef MakeSprite(eng::TexturePtr tex, float ppu, float border = 0, const char* name = "") {
    auto s = std::make_shared<eng::Sprite>();
    s->texture = std::move(tex);
    s->pixelsPerUnit = ppu;
    for (float& b : s->border) b = border;
    s->name = name;
    return s;
}

eng::SpriteRef MakeSprite(const PixelCanvas& pc, float ppu, float border = 0, const char* name = "") {
    return MakeSprite(pc.ToTexture(), ppu, border, name);
}

void SoftCircleShadow(PixelCanvas& pc, Vec2 c, float radius, float blur, float alpha) {
    // The shape is grown by blur so that the fade gets painted at all; with the bare radius,
    // pixels beyond the circle would have no coverage. Alpha is full up to the radius, half of
    // that at blur / 2 outside it, and zero at the grown edge.
    pc.FillSdf([=](float x, float y) { return eng::SdCircle(x, y, c, radius) - blur; },
               [=](float x, float y) {
                   float d = std::max(0.0f, eng::SdCircle(x, y, c, radius));
                   return Color(0, 0, 0, uint8_t(255 * alpha * (1 - Smooth(0, blur, d))));
               });
}

float SdSegment(float px, float py, Vec2 a, Vec2 b) {
    float vx = b.x - a.x, vy = b.y - a.y, wx = px - a.x, wy = py - a.y;
    // t is the place of the nearest point along the segment, held to 0..1 so that the ends come
    // out round. The floor of 1e-6 covers a segment of zero length, for which the result is the
    // distance to that single point.
    float t = std::clamp((wx * vx + wy * vy) / std::max(1e-6f, vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(wx - vx * t, wy - vy * t);
}

// A stroked polyline in a box (points in 0..1 of the box).
void Stroke(PixelCanvas& pc, const std::vector<std::vector<Vec2>>& lines, Rect box, float width, Color c) {
    // All segments are merged into one shape by taking the nearest, and that shape is filled once.
    // Stroking them one by one would darken a translucent colour at each join and crossing.
    std::vector<std::pair<Vec2, Vec2>> segs;
    for (auto& line : lines)
        for (size_t i = 1; i < line.size(); ++i) {
            Vec2 a{box.x + line[i - 1].x * box.w, box.y + line[i - 1].y * box.h};
            Vec2 b{box.x + line[i].x * box.w, box.y + line[i].y * box.h};
            segs.push_back({a, b});
        }
    pc.FillSdf(
        [&](float x, float y) {
            float d = 1e9f;
            for (auto& s : segs) d = std::min(d, SdSegment(x, y, s.first, s.second));
            return d - width * 0.5f;
        },
        c);
}

// Pen strokes of the numerals 1 to 4 in a unit box with y downwards. Other numbers are clamped to
// the nearest of these, so the index stays inside the table.
const std::vector<std::vector<Vec2>>& Digit(int n) {
    static const std::vector<std::vector<Vec2>> digits[4] = {
        {{{0.34f, 0.26f}, {0.54f, 0.12f}, {0.54f, 0.88f}}, {{0.36f, 0.88f}, {0.72f, 0.88f}}},
        {{{0.28f, 0.30f},
          {0.38f, 0.16f},
          {0.54f, 0.12f},
          {0.69f, 0.19f},
          {0.72f, 0.35f},
          {0.63f, 0.52f},
          {0.28f, 0.88f},
          {0.74f, 0.88f}}},
        {{{0.29f, 0.19f}, {0.50f, 0.12f}, {0.68f, 0.20f}, {0.70f, 0.34f}, {0.52f, 0.48f}},
         {{0.52f, 0.48f}, {0.72f, 0.60f}, {0.71f, 0.78f}, {0.50f, 0.88f}, {0.28f, 0.82f}}},
        {{{0.63f, 0.88f}, {0.63f, 0.12f}, {0.25f, 0.66f}, {0.77f, 0.66f}}},
    };
    return digits[std::clamp(n, 1, 4) - 1];
}

// Distance (pixels, negative inside) to the shape mark that tells the colours apart: star,
// diamond, circle, square, each about 2 * half wide around c.
float SdShapeMark(int colour, float x, float y, Vec2 c, float half) {
    switch (colour & 3) {
        case 0: {
            // a five-pointed star whose outer radius spans `half` across its widest points
            const float outer = half / std::sin(eng::DegToRad(72)), inner = outer * 0.48f;
            std::vector<Vec2> pts;
            for (int i = 0; i < 10; ++i) {
                float a = eng::DegToRad(-90.0f + 36.0f * i), r = i % 2 ? inner : outer;
                pts.push_back({c.x + std::cos(a) * r, c.y + half * 0.08f + std::sin(a) * r});
            }
            return eng::SdPolygon(x, y, pts);
        }
        case 1:
            return eng::SdPolygon(x, y,
                                  {{c.x, c.y - half * 1.2f},
                                   {c.x + half * 0.92f, c.y},
                                   {c.x, c.y + half * 1.2f},
                                   {c.x - half * 0.92f, c.y}});
        case 2:
            // This makes a ring, not a disc: the band is 0.24 * half to either side of a radius of
            // 0.72 * half, so it runs from 0.48 to 0.96 * half.
            return std::fabs(eng::SdCircle(x, y, c, half * 0.72f)) - half * 0.24f;
        default:
            return eng::SdRoundedRect(x, y, {c.x - half * 0.8f, c.y - half * 0.8f, half * 1.6f, half * 1.6f},
                                      half * 0.2f);
    }
}

// ---- the board ----

struct Grid {
    float cs;      // pixels per cell
    float offset;  // pixels from the texture edge to the card
    // pixel rectangle of a cell; rows count from the bottom
    Rect Cell(int col, int row) const { return {offset + col * cs, offset + (14 - row) * cs, cs, cs}; }
    Vec2 Point(float gx, float gy) const { return {offset + gx * cs, offset + (15 - gy) * cs}; }
};

void CellBorder(eng::Texture& dst, Rect r, Color line, float w) {
    // The line is centred on the cell's edge, so two neighbouring cells draw their shared border
    // in the same place. The upright sides are shortened by w, because the top and bottom lines
    // already fill the corners.
    float h = w * 0.5f;
    FillRectAA(dst, {r.x - h, r.y - h, r.w + w, w}, line);
    FillRectAA(dst, {r.x - h, r.y + r.h - h, r.w + w, w}, line);
    FillRectAA(dst, {r.x - h, r.y + h, w, r.h - w}, line);
    FillRectAA(dst, {r.x + r.w - h, r.y + h, w, r.h - w}, line);
}

// Fills a rectangle of a texture with one colour, no blending.
void FillTexture(eng::Texture& t, int x0, int y0, int x1, int y1, Color c) {
    auto& px = t.MutablePixels();
    for (int y = std::max(0, y0); y < std::min(t.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(t.Width(), x1); ++x) {
            uint8_t* p = &px[(size_t(y) * t.Width() + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
}

eng::TexturePtr Crop(const eng::Texture& src, int x, int y, int w, int h) {
    // Copies the pixels row by row without clipping, so the rectangle must lie wholly inside src.
    std::vector<uint8_t> out(size_t(w) * h * 4, 0);
    for (int row = 0; row < h; ++row)
        std::copy_n(&src.Pixels()[(size_t(y + row) * src.Width() + x) * 4], size_t(w) * 4,
                    &out[size_t(row) * w * 4]);
    return std::make_shared<eng::Texture>(w, h, std::move(out));
}

// The card with its ring and home borders, stars and the soft shadow around it, cut into the
// pieces that are drawn: the shadow's strips outside the card and the card's cross. The corners
// of the card lie under the yards, which the quarters draw, so the card itself is a plain square.
std::vector<BoardArt::Piece> BuildBoardPieces() {
    // m is the margin for the shadow, n the side of the card and t the side of the whole texture,
    // all in texels that equal board units.
    const int m = int(BoardArt::kBoardShadow), n = int(BoardArt::kBoardSize), t = n + 2 * m;
    Grid g{float(n) / 15.0f, float(m)};
    auto whole = std::make_shared<eng::Texture>(t, t);
    FillTexture(*whole, m, m, m + n, m + n, kWhite);
    const Rect shadowRect{float(m), float(m) + 6, float(n), float(n)};
    const float blur = float(m) - 2;
    auto shadow = [&](int x, int y, int w, int h) {
        Paint(
            *whole, Rect{float(x), float(y), float(w), float(h)},
            [&](float px, float py) {
                return eng::SdRoundedRect(px, py, shadowRect, theme::kBoardRadius) - blur;
            },
            [&](float px, float py) {
                float d = std::max(0.0f, eng::SdRoundedRect(px, py, shadowRect, theme::kBoardRadius));
                return Color(0, 0, 0, uint8_t(255 * 0.35f * (1 - Smooth(0, blur, d))));
            });
    };
    // The top and bottom strips take the corners and the side strips only the height of the card.
    // They must not overlap, since translucent black painted twice would show as darker patches,
    // and they stay off the card, which is already white.
    shadow(0, 0, t, m);
    shadow(0, m + n, t, m);
    shadow(0, m, m, n);
    shadow(m + n, m, m, n);

    const BoardLayout& layout = BoardLayout::Standard();
    // star squares carry a soft star; every ring and home square gets a thin border
    PixelCanvas star(int(g.cs) + 2, int(g.cs) + 2);
    Vec2 sc{star.Width() * 0.5f, star.Height() * 0.5f};
    star.FillStar(sc, g.cs * 0.40f, g.cs * 0.18f, 5, 0, BoardArt::kStarInk);
    eng::TexturePtr starTex = star.ToTexture();
    for (const RingSquare& sq : layout.Ring()) {
        Rect r = g.Cell(sq.cell.col, sq.cell.row);
        // Over places by whole texels, so the corner is rounded to the nearest one; a star may sit
        // up to half a texel off the centre of its cell.
        if (sq.stared)
            Over(*whole, *starTex, int(r.x + r.w * 0.5f - sc.x + 0.5f), int(r.y + r.h * 0.5f - sc.y + 0.5f));
        CellBorder(*whole, r, kGridLine, 1.5f);
    }
    // The loop stops one short of kHomeLength, so the last home cell of each colour gets no
    // border.
    for (int q = 0; q < 4; ++q) {
        const auto& home = layout.Home(PathType(q));
        for (int i = 0; i + 1 < BoardLayout::kHomeLength; ++i)
            CellBorder(*whole, g.Cell(home[i].col, home[i].row), kGridLine, 1.5f);
    }

    // Multiplying before dividing keeps the integers exact when n is a multiple of 5: with n = 600
    // the arms begin at 240 and end at 360. The cuts below share these two values, so the pieces
    // meet without gaps or overlaps.
    const int a = n * 6 / 15, b = n * 9 / 15;  // where the cross's arms begin and end
    struct Cut {
        int x, y, w, h;
    };
    // shadow strips outside the card, then the cross: the vertical band and the two side arms
    const Cut cuts[] = {{0, 0, t, m},
                        {0, m + n, t, t - m - n},
                        {0, m, m, n},
                        {m + n, m, t - m - n, n},
                        {m + a, m, b - a, n},
                        {m, m + a, a, b - a},
                        {m + b, m + a, n - b, b - a}};
    std::vector<BoardArt::Piece> pieces;
    for (const Cut& c : cuts) {
        // texture pixels (y down, card corner at m) to board units (centre origin, y up)
        Rect r{float(c.x - m) - n * 0.5f, n * 0.5f - float(c.y - m + c.h), float(c.w), float(c.h)};
        // r holds the lower left corner in board units. For the top shadow strip c.y is 0 and c.h
        // is m, so r.y is n / 2 and the strip rests on the card's upper edge. Each texel is one
        // unit.
        pieces.push_back({MakeSprite(Crop(*whole, c.x, c.y, c.w, c.h), 1, 0, "boardPiece"), r});
    }
    return pieces;
}

// The quarter of colour `colour`, drawn where the top-left quarter sits: grid columns 0..7.5,
// rows 6..15 (the yard, the left arm's two inner rows and the left centre triangle).
eng::SpriteRef BuildQuarter(int colour, float cs) {
    const Color c = theme::kPawnColors[colour];
    // The size is rounded up to whole texels so that no part of the last column or row is lost.
    // The constructor rounds quarterRect in the same way; the two must stay equal or the picture
    // would be stretched.
    const int w = int(std::ceil(7.5f * cs)), h = int(std::ceil(9 * cs));
    auto tex = std::make_shared<eng::Texture>(w, h);
    auto cell = [&](int col, int row) {  // grid row counted from the board's bottom
        return Rect{col * cs, (14 - row) * cs, cs, cs};
    };
    // yard: the card under it with the board's rounded outer corner at the top left, the
    // coloured square, the white inner square with its shadow and the four slots
    const float yard = 6 * cs;
    const Rect yardBox{0, 0, yard, yard};
    // Larger than the yard by two corner radii, so that just the rounded corner at the top left
    // falls inside yardBox. The other three corners lie beyond the bounds, and the yard's inner
    // sides stay square.
    const Rect card{0, 0, yard + 2 * theme::kBoardRadius, yard + 2 * theme::kBoardRadius};
    Paint(
        *tex, yardBox, [&](float x, float y) { return eng::SdRoundedRect(x, y, card, theme::kBoardRadius); },
        kWhite);
    const Rect outer{3, 3, yard - 6, yard - 6};
    // a light sheen over the pawn colour itself: a darker bottom turns yellow into ochre
    const Color top = Lighter(c, 0.12f), bottom = Darker(c, 0.03f);
    Paint(
        *tex, yardBox, [&](float x, float y) { return eng::SdRoundedRect(x, y, outer, 18); },
        [&](float, float y) { return Mix(top, bottom, (y - outer.y) / outer.h); });
    const float inset = cs * 0.95f, blur = 8;
    const Rect inner{inset, inset, yard - 2 * inset, yard - 2 * inset};
    // Reaches beyond the inner square by the blur on each side and 3 further at the bottom,
    // because the shadow is painted 3 texels lower than the square.
    const Rect innerArea{inner.x - blur, inner.y - blur, inner.w + 2 * blur, inner.h + 2 * blur + 3};
    Paint(
        *tex, innerArea, [&](float x, float y) { return eng::SdRoundedRect(x, y - 3, inner, 16) - blur; },
        [&](float x, float y) {
            float d = std::max(0.0f, eng::SdRoundedRect(x, y - 3, inner, 16));
            return Color(0, 0, 0, uint8_t(255 * 0.25f * (1 - Smooth(0, blur, d))));
        });
    Paint(
        *tex, innerArea, [&](float x, float y) { return eng::SdRoundedRect(x, y, inner, 16); }, kWhite);
    // Slot offsets are in cells with y upwards, hence the minus for y. Three discs are stacked: a
    // faint shadow 2 texels lower, a tinted disc of 0.6 cells and a white one of 0.5, which leaves
    // a tinted rim of 0.1 cells. The area is 3 texels deeper at the bottom to hold the shadow.
    for (int k = 0; k < 4; ++k) {
        Vec2 off = BoardLayout::YardSlotOffset(k);
        Vec2 p{yard * 0.5f + off.x * cs, yard * 0.5f - off.y * cs};
        float r = cs * 0.6f;
        Rect area{p.x - r - 1, p.y - r - 1, 2 * r + 2, 2 * r + 5};
        Paint(
            *tex, area,
            [&](float x, float y) {
                return eng::SdCircle(x, y, {p.x, p.y + 2}, r);
            },
            Color(0, 0, 0, 40));
        Paint(
            *tex, area, [&](float x, float y) { return eng::SdCircle(x, y, p, r); }, Lighter(c, 0.55f));
        Paint(
            *tex, area, [&](float x, float y) { return eng::SdCircle(x, y, p, cs * 0.5f); }, kWhite);
    }
    // home column, start square and the entry arrow
    for (int col = 1; col <= 5; ++col) {
        Rect r = cell(col, 7);
        FillRectAA(*tex, r, Lighter(c, 0.08f));
        CellBorder(*tex, r, Darker(c, 0.18f), 1.5f);
    }
    // Row 8 lies just above the middle row 7, so the start square begins 6 cells from the top of
    // the texture, directly under the yard.
    Rect start = cell(1, 8);
    FillRectAA(*tex, start, c);
    Vec2 m{start.x + start.w * 0.5f, start.y + start.h * 0.5f};
    Paint(
        *tex, start, [&](float x, float y) { return eng::SdCircle(x, y, m, cs * 0.34f); }, Lighter(c, 0.35f));
    const std::vector<Vec2> play{
        {m.x - cs * 0.14f, m.y - cs * 0.2f}, {m.x + cs * 0.22f, m.y}, {m.x - cs * 0.14f, m.y + cs * 0.2f}};
    Paint(
        *tex, start, [&](float x, float y) { return eng::SdPolygon(x, y, play); }, kWhite);
    Rect entry = cell(0, 7);
    Vec2 e{entry.x + entry.w * 0.5f, entry.y + entry.h * 0.5f};
    const std::vector<Vec2> arrow{
        {e.x - cs * 0.24f, e.y - cs * 0.26f}, {e.x + cs * 0.28f, e.y}, {e.x - cs * 0.24f, e.y + cs * 0.26f}};
    Paint(
        *tex, entry, [&](float x, float y) { return eng::SdPolygon(x, y, arrow); }, c);
    // centre triangle pointing at the board centre
    const std::vector<Vec2> triangle{{6 * cs, 6 * cs}, {7.5f * cs, 7.5f * cs}, {6 * cs, 9 * cs}};
    Paint(
        *tex, {6 * cs, 6 * cs, 1.5f * cs, 3 * cs},
        [&](float x, float y) { return eng::SdPolygon(x, y, triangle); }, c);
    return MakeSprite(tex, 1, 0, "quarter");
}

eng::SpriteRef BuildYardGlow(float cs) {
    float yard = 6 * cs, pad = 12;
    int s = int(yard + 2 * pad);
    PixelCanvas pc(s, s);
    // The outline sits pad + 2 texels in from the texture's edge. The glow reaches pad to either
    // side of it, so it has faded out 2 texels before the edge and is not cut off. Squaring the
    // fade below makes it drop fast: halfway out the alpha is about 57 of 230.
    Rect r{pad + 2, pad + 2, yard - 4, yard - 4};
    pc.FillSdf([&](float x, float y) { return std::fabs(eng::SdRoundedRect(x, y, r, 20)) - pad; },
               [&](float x, float y) {
                   float d = std::fabs(eng::SdRoundedRect(x, y, r, 20));
                   float a = 1 - Smooth(0, pad, d);
                   return Color(255, 230, 140, uint8_t(230 * a * a));
               });
    pc.StrokeRoundedRect(r, 20, 4, Color(255, 255, 255, 240));
    return MakeSprite(pc, 1, 0, "yardGlow");
}

// ---- pieces ----

eng::SpriteRef BuildPawn(int colour) {
    const Color c = theme::kPawnColors[colour];
    const float S = BoardArt::kPawnSize * kArtScale;
    PixelCanvas pc{int(S), int(S)};
    // The centre is a little above the middle, to leave room for the shadow that falls below the
    // pawn.
    Vec2 centre{S * 0.5f, S * 0.46f};
    float rim = S * BoardArt::kPawnRim, body = S * 0.35f;
    SoftCircleShadow(pc, {centre.x, centre.y + S * 0.07f}, rim * 0.92f, S * 0.08f, 0.4f);
    pc.FillCircle(centre, rim, kWhite);
    pc.FillCircle(centre, rim - 1.5f, Color::Hex(0xF1F5F9));
    // the body is the pawn colour itself, lit at the top left and only a touch darker at the far
    // edge, so yellow stays yellow
    const Color light = Lighter(c, 0.3f), edge = Darker(c, 0.1f);
    pc.FillSdf([&](float x, float y) { return eng::SdCircle(x, y, centre, body); },
               [&](float x, float y) {
                   // Distance from a light placed up and to the left, as a share of 1.9 body
                   // radii. The colour runs from light to the pawn colour at 0.45 and on towards
                   // edge after that. The far rim is about 1.64 radii away, so d ends near 0.86
                   // and the full edge colour is not reached.
                   float d =
                       std::hypot(x - (centre.x - body * 0.4f), y - (centre.y - body * 0.5f)) / (body * 1.9f);
                   return d < 0.45f ? Mix(light, c, d / 0.45f) : Mix(c, edge, (d - 0.45f) / 0.55f);
               });
    // gloss
    pc.FillSdf(
        [&](float x, float y) {
            // An ellipse treated as a unit circle in stretched coordinates; multiplying by the
            // short half axis turns the result back into roughly pixels. That is exact above and
            // below the ellipse and too small at its sides, where the edge comes out softer.
            float dx = (x - centre.x) / (body * 0.62f), dy = (y - (centre.y - body * 0.55f)) / (body * 0.28f);
            return (std::sqrt(dx * dx + dy * dy) - 1) * body * 0.28f;
        },
        Color(255, 255, 255, 80));
    // the white mark with a dark edge, so it reads on yellow as well as on blue
    const Vec2 m{centre.x, centre.y + S * 0.01f};
    const float half = S * BoardArt::kPawnRim * BoardArt::kMarkShare;
    // Subtracting 2.2 moves the outline of the mark outwards by that many texels, so the white
    // mark painted next leaves a dark border around itself. The order of the two fills cannot be
    // swapped.
    pc.FillSdf([&](float x, float y) { return SdShapeMark(colour, x, y, m, half) - 2.2f; },
               Darker(c, 0.55f).WithAlphaF(0.85f));
    pc.FillSdf([&](float x, float y) { return SdShapeMark(colour, x, y, m, half); }, kWhite);
    return MakeSprite(pc, kArtScale, 0, "pawn");
}

// Sizes are in canvas units: units is the side of the picture, and radius and width describe the
// middle and thickness of the ring. The ring itself is a gold gradient in any case; color tints
// just the glow.
eng::SpriteRef BuildRing(float units, float radius, float width, Color color, bool glow) {
    float S = units * kArtScale;
    PixelCanvas pc{int(S), int(S)};
    Vec2 c{S * 0.5f, S * 0.5f};
    float r = radius * kArtScale, w = width * kArtScale;
    if (glow) {
        // The glow takes 95 % of the gap between ring and picture edge, so it ends before the
        // edge. With units 100 and radius 40 the gap is 20 texels and the band 19. A radius of
        // half the units or more would leave no band.
        float band = (S * 0.5f - r) * 0.95f;
        pc.FillSdf([&](float x, float y) { return std::fabs(eng::SdCircle(x, y, c, r)) - band; },
                   [&](float x, float y) {
                       float d = std::fabs(eng::SdCircle(x, y, c, r));
                       float a = 1 - Smooth(0, band, d);
                       return color.WithAlphaF(color.a / 255.0f * a * a);
                   });
    }
    pc.FillSdf([&](float x, float y) { return std::fabs(eng::SdCircle(x, y, c, r)) - w * 0.5f; },
               [&](float, float y) { return Mix(theme::kGoldLight, theme::kGoldDark, y / S); });
    return MakeSprite(pc, kArtScale, 0, "ring");
}

// Pip centres of a face, relative to the die's centre; the neutral face (0) has none.
int DiePips(int face, float half, Vec2 out[6]) {
    // The table holds column and row numbers from 0 to 2, and P turns them into offsets, so outer
    // pips sit 0.55 * half from the centre. Face 2 has one at the top left and one at the bottom
    // right. A face of -1 is clamped to 0 and writes nothing; out must have room for six.
    static const float P[3] = {-0.5f, 0, 0.5f};
    static const int layout[7][6][2] = {{},
                                        {{1, 1}},
                                        {{0, 0}, {2, 2}},
                                        {{0, 0}, {1, 1}, {2, 2}},
                                        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
                                        {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
                                        {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}}};
    face = std::clamp(face, 0, 6);
    for (int i = 0; i < face; ++i)
        out[i] = {P[layout[face][i][0]] * half * 1.1f, P[layout[face][i][1]] * half * 1.1f};
    return face;
}

// face: 1..6 pips, -1 the bare cube.
void DrawDie(PixelCanvas& pc, int face, float angleDeg, float sx, float sy) {
    const float S = float(pc.Width());
    Vec2 c{S * 0.5f, S * 0.5f};
    float a = eng::DegToRad(angleDeg), ca = std::cos(a), sa = std::sin(a);
    float half = S * 0.40f, radius = S * 0.17f;
    // Maps a texel back into the frame of an upright, unsquashed cube: the turn is undone first,
    // then the squash is divided out. Shapes can then be tested against one plain box, but sx and
    // sy must not be zero.
    auto local = [&](float x, float y) {
        float dx = x - c.x, dy = y - c.y;
        float lx = (ca * dx + sa * dy) / sx, ly = (-sa * dx + ca * dy) / sy;
        return Vec2{lx, ly};
    };
    // Distances measured in the cube's own frame are too long by the squash, so they are scaled
    // back by the smaller factor. That is exact along the squashed axis and errs on the short side
    // elsewhere, which keeps the edges about a pixel soft.
    float k = std::min(sx, sy);
    Rect box{-half, -half, 2 * half, 2 * half};
    // the shadow turns with the cube, a little below it
    const float blur = S * 0.05f, drop = S * 0.045f;
    pc.FillSdf(
        [&](float x, float y) {
            // The drop is taken off y before the turn is undone, so the shadow falls straight down
            // the picture at any angle of the cube.
            Vec2 p = local(x, y - drop);
            return eng::SdRoundedRect(p.x, p.y, box, radius) * k - blur;
        },
        [&](float x, float y) {
            Vec2 p = local(x, y - drop);
            float d = std::max(0.0f, eng::SdRoundedRect(p.x, p.y, box, radius) * k);
            return Color(0, 0, 0, uint8_t(255 * 0.35f * (1 - Smooth(0, blur, d))));
        });
    Vec2 pips[6];
    const int pipCount = DiePips(face, half, pips);
    const float pr = S * (face == 1 ? 0.11f : 0.085f);
    const Color ink = face == 1 ? Color::Hex(0xDC2626) : kInk, edge = Color::Hex(0xB8C2CF);
    // one pass paints the cube: shaded face, a thin edge and the pips, each blended by coverage
    pc.FillSdf(
        [&](float x, float y) {
            Vec2 p = local(x, y);
            return eng::SdRoundedRect(p.x, p.y, box, radius) * k;
        },
        [&](float x, float y) {
            Vec2 p = local(x, y);
            Color col = Mix(kWhite, Color::Hex(0xDDE3EA), eng::Clamp01((p.y + half) / (2 * half)));
            float d = eng::SdRoundedRect(p.x, p.y, box, radius) * k;
            // Paints a border 1.2 texels to either side of the outline, of which mainly the inner
            // half shows, because the shape itself ends at the outline.
            col = Mix(col, edge, eng::Clamp01(0.5f - (std::fabs(d) - 1.2f)));
            if (face < 0) return col;
            float nearest = 1e9f;
            for (int i = 0; i < pipCount; ++i)
                nearest = std::min(nearest, std::hypot(p.x - pips[i].x, p.y - pips[i].y));
            return Mix(col, ink, eng::Clamp01(0.5f - (nearest - pr) * k));
        });
}

// scale sets both the canvas size and the sprite's texels per unit, so dice drawn at different
// scales appear at the same size on the board.
eng::SpriteRef BuildDie(int face, float angle = 0, float sx = 1, float sy = 1, float scale = kArtScale) {
    float S = BoardArt::kDieSize * scale;
    PixelCanvas pc{int(S), int(S)};
    DrawDie(pc, face, angle, sx, sy);
    return MakeSprite(pc, scale, 0, "die");
}

// The upright faces share one cube: draw it once, then paint each face's marks on a copy.
void BuildDieFaces(std::array<eng::SpriteRef, 6>& faces, eng::SpriteRef& neutral) {
    const float S = BoardArt::kDieSize * kArtScale;
    PixelCanvas pc{int(S), int(S)};
    DrawDie(pc, -1, 0, 1, 1);
    eng::TexturePtr body = pc.ToTexture();
    const Vec2 c{S * 0.5f, S * 0.5f};
    const float half = S * 0.40f;
    // face 0 is the neutral face shown before a roll: one dark pip, smaller than the red one of
    // a rolled one, so it reads as a die without claiming a value
    for (int face = 0; face <= 6; ++face) {
        // Every face gets its own copy of the cube's pixels, because the pips are painted straight
        // into the texture.
        auto tex = std::make_shared<eng::Texture>(body->Width(), body->Height(), body->Pixels());
        Vec2 pips[6] = {{0, 0}};
        // DiePips gives no pips for face 0, so the neutral face skips it and uses the first entry
        // of the array, which was initialised to the centre.
        int n = face == 0 ? 1 : DiePips(face, half, pips);
        const float pr = S * (face == 1 ? 0.11f : 0.085f);
        const Color ink = face == 1 ? Color::Hex(0xDC2626) : kInk;
        for (int i = 0; i < n; ++i) {
            Vec2 q{c.x + pips[i].x, c.y + pips[i].y};
            Paint(
                *tex, {q.x - pr - 1, q.y - pr - 1, 2 * pr + 2, 2 * pr + 2},
                [&](float x, float y) { return eng::SdCircle(x, y, q, pr); }, ink);
        }
        if (face == 0)
            neutral = MakeSprite(tex, kArtScale, 0, "die");
        else
            faces[face - 1] = MakeSprite(tex, kArtScale, 0, "die");
    }
}

eng::SpriteRef BuildBadge(int rank) {
    static const Color medal[4] = {Color::Hex(0xFBBF24), Color::Hex(0xCBD5E1), Color::Hex(0xD97706),
                                   Color::Hex(0x60A5FA)};
    float S = BoardArt::kBadgeSize * kArtScale;
    PixelCanvas pc{int(S), int(S)};
    // The mask keeps the index inside the table. Rank counts from 0, and the numeral drawn further
    // down is rank + 1, so rank 0 shows a 1 on the first medal colour.
    Color m = medal[rank & 3];
    Vec2 c{S * 0.5f, S * 0.44f};
    float r = S * 0.36f;
    // ribbon tails
    Color ribbon = Color::Hex(0xB91C1C);
    pc.FillPolygon({{c.x - r * 0.75f, c.y},
                    {c.x - r * 0.15f, c.y},
                    {c.x - r * 0.3f, S * 0.98f},
                    {c.x - r * 0.55f, S * 0.88f},
                    {c.x - r * 0.85f, S * 0.96f}},
                   ribbon);
    pc.FillPolygon({{c.x + r * 0.15f, c.y},
                    {c.x + r * 0.75f, c.y},
                    {c.x + r * 0.85f, S * 0.96f},
                    {c.x + r * 0.55f, S * 0.88f},
                    {c.x + r * 0.3f, S * 0.98f}},
                   Darker(ribbon, 0.15f));
    // The ribbons start at the height of the medal's centre, so shadow and disc have to come after
    // them to cover their upper ends.
    SoftCircleShadow(pc, {c.x, c.y + 4}, r, 8, 0.35f);
    pc.FillSdf(
        [&](float x, float y) { return eng::SdCircle(x, y, c, r); },
        [&](float, float y) { return Mix(Lighter(m, 0.35f), Darker(m, 0.2f), (y - c.y + r) / (2 * r)); });
    pc.StrokeCircle(c, r * 0.82f, 3, Lighter(m, 0.5f));
    Rect box{c.x - r * 0.55f, c.y - r * 0.6f, r * 1.1f, r * 1.2f};
    Stroke(pc, Digit(rank + 1), {box.x + 2, box.y + 3, box.w, box.h}, S * 0.075f, Color(0, 0, 0, 70));
    Stroke(pc, Digit(rank + 1), box, S * 0.075f, kWhite);
    return MakeSprite(pc, kArtScale, 0, "badge");
}

eng::SpriteRef BuildAvatar(int colour) {
    const Color col = theme::kPawnColors[colour];
    float S = BoardArt::kAvatarSize * kArtScale;
    PixelCanvas pc{int(S), int(S)};
    Vec2 c{S * 0.5f, S * 0.5f};
    float r = S * 0.47f;
    pc.FillSdf([&](float x, float y) { return eng::SdCircle(x, y, c, r); },
               [&](float, float y) { return Mix(Lighter(col, 0.25f), Darker(col, 0.08f), y / S); });
    Color skin(255, 255, 255, 225);
    pc.FillCircle({c.x, S * 0.40f}, S * 0.16f, skin);
    pc.FillSdf(
        [&](float x, float y) {
            float dx = (x - c.x) / (S * 0.30f), dy = (y - S * 0.86f) / (S * 0.26f);
            float shoulders = (std::sqrt(dx * dx + dy * dy) - 1) * S * 0.26f;
            // The larger of two distances is the intersection of the shapes, so the shoulders are
            // cut off 3 texels inside the disc and the white ring drawn last hides the cut.
            return std::max(shoulders, eng::SdCircle(x, y, c, r - 3));
        },
        skin);
    pc.StrokeCircle(c, r, 5, kWhite);
    return MakeSprite(pc, kArtScale, 0, "avatar");
}

eng::SpriteRef BuildArrow() {
    float W = 40 * kArtScale, H = 44 * kArtScale;
    PixelCanvas pc{int(W), int(H)};
    std::vector<Vec2> shape{{W * 0.34f, 4},         {W * 0.66f, 4},    {W * 0.66f, H * 0.45f},
                            {W * 0.94f, H * 0.45f}, {W * 0.5f, H - 4}, {W * 0.06f, H * 0.45f},
                            {W * 0.34f, H * 0.45f}};
    std::vector<Vec2> shadow;
    // The tip of the arrow ends 4 texels above the bottom edge, which is exactly the room this
    // shifted copy needs.
    for (Vec2 p : shape) shadow.push_back({p.x, p.y + 4});
    pc.FillPolygon(shadow, Color(0, 0, 0, 70));
    pc.FillSdf([&](float x, float y) { return eng::SdPolygon(x, y, shape); },
               [&](float, float y) { return Mix(theme::kGoldLight, theme::kGoldDark, y / H); });
    pc.FillSdf([&](float x, float y) { return std::fabs(eng::SdPolygon(x, y, shape)) - 1.5f; },
               theme::kGoldEdge);
    return MakeSprite(pc, kArtScale, 0, "arrow");
}

eng::SpriteRef BuildStarBurst() {
    float S = 120 * kArtScale;
    PixelCanvas pc{int(S), int(S)};
    Vec2 c{S * 0.5f, S * 0.5f};
    pc.FillSdf([&](float x, float y) { return eng::SdCircle(x, y, c, S * 0.48f); },
               [&](float x, float y) {
                   float ang = std::atan2(y - c.y, x - c.x);
                   // Twelve soft rays, as the cosine completes twelve cycles in one turn. Being a
                   // whole number, it also leaves no seam where atan2 jumps from pi to -pi. The
                   // factor 1 - r fades the rays out towards the rim.
                   float ray = 0.5f + 0.5f * std::cos(ang * 12);
                   float r = std::hypot(x - c.x, y - c.y) / (S * 0.48f);
                   float a = ray * (1 - r) * 0.9f;
                   return Color(255, 214, 90, uint8_t(255 * eng::Clamp01(a)));
               });
    pc.FillStar(c, S * 0.3f, S * 0.13f, 5, 0, theme::kGoldLight);
    pc.FillStar(c, S * 0.2f, S * 0.09f, 5, 0, Lighter(theme::kGoldLight, 0.5f));
    for (int i = 0; i < 6; ++i) {
        float a = eng::DegToRad(30.0f + 60.0f * i);
        pc.FillStar({c.x + std::cos(a) * S * 0.38f, c.y + std::sin(a) * S * 0.38f}, S * 0.05f, S * 0.02f, 4,
                    0, kWhite);
    }
    return MakeSprite(pc, kArtScale, 0, "starBurst");
}

eng::SpriteRef BuildSunburst() {
    int S = 280;  // a soft glow: half resolution is plenty
    PixelCanvas pc(S, S);
    Vec2 c{S * 0.5f, S * 0.5f};
    pc.FillSdf([&](float x, float y) { return eng::SdCircle(x, y, c, S * 0.5f); },
               [&](float x, float y) {
                   float ang = std::atan2(y - c.y, x - c.x);
                   // A hard threshold on nine cycles gives nine beams with sharp sides. The cosine
                   // is above 0.2 for about 44 % of a cycle, so a beam is some 17 degrees wide
                   // within its 40.
                   float ray = std::cos(ang * 9) > 0.2f ? 1.0f : 0.0f;
                   float r = std::hypot(x - c.x, y - c.y) / (S * 0.5f);
                   return Color(255, 220, 120, uint8_t(80 * ray * (1 - r)));
               });
    // At half a texel per unit the 280 texels cover 560 units.
    return MakeSprite(pc, 0.5f, 0, "sunburst");
}

eng::SpriteRef BuildPlayerLeft(float cs) {
    float yard = 6 * cs;
    PixelCanvas pc{int(yard), int(yard)};
    pc.FillRoundedRect({3, 3, yard - 6, yard - 6}, 18, Color(17, 24, 39, 170));
    Vec2 c{yard * 0.5f, yard * 0.5f};
    // The points run from 0.3 to 0.7 of a 120 box, so the cross reaches 24 texels from the centre
    // before its stroke width. Both bars go into one call, which keeps the translucent white even
    // where they cross.
    Stroke(pc, {{{0.3f, 0.3f}, {0.7f, 0.7f}}, {{0.7f, 0.3f}, {0.3f, 0.7f}}}, {c.x - 60, c.y - 60, 120, 120},
           16, Color(255, 255, 255, 220));
    return MakeSprite(pc, 1, 0, "playerLeft");
}

eng::SpriteRef BuildTrophy() {
    float S = 160 * kArtScale;
    PixelCanvas pc{int(S), int(S)};
    auto gold = [&](float, float y) { return Mix(theme::kGoldLight, theme::kGoldDark, y / S); };
    Vec2 c{S * 0.5f, S * 0.36f};
    // handles
    pc.StrokeCircle({c.x - S * 0.27f, c.y - S * 0.02f}, S * 0.12f, S * 0.045f, theme::kGoldDark);
    pc.StrokeCircle({c.x + S * 0.27f, c.y - S * 0.02f}, S * 0.12f, S * 0.045f, theme::kGoldDark);
    // bowl
    pc.FillSdf(
        [&](float x, float y) {
            // The bowl is a circle centred at 0.26 * S with a radius of 0.3 * S, cut flat at 0.12
            // * S: above that line the second distance is positive and wins the max. What remains
            // reaches down to 0.56 * S, and the stem starts slightly higher, at 0.54 * S, so no
            // gap opens between them.
            float bowl = eng::SdCircle(x, y, {c.x, c.y - S * 0.1f}, S * 0.3f);
            return std::max(bowl, (S * 0.12f) - y);
        },
        gold);
    // the lip across the cup's mouth, so the flat top reads as a rim
    pc.FillRoundedRect({c.x - S * 0.31f, S * 0.09f, S * 0.62f, S * 0.07f}, S * 0.035f, theme::kGoldLight);
    pc.FillRoundedRect({c.x - S * 0.05f, c.y + S * 0.18f, S * 0.1f, S * 0.2f}, 4, theme::kGoldDark);
    pc.FillRoundedRect({c.x - S * 0.22f, c.y + S * 0.36f, S * 0.44f, S * 0.1f}, 8, gold(0, S * 0.8f));
    pc.FillRoundedRect({c.x - S * 0.16f, c.y + S * 0.46f, S * 0.32f, S * 0.08f}, 6, theme::kGoldEdge);
    pc.FillStar({c.x, c.y + S * 0.0f}, S * 0.09f, S * 0.04f, 5, 0, Lighter(theme::kGoldLight, 0.6f));
    return MakeSprite(pc, kArtScale, 0, "trophy");
}

// ---- UI pieces ----

eng::SpriteRef BuildCountPill() {
    // H is 160 texels and the border 80 on each side, so the 24 texels added to the width are the
    // middle part between the two round ends.
    float H = 80 * kArtScale, W = H + 24;
    PixelCanvas pc{int(W), int(H)};
    pc.FillRoundedRect({0, 0, W, H}, H * 0.5f, Color::Hex(0xE5E7EB));
    pc.FillRoundedRect({3, 3, W - 6, H - 6}, H * 0.5f - 3, Color::Hex(0xF3F4F6));
    return MakeSprite(pc, kArtScale, H * 0.5f, "countPill");
}

}  // namespace

// The function-local static is built on the first call, which therefore pays for all the drawing;
// the language guarantees a single construction even when threads call at once. The references in
// it stay valid until the program exits.
const BoardArt& BoardArt::Get() {
    static const BoardArt art;
    return art;
}

BoardArt::BoardArt() {
    const float cs = kBoardSize / BoardLayout::kGridSize;
    boardPieces = BuildBoardPieces();
    for (int c = 0; c < 4; ++c) quarter[c] = BuildQuarter(c, cs);
    // grid columns 0..7.5 and rows 6..15, in board units with the origin at the centre
    eng::Vec2 lo = BoardLayout::GridToBoard({0, 6}, kBoardSize);
    quarterRect = {lo.x, lo.y, std::ceil(7.5f * cs), std::ceil(9 * cs)};
    eng::SpriteRef glow = BuildYardGlow(cs);
    // The glow has no colour of its own per yard, so the four entries share one sprite.
    for (int c = 0; c < 4; ++c) yardGlow[c] = glow;
    float glowSize = float(glow->texture->Width());
    eng::Vec2 yardCentre = BoardLayout::GridToBoard(BoardLayout::YardCentre(PathType::topLeft), kBoardSize);
    // Placed around the top-left yard and sized from the texture, so it keeps one texel per unit
    // and extends past the yard by the glow's padding.
    yardGlowRect = {yardCentre.x - glowSize * 0.5f, yardCentre.y - glowSize * 0.5f, glowSize, glowSize};
    for (int c = 0; c < 4; ++c) pawn[c] = BuildPawn(c);
    pawnRing = BuildRing(kPawnSize * 1.5f, kPawnSize * 0.56f, 3.5f, Color(255, 210, 80, 255), true);
    pawnStar = BuildStarBurst();
    BuildDieFaces(diceFace, diceNeutral);
    // tumbling frames: the cube turns and squashes through a few faces; each shows for one
    // displayed frame, so they are drawn at canvas resolution
    const int faces[kRollingFrames] = {3, 5, 2, 6, 4, 1};
    const float angles[kRollingFrames] = {18, 41, 63, -24, -47, 9};
    const float squash[kRollingFrames] = {0.92f, 0.82f, 0.9f, 0.86f, 0.8f, 0.95f};
    // Odd frames are squashed across and even ones along the height, so the cube seems to tumble:
    // frame 1 has sx = 0.82 and sy = 1, frame 2 has sx = 1 and sy = 0.9.
    for (int i = 0; i < kRollingFrames; ++i)
        diceRolling.push_back(
            BuildDie(faces[i], angles[i], i % 2 ? squash[i] : 1.0f, i % 2 ? 1.0f : squash[i], 1.0f));
    for (int r = 0; r < 4; ++r) rankBadge[r] = BuildBadge(r);
    for (int c = 0; c < 4; ++c) avatar[c] = BuildAvatar(c);
    // The stroke is 7 wide around a radius 5 beyond the avatar's, so it runs from 1.5 to 8.5 units
    // outside the avatar, within the 10 units of margin.
    turnRing = BuildRing(kAvatarSize + 20, kAvatarSize * 0.5f + 5, 7, theme::kGoldLight, false);
    glowRing = BuildRing(kAvatarSize + 44, kAvatarSize * 0.5f + 6, 3, Color(255, 214, 90, 220), true);
    arrow = BuildArrow();
    // Shares the sprite built for pawnStar, so this has to come after that assignment, or it would
    // copy an empty reference.
    starBurst = pawnStar;
    sunburst = BuildSunburst();
    playerLeft = BuildPlayerLeft(cs);
    trophy = BuildTrophy();

    countPill = BuildCountPill();
}

}  // namespace qirova
