/*
 * Draws textured and coloured triangles into a 32-bit ARGB surface on the CPU, working in
 * premultiplied colour. SetTarget has to supply a surface before anything shows; BeginFrame then
 * lifts the clip and clears. DrawTriangles checks the indices, gets a converted copy of the
 * texture from Prepare and offers neighbouring triangles to DrawRectPair, which has fast rectangle
 * paths; what it refuses goes to the scanline filler in Triangle. Large resampled pictures are
 * kept by Bake and repeated with BlitBaked. The drawing paths share the target pointer, stride and
 * clip box, and the row buffers are scratch space.
 */
#include "platform/sdl/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::sdl {

namespace {

// Division by 255 with rounding, exact for products of two bytes.
inline uint32_t Div255(uint32_t v) {
    // Adding 128 rounds to nearest, and the v >> 8 term turns a division by 256 into one by 255.
    // For 255 * 255 = 65025: 65153 + 254 = 65407, and 65407 >> 8 = 255.
    v += 128;
    return (v + (v >> 8)) >> 8;
}
// The same on two 16-bit lanes (bits 0-15 and 16-31) at once.
inline uint32_t Div255Lanes(uint32_t lanes) {
    lanes += 0x00800080u;
    return ((lanes + ((lanes >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}
// All four channels times f / 255.
inline uint32_t Scale(uint32_t p, uint32_t f) {
    // Red and blue already sit in separate lanes; alpha and green are shifted down to the same
    // spacing and back up afterwards. f has to stay within 0..255 or the lanes overflow.
    return Div255Lanes((p & 0x00FF00FFu) * f) | Div255Lanes(((p >> 8) & 0x00FF00FFu) * f) << 8;
}
// Premultiplied source over destination: SDL_BLENDMODE_BLEND in premultiplied form.
inline uint32_t Over(uint32_t p, uint32_t d) {
    uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return d;  // premultiplied: no colour either
    // The sum cannot carry between channels, because a premultiplied channel is at most a and the
    // scaled destination at most 255 - a. Half red 0x80800000 over white: white scaled by 127 is
    // 0x7F7F7F7F, giving 0xFFFF7F7F.
    return p + Scale(d, 255 - a);
}
// a + (b - a) * f / 256 on all four channels, f in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    // The weights add up to 256, so a lane peaks at 255 * 256 = 65280 and fits in 16 bits. f = 0
    // gives a and f = 256 gives b exactly; in between the result is truncated.
    uint32_t g = 256 - f;
    uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}
inline uint32_t Premultiply(eng::Color c) {
    uint32_t a = c.a;
    return a << 24 | Div255(c.r * a) << 16 | Div255(c.g * a) << 8 | Div255(c.b * a);
}
inline uint32_t Premultiply(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return a << 24 | Div255(r * a) << 16 | Div255(g * a) << 8 | Div255(b * a);
}

// A vertex colour applied to premultiplied texels.
struct Tint {
    // The colour is kept premultiplied too, so that multiplying it with a premultiplied texel
    // channel by channel gives a premultiplied result. White is flagged so that Apply can skip the
    // work.
    explicit Tint(eng::Color c)
        : premultiplied(Premultiply(c)),
          a(c.a),
          r(Div255(c.r * c.a)),
          g(Div255(c.g * c.a)),
          b(Div255(c.b * c.a)),
          identity(c == eng::Color::White()) {}
    uint32_t Apply(uint32_t p) const {
        if (identity) return p;
        return Div255((p >> 24) * a) << 24 | Div255(((p >> 16) & 255) * r) << 16 |
               Div255(((p >> 8) & 255) * g) << 8 | Div255((p & 255) * b);
    }
    uint32_t premultiplied;
    uint32_t a, r, g, b;
    bool identity;
};

inline float ClampF(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Texel lookup with bilinear filtering; s and t are texel coordinates of the sample centre.
inline uint32_t Sample(const SoftwareRenderer::TextureData& t, float s, float u) {
    s = ClampF(s, -1.0f, float(t.width));
    u = ClampF(u, -1.0f, float(t.height));
    float fs = std::floor(s), fu = std::floor(u);
    int i0 = int(fs), j0 = int(fu);
    // The fraction becomes a weight from 0 to 256: s = 2.25 gives column 2 with weight 64. A
    // fraction such as 0.999 rounds up to 256, which Lerp takes as wholly the next texel.
    uint32_t ws = uint32_t((s - fs) * 256.0f + 0.5f), wu = uint32_t((u - fu) * 256.0f + 0.5f);
    int i1 = std::min(i0 + 1, t.width - 1), j1 = std::min(j0 + 1, t.height - 1);
    i0 = std::max(i0, 0);
    j0 = std::max(j0, 0);
    const uint32_t* r0 = &t.premultiplied[size_t(j0) * size_t(t.width)];
    const uint32_t* r1 = &t.premultiplied[size_t(j1) * size_t(t.width)];
    return Lerp(Lerp(r0[i0], r0[i1], ws), Lerp(r1[i0], r1[i1], ws), wu);
}

// Blends colours that are not yet premultiplied, rounding each channel: 0 to 255 at t = 0.5 gives
// 128. GradientRect premultiplies the result afterwards.
eng::Color LerpStraight(eng::Color a, eng::Color b, float t) {
    t = ClampF(t, 0.0f, 1.0f);
    auto l = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(float(x) + (float(y) - float(x)) * t)); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

bool SameAttributes(const eng::Vertex& a, const eng::Vertex& b) {
    return a.color == b.color && a.uv == b.uv;
}

// Far enough outside any canvas to be safe for int conversion, far inside float precision.
constexpr float kCoordLimit = 1.0e6f;
// Pictures covering at least this many target pixels are resampled once and kept.
constexpr int64_t kBakeMinPixels = 4096;
constexpr size_t kBakeSlots = 96;

}  // namespace

SoftwareRenderer::SoftwareRenderer(LogSink log_) : log(OrStderr(std::move(log_))) {}

SoftwareRenderer::~SoftwareRenderer() {
    // Entries hold pointers to textures, so a texture must go through ForgetTexture before it is
    // destroyed. Clearing owner here keeps surviving textures from pointing at a renderer that no
    // longer exists.
    for (auto& [handle, data] : textures) {
        if (data.texture && data.texture->owner == this) {
            data.texture->owner = nullptr;
            data.texture->rendererHandle = 0;
        }
    }
}

void SoftwareRenderer::SetTarget(SDL_Surface* surface, float scale_) {
    // The raw pixel pointer is kept across draws, so the surface has to outlive its use as target.
    // Another format, or a surface that needs locking, leaves the renderer without a target and
    // draws then change no pixels; a null surface does the same without a log line.
    if (surface && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface)) {
        pixels = static_cast<uint32_t*>(surface->pixels);
        width = surface->w;
        height = surface->h;
        stride = surface->pitch / 4;
    } else {
        if (surface) log("SoftwareRenderer: the target must be an unlocked ARGB8888 surface");
        pixels = nullptr;
        width = height = stride = 0;
    }
    scale = scale_ > 0 ? scale_ : 1.0f;
    // Comes last because the unrestricted clip is taken from the new width and height.
    SetClip(std::nullopt);
}

void SoftwareRenderer::BeginFrame(eng::Color clear) {
    // The clip is dropped first, so one left over from the last frame is not carried into this
    // one. The clear overwrites pixels instead of blending, even for a translucent colour.
    clip.reset();
    clipEmpty = false;
    clipX0 = clipY0 = 0;
    clipX1 = width;
    clipY1 = height;
    if (!pixels) return;
    uint32_t p = Premultiply(clear);
    for (int y = 0; y < height; ++y) std::fill_n(pixels + size_t(y) * size_t(stride), width, p);
}

void SoftwareRenderer::SetClip(const std::optional<eng::Rect>& wanted) {
    clip = wanted;
    clipEmpty = false;
    clipX0 = clipY0 = 0;
    clipX1 = width;
    clipY1 = height;
    if (!wanted) return;
    const eng::Rect& r = *wanted;
    // The size test is negated so that NaN also lands here. Such a rectangle hides everything;
    // only an absent one means no clipping.
    if (!(r.w > 0 && r.h > 0) || !std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) ||
        !std::isfinite(r.h)) {
        clipEmpty = true;
        return;
    }
    // Whole canvas units, as SDL clips, then to pixels.
    auto px = [this](float v, float lo, float hi) { return int(ClampF(std::round(v * scale), lo, hi)); };
    // The box grows outwards to whole units before scaling: x = 10.4 and w = 5 give 10 to 16, and
    // at scale 1.5 pixels 15 to 24, the end exclusive.
    float x0 = std::floor(r.x), y0 = std::floor(r.y), x1 = std::ceil(r.x + r.w), y1 = std::ceil(r.y + r.h);
    clipX0 = px(x0, 0, float(width));
    clipY0 = px(y0, 0, float(height));
    clipX1 = px(x1, 0, float(width));
    clipY1 = px(y1, 0, float(height));
    if (clipX1 <= clipX0 || clipY1 <= clipY0) clipEmpty = true;
}

// Returns the texture's premultiplied copy, made on first use and again when its version changes.
// Null means that size and pixel data do not fit together, and the draw is dropped.
SoftwareRenderer::TextureData* SoftwareRenderer::Prepare(eng::Texture& texture) {
    TextureData* data = nullptr;
    if (texture.owner == this) {
        auto it = textures.find(texture.rendererHandle);
        // A known handle is not enough: the entry must point back to this very object, otherwise a
        // new entry and handle are made below.
        if (it != textures.end() && it->second.texture == &texture) data = &it->second;
    } else if (texture.owner) {
        texture.owner->ForgetTexture(texture);
        texture.owner = nullptr;
    }
    if (!data) {
        while (nextHandle == 0 || textures.count(nextHandle)) ++nextHandle;
        // Zero is skipped because Bake takes it to mean no handle, and handles still in use are
        // passed over once the counter wraps.
        uint32_t handle = nextHandle++;
        data = &textures[handle];
        data->texture = &texture;
        texture.rendererHandle = handle;
        texture.owner = this;
    }
    if (data->version != texture.version || data->premultiplied.empty()) {
        int w = texture.Width(), h = texture.Height();
        const std::vector<uint8_t>& rgba = texture.Pixels();
        if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) return nullptr;
        data->width = w;
        data->height = h;
        data->premultiplied.resize(size_t(w) * size_t(h));
        // Both flags pick cheaper loops later: opaque allows plain copying, white means only a
        // texel's alpha matters. Fully transparent texels do not spoil white, as premultiplying
        // turns them to zero whatever their colour.
        bool opaque = true, white = true;
        const uint8_t* p = rgba.data();
        for (uint32_t& out : data->premultiplied) {
            out = Premultiply(p[0], p[1], p[2], p[3]);
            opaque = opaque && p[3] == 255;
            white = white && (p[3] == 0 || (p[0] == 255 && p[1] == 255 && p[2] == 255));
            p += 4;
        }
        data->opaque = opaque;
        data->white = white;
        data->version = texture.version;
        ++stats.conversions;
    }
    return data;
}

void SoftwareRenderer::ForgetTexture(eng::Texture& texture) {
    if (texture.owner != this) return;
    auto it = textures.find(texture.rendererHandle);
    if (it != textures.end() && it->second.texture == &texture) textures.erase(it);
    // Must run before the handle is cleared below, as the baked copies are found by it. Left
    // behind, they could match a later texture once the handle is reused.
    std::erase_if(baked, [&](const Baked& b) { return b.handle == texture.rendererHandle; });
    texture.owner = nullptr;
    texture.rendererHandle = 0;
}

void SoftwareRenderer::DrawTriangles(eng::Texture* texture, const eng::Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) {
    if (!vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    indexCount -= indexCount % 3;
    // All indices are checked before anything is drawn, so a bad one drops the whole call instead
    // of leaving it half done. The flag keeps a repeated mistake from filling the log.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            if (!loggedBadInput) log("SoftwareRenderer: triangle index out of range, draw skipped");
            loggedBadInput = true;
            return;
        }
    }
    stats.triangles += uint64_t(indexCount / 3);
    // The drawing helpers write through pixels without testing it and rely on this exit. It also
    // avoids converting textures that could not show.
    if (!pixels || clipEmpty) return;
    const TextureData* data = nullptr;
    if (texture) {
        data = Prepare(*texture);
        if (!data) return;
    }
    for (int t = 0; t < indexCount; t += 3) {
        // Tries this triangle with the next one. On success the extra step here and the loop's own
        // skip both; on failure only this triangle is drawn, so a pair starting one later is still
        // found.
        if (t + 6 <= indexCount && DrawRectPair(vertices, indices + t, data)) {
            t += 3;
            continue;
        }
        Triangle(vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]], data);
    }
}

// The half-open rule gives adjoining shapes neither gap nor overlap: 2.3 to 5.5 covers pixels 2, 3
// and 4, and a shape starting at 5.5 begins with pixel 5. lo and hi limit the result, and false
// means no pixel is left.
bool SoftwareRenderer::PixelRange(float f0, float f1, int lo, int hi, int& p0, int& p1) const {
    // Pixels whose centres lie in [f0, f1), as triangles cover them.
    p0 = int(ClampF(std::ceil(f0 - 0.5f), float(lo), float(hi)));
    p1 = int(ClampF(std::ceil(f1 - 0.5f), float(lo), float(hi)));
    return p0 < p1;
}

// True means the pair is dealt with, even if nothing was visible; false has drawn nothing and
// leaves the triangles to the caller. Vertices are matched by position, so quads with separate
// vertices per triangle qualify too.
bool SoftwareRenderer::DrawRectPair(const eng::Vertex* v, const int* idx, const TextureData* texture) {
    // Two triangles that together are an axis-aligned rectangle split along a diagonal.
    const eng::Vertex* corners[4];
    // For indices 0 1 2 0 2 3 with four distinct corners this ends as 3, 1, 3, 2: corners 0 and 2
    // belong to both triangles and form the diagonal.
    int seen[4] = {0, 0, 0, 0};  // bit 1: first triangle, bit 2: second
    int count = 0;
    for (int i = 0; i < 6; ++i) {
        const eng::Vertex& p = v[idx[i]];
        int k = 0;
        while (k < count && !(corners[k]->position == p.position)) ++k;
        if (k == count) {
            if (count == 4) return false;
            corners[count++] = &p;
        } else if (!SameAttributes(*corners[k], p)) {
            return false;
        }
        int bit = i < 3 ? 1 : 2;
        if (seen[k] & bit) return false;  // a degenerate triangle
        seen[k] |= bit;
    }
    if (count != 4) return false;
    // Four different corners with exactly two x and two y values must form an axis-aligned
    // rectangle. Comparison is exact and in canvas units, before scaling can round.
    float xs[2] = {corners[0]->position.x, 0}, ys[2] = {corners[0]->position.y, 0};
    int nx = 1, ny = 1;
    for (int k = 1; k < 4; ++k) {
        float x = corners[k]->position.x, y = corners[k]->position.y;
        if (x != xs[0]) {
            if (nx == 2 && x != xs[1]) return false;
            xs[1] = x;
            nx = 2;
        }
        if (y != ys[0]) {
            if (ny == 2 && y != ys[1]) return false;
            ys[1] = y;
            ny = 2;
        }
    }
    if (nx != 2 || ny != 2) return false;
    const eng::Vertex* shared[2] = {nullptr, nullptr};
    int sharedCount = 0;
    for (int k = 0; k < 4; ++k)
        if (seen[k] == 3 && sharedCount < 2) shared[sharedCount++] = corners[k];
    if (sharedCount != 2) return false;
    if (shared[0]->position.x == shared[1]->position.x || shared[0]->position.y == shared[1]->position.y)
        return false;  // they share a side, not the diagonal: the triangles overlap
    float x0 = std::min(xs[0], xs[1]), x1 = std::max(xs[0], xs[1]);
    float y0 = std::min(ys[0], ys[1]), y1 = std::max(ys[0], ys[1]);
    const eng::Vertex *tl = nullptr, *tr = nullptr, *bl = nullptr, *br = nullptr;
    for (const eng::Vertex* c : corners) {
        // Sorts corners by place, smaller y being the top, so vertex order and winding do not
        // matter.
        bool left = c->position.x == x0, top = c->position.y == y0;
        (top ? (left ? tl : tr) : (left ? bl : br)) = c;
    }
    if (!tl || !tr || !bl || !br) return false;
    x0 *= scale, x1 *= scale, y0 *= scale, y1 *= scale;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return true;
    bool uniform = tl->color == tr->color && tl->color == bl->color && tl->color == br->color;
    if (texture) {
        if (!uniform) return false;
        bool straight =
            tl->uv.x == bl->uv.x && tr->uv.x == br->uv.x && tl->uv.y == tr->uv.y && bl->uv.y == br->uv.y;
        int bx0, bx1, by0, by1;
        // Measured without the clip, because a baked copy holds the whole rectangle and is clipped
        // when it is blitted.
        bool whole = PixelRange(x0, x1, -(1 << 20), 1 << 20, bx0, bx1) &&
                     PixelRange(y0, y1, -(1 << 20), 1 << 20, by0, by1);
        int64_t area = whole ? int64_t(bx1 - bx0) * (by1 - by0) : 0;
        float texels = float(texture->width) * std::fabs(br->uv.x - tl->uv.x);
        bool oneToOne = straight && std::fabs(texels - (x1 - x0)) < 0.01f;
        // A picture at its own width is left out, as TexturedRect can copy it directly when the
        // height matches too. Of the rest, 100 x 100 = 10000 pixels qualifies and 60 x 60 = 3600
        // does not; the upper limit of twice the target's area bounds the size of a copy.
        if (whole && !oneToOne && area >= kBakeMinPixels && area <= int64_t(width) * height * 2) {
            const eng::Vec2 uv[4] = {tl->uv, tr->uv, bl->uv, br->uv};
            uint32_t handle = texture->texture ? texture->texture->rendererHandle : 0;
            // Null on the first sighting, which falls through to the direct path: TexturedRect if
            // straight, otherwise Triangle.
            if (const Baked* b = Bake(*texture, handle, bx0, by0, bx1 - bx0, by1 - by0, x0, y0, x1, y1, uv)) {
                ++stats.rects;
                BlitBaked(*b, bx0, by0, tl->color);
                return true;
            }
        }
        if (!straight) return false;
        ++stats.rects;
        TexturedRect(x0, y0, x1, y1, tl->uv.x, tl->uv.y, br->uv.x, br->uv.y, tl->color, *texture);
        return true;
    }
    if (uniform) {
        ++stats.rects;
        int px0, px1, py0, py1;
        if (PixelRange(x0, x1, clipX0, clipX1, px0, px1) && PixelRange(y0, y1, clipY0, clipY1, py0, py1))
            FillRect(px0, py0, px1, py1, Premultiply(tl->color));
        return true;
    }
    // Two equal corner pairs make a plain vertical or horizontal gradient; other colourings go to
    // Triangle.
    if (tl->color == tr->color && bl->color == br->color) {
        ++stats.rects;
        GradientRect(x0, y0, x1, y1, tl->color, bl->color, true);
        return true;
    }
    if (tl->color == bl->color && tr->color == br->color) {
        ++stats.rects;
        GradientRect(x0, y0, x1, y1, tl->color, tr->color, false);
        return true;
    }
    return false;
}

// Finds or makes a resampled copy of the whole rectangle, untinted and unclipped, so one copy
// serves different colours and clips. The result points into baked, whose slots later calls may
// recycle, so it has to be used at once.
const SoftwareRenderer::Baked* SoftwareRenderer::Bake(const TextureData& t, uint32_t handle, int px0, int py0,
                                                      int pw, int ph, float fx0, float fy0, float fx1,
                                                      float fy1, const eng::Vec2 uv[4]) {
    if (!handle || pw <= 0 || ph <= 0 || !t.texture) return nullptr;
    Baked* slot = nullptr;
    // Besides the uv corners, the key holds the position within a pixel in sixteenths: a left edge
    // at 10.25 with first pixel 10 gives 4. Moving by whole pixels keeps the key, so a sliding
    // picture can still match.
    float key[10] = {uv[0].x,
                     uv[0].y,
                     uv[1].x,
                     uv[1].y,
                     uv[2].x,
                     uv[2].y,
                     uv[3].x,
                     uv[3].y,
                     std::round((fx0 - float(px0)) * 16.0f),
                     std::round((fy0 - float(py0)) * 16.0f)};
    ++bakeClock;
    for (Baked& b : baked) {
        if (b.handle == handle && b.version == t.version && b.width == pw && b.height == ph &&
            std::equal(std::begin(key), std::end(key), std::begin(b.key))) {
            b.lastUse = bakeClock;
            if (!b.pixels.empty()) return &b;
            slot = &b;  // drawn once before: it stays, so keep a copy from now on
            break;
        }
    }
    const bool firstSight = !slot;
    if (firstSight) {
        if (baked.size() < kBakeSlots) {
            slot = &baked.emplace_back();
        } else {
            // With all slots taken, the one unused for the longest run of Bake calls is given up.
            slot = &*std::min_element(baked.begin(), baked.end(),
                                      [](const Baked& a, const Baked& b) { return a.lastUse < b.lastUse; });
        }
    }
    slot->handle = handle;
    slot->version = t.version;
    slot->width = pw;
    slot->height = ph;
    std::copy(std::begin(key), std::end(key), std::begin(slot->key));
    slot->lastUse = bakeClock;
    if (firstSight) {
        // the first draw goes the direct way: a picture seen once (a start-up frame, a passing
        // animation) is not worth a copy
        slot->pixels.clear();
        // Empty pixels mark the slot as seen once; the next matching call finds it and fills it.
        return nullptr;
    }
    // Starts fully transparent because the straight path blends into it, and Over on a zero
    // destination returns the source unchanged.
    slot->pixels.assign(size_t(pw) * size_t(ph), 0u);
    const float W = float(t.width), H = float(t.height);
    // texel coordinates (of pixel centres) vary bilinearly over the rectangle: tl, tr, bl, br
    auto texelAt = [&](float px, float py) {
        float fx = (px + 0.5f - fx0) / (fx1 - fx0), fy = (py + 0.5f - fy0) / (fy1 - fy0);
        eng::Vec2 left = uv[0] + (uv[2] - uv[0]) * fy, right = uv[1] + (uv[3] - uv[1]) * fy;
        eng::Vec2 p = left + (right - left) * fx;
        return eng::Vec2{p.x * W - 0.5f, p.y * H - 0.5f};
    };
    eng::Vec2 o = texelAt(float(px0), float(py0));
    eng::Vec2 dx = texelAt(float(px0 + 1), float(py0)) - o, dy = texelAt(float(px0), float(py0 + 1)) - o;
    auto unit = [](float v) { return std::fabs(v) < 1e-3f || std::fabs(std::fabs(v) - 1.0f) < 1e-3f; };
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < 1e-3f; };
    bool straight = uv[0].x == uv[2].x && uv[1].x == uv[3].x && uv[0].y == uv[1].y && uv[2].y == uv[3].y;
    if (straight) {
        // stretched: the two-pass filter of the direct path, drawn once into the copy
        uint32_t* savedPixels = pixels;
        int savedStride = stride, cx0 = clipX0, cy0 = clipY0, cx1 = clipX1, cy1 = clipY1;
        // TexturedRect is pointed at the copy by swapping the target fields. The base is moved
        // back so that pixel (px0, py0) falls on element 0: with px0 = 30, py0 = 20 and pw = 100
        // it moves by 2030, which that pixel's row and column add again.
        pixels = slot->pixels.data() - px0 - size_t(py0) * size_t(pw);
        stride = pw;
        clipX0 = px0, clipY0 = py0, clipX1 = px0 + pw, clipY1 = py0 + ph;
        TexturedRect(fx0, fy0, fx1, fy1, uv[0].x, uv[0].y, uv[3].x, uv[3].y, eng::Color::White(), t);
        // The swapped fields have to be restored before returning, or BlitBaked would write into
        // the copy instead of the target.
        pixels = savedPixels;
        stride = savedStride;
        clipX0 = cx0, clipY0 = cy0, clipX1 = cx1, clipY1 = cy1;
    } else if (unit(dx.x) && unit(dx.y) && unit(dy.x) && unit(dy.y) && whole(o.x) && whole(o.y)) {
        // a quarter turn at one texel per pixel: a plain copy in another order
        for (int j = 0; j < ph; ++j) {
            uint32_t* row = &slot->pixels[size_t(j) * size_t(pw)];
            for (int i = 0; i < pw; ++i) {
                // With o = (99, 0), dx = (0, 1) and dy = (-1, 0), pixel (i, j) reads texel (99 -
                // j, i): the picture turned by a quarter.
                int sx = int(std::lround(o.x + dx.x * float(i) + dy.x * float(j)));
                int sy = int(std::lround(o.y + dx.y * float(i) + dy.y * float(j)));
                sx = std::clamp(sx, 0, t.width - 1);
                sy = std::clamp(sy, 0, t.height - 1);
                row[i] = t.premultiplied[size_t(sy) * size_t(t.width) + size_t(sx)];
            }
        }
    } else {
        for (int j = 0; j < ph; ++j) {
            uint32_t* row = &slot->pixels[size_t(j) * size_t(pw)];
            for (int i = 0; i < pw; ++i) {
                eng::Vec2 st = texelAt(float(px0 + i), float(py0 + j));
                row[i] = Sample(t, st.x, st.y);
            }
        }
    }
    slot->opaque =
        std::all_of(slot->pixels.begin(), slot->pixels.end(), [](uint32_t p) { return (p >> 24) == 255; });
    return slot;
}

// px0 and py0 are the unclipped corner, so clipping also shifts the start in the copy: at px0 =
// -10 with the clip at 0, reading begins at column 10.
void SoftwareRenderer::BlitBaked(const Baked& b, int px0, int py0, eng::Color color) {
    const Tint tint(color);
    if (tint.a == 0) return;
    int x0 = std::max(px0, clipX0), x1 = std::min(px0 + b.width, clipX1);
    int y0 = std::max(py0, clipY0), y1 = std::min(py0 + b.height, clipY1);
    if (x0 >= x1 || y0 >= y1) return;
    int n = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* src = &b.pixels[size_t(y - py0) * size_t(b.width) + size_t(x0 - px0)];
        uint32_t* row = pixels + size_t(y) * size_t(stride) + x0;
        if (tint.identity && b.opaque)
            std::memcpy(row, src, size_t(n) * 4);
        else if (tint.identity)
            for (int i = 0; i < n; ++i) row[i] = Over(src[i], row[i]);
        else
            for (int i = 0; i < n; ++i) row[i] = Over(tint.Apply(src[i]), row[i]);
    }
}

// Takes a premultiplied colour and pixel bounds that are already clipped; nothing here checks them
// against the target.
void SoftwareRenderer::FillRect(int x0, int y0, int x1, int y1, uint32_t p) {
    if ((p >> 24) == 0) return;
    int n = x1 - x0;
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(stride) + x0;
        if ((p >> 24) == 255)
            std::fill_n(row, n, p);
        else
            for (int i = 0; i < n; ++i) row[i] = Over(p, row[i]);
    }
}

void SoftwareRenderer::GradientRect(float fx0, float fy0, float fx1, float fy1, eng::Color from,
                                    eng::Color to, bool vertical) {
    int px0, px1, py0, py1;
    if (!PixelRange(fx0, fx1, clipX0, clipX1, px0, px1) || !PixelRange(fy0, fy1, clipY0, clipY1, py0, py1))
        return;
    // Positions are measured from the unclipped edges, so a clip hides part of the gradient
    // without shifting it. A height of 4 starting at 0 gives t = 0.125, 0.375, 0.625 and 0.875.
    if (vertical) {
        for (int y = py0; y < py1; ++y)
            FillRect(px0, y, px1, y + 1,
                     Premultiply(LerpStraight(from, to, (float(y) + 0.5f - fy0) / (fy1 - fy0))));
        return;
    }
    int n = px1 - px0;
    // Across the width, each row looks the same, so the colours are worked out once and blended
    // into every row.
    rowColours.resize(size_t(n));
    for (int i = 0; i < n; ++i)
        rowColours[size_t(i)] =
            Premultiply(LerpStraight(from, to, (float(px0 + i) + 0.5f - fx0) / (fx1 - fx0)));
    for (int y = py0; y < py1; ++y) {
        uint32_t* row = pixels + size_t(y) * size_t(stride) + px0;
        for (int i = 0; i < n; ++i) row[i] = Over(rowColours[size_t(i)], row[i]);
    }
}

void SoftwareRenderer::TexturedRect(float fx0, float fy0, float fx1, float fy1, float u0, float v0, float u1,
                                    float v1, eng::Color color, const TextureData& t) {
    int px0, px1, py0, py1;
    if (!PixelRange(fx0, fx1, clipX0, clipX1, px0, px1) || !PixelRange(fy0, fy1, clipY0, clipY1, py0, py1))
        return;
    if (!std::isfinite(u0) || !std::isfinite(u1) || !std::isfinite(v0) || !std::isfinite(v1)) return;
    const Tint tint(color);
    if (tint.a == 0) return;
    // Texel coordinates of the first pixel's centre and the step per pixel.
    float ds = (u1 - u0) * float(t.width) / (fx1 - fx0);
    float dt = (v1 - v0) * float(t.height) / (fy1 - fy0);
    // The final -0.5 puts whole numbers on texel centres. A 64-texel picture over 128 pixels from
    // 0 has ds = 0.5 and s0 = 0.25 - 0.5 = -0.25.
    float s0 = u0 * float(t.width) + (float(px0) + 0.5f - fx0) * ds - 0.5f;
    float t0 = v0 * float(t.height) + (float(py0) + 0.5f - fy0) * dt - 0.5f;
    int n = px1 - px0;

    // At one texel per pixel (text at its raster size, pictures at their own size) a fraction of a
    // pixel in the position is dropped: the picture stays sharp instead of being filtered.
    bool exact = std::fabs(ds - 1.0f) < 1e-4f && std::fabs(dt - 1.0f) < 1e-4f && std::round(s0) >= 0 &&
                 std::round(s0) + float(n) <= float(t.width) && std::round(t0) >= 0 &&
                 std::round(t0) + float(py1 - py0) <= float(t.height);
    // The range tests above matter because this loop reads n texels per row with no clamping; a
    // one-to-one draw that reaches past the picture goes on to the filter.
    if (exact) {
        int sx = int(std::round(s0)), sy = int(std::round(t0));
        for (int y = py0; y < py1; ++y) {
            const uint32_t* src = &t.premultiplied[size_t(sy + y - py0) * size_t(t.width) + size_t(sx)];
            uint32_t* row = pixels + size_t(y) * size_t(stride) + px0;
            if (t.opaque && tint.identity)
                std::memcpy(row, src, size_t(n) * 4);
            else if (t.white)
                for (int i = 0; i < n; ++i) row[i] = Over(Scale(tint.premultiplied, src[i] >> 24), row[i]);
            else
                for (int i = 0; i < n; ++i) row[i] = Over(tint.Apply(src[i]), row[i]);
        }
        return;
    }
    // Bilinear in two passes: each row of the picture that is needed is first blended vertically
    // (once per distinct source row), then every pixel needs one horizontal blend. The column
    // lookups are the same on every row.
    columns.resize(size_t(n) * 2);
    weights.resize(size_t(n));
    int cmin = t.width, cmax = 0;
    for (int i = 0; i < n; ++i) {
        float s = ClampF(s0 + float(i) * ds, -1.0f, float(t.width));
        float fs = std::floor(s);
        int c0 = int(fs);
        // Sixteen bits wide because a weight can be 256, one more than a byte holds.
        weights[size_t(i)] = uint16_t((s - fs) * 256.0f + 0.5f);
        int a = std::max(c0, 0), b = std::min(c0 + 1, t.width - 1);
        columns[size_t(i) * 2] = a;
        columns[size_t(i) * 2 + 1] = b;
        cmin = std::min(cmin, a);
        cmax = std::max(cmax, b);
    }
    rowColours.resize(size_t(cmax - cmin + 1));
    uint32_t* mixed = rowColours.data() - cmin;  // indexed by texture column
    // r0 is never below -1, so -2 makes the first row compute its mix.
    int lastRow = -2;
    uint32_t lastWeight = 0;
    for (int y = py0; y < py1; ++y) {
        float v = ClampF(t0 + float(y - py0) * dt, -1.0f, float(t.height));
        float fv = std::floor(v);
        int r0 = int(fv);
        uint32_t wv = uint32_t((v - fv) * 256.0f + 0.5f);
        // Neighbouring rows with the same source row and weight, as in a strongly enlarged
        // picture, reuse the mixed row.
        if (r0 != lastRow || wv != lastWeight) {
            const uint32_t* row0 = &t.premultiplied[size_t(std::max(r0, 0)) * size_t(t.width)];
            const uint32_t* row1 = &t.premultiplied[size_t(std::min(r0 + 1, t.height - 1)) * size_t(t.width)];
            for (int c = cmin; c <= cmax; ++c) mixed[c] = Lerp(row0[c], row1[c], wv);
            // Tinting here costs one step per column and distinct row instead of one per pixel
            // drawn.
            if (!tint.identity)
                for (int c = cmin; c <= cmax; ++c)
                    mixed[c] = t.white ? Scale(tint.premultiplied, mixed[c] >> 24) : tint.Apply(mixed[c]);
            lastRow = r0;
            lastWeight = wv;
        }
        if (cmin == cmax) {  // one picture column, e.g. a gradient strip: a plain row
            FillRect(px0, y, px1, y + 1, mixed[cmin]);
            continue;
        }
        uint32_t* row = pixels + size_t(y) * size_t(stride) + px0;
        for (int i = 0; i < n; ++i) {
            uint32_t p =
                Lerp(mixed[columns[size_t(i) * 2]], mixed[columns[size_t(i) * 2 + 1]], weights[size_t(i)]);
            row[i] = Over(p, row[i]);
        }
    }
}

// General case: on each pixel row the three edges narrow a span from xs to xe, and colour and
// texel coordinates step along it.
void SoftwareRenderer::Triangle(const eng::Vertex& va, const eng::Vertex& vb, const eng::Vertex& vc,
                                const TextureData* texture) {
    const eng::Vertex* v[3] = {&va, &vb, &vc};
    float x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = v[i]->position.x * scale;
        y[i] = v[i]->position.y * scale;
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || std::fabs(x[i]) > kCoordLimit ||
            std::fabs(y[i]) > kCoordLimit)
            return;
    }
    // Twice the signed area. The test below is written so that NaN is rejected along with slivers,
    // and the swap moves vertices and coordinates together to make the sign positive.
    float area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (!(std::fabs(area) > 1e-6f)) return;
    if (area < 0) {
        std::swap(v[1], v[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        area = -area;
    }

    // Each edge in one canonical direction, so that two triangles sharing it compute the very
    // same crossing and every pixel centre on it belongs to exactly one of them.
    struct Edge {
        float x0, y0, dxdy;
        bool horizontal;
        bool insideLeft;  // interior at smaller x (or, horizontal, at larger y)
    } edges[3];
    for (int e = 0; e < 3; ++e) {
        int i = e, j = (e + 1) % 3, k = (e + 2) % 3;
        float ax = x[i], ay = y[i], bx = x[j], by = y[j];
        if (ay > by || (ay == by && ax > bx)) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        // Cross product with the third corner: for an edge from (0, 0) to (0, 10), a corner at
        // (-5, 5) gives 50, interior left, and one at (5, 5) gives -50, interior right.
        float side = (bx - ax) * (y[k] - ay) - (by - ay) * (x[k] - ax);
        Edge& E = edges[e];
        E.x0 = ax;
        E.y0 = ay;
        E.horizontal = ay == by;
        E.dxdy = E.horizontal ? 0.0f : (bx - ax) / (by - ay);
        E.insideLeft = side > 0;
    }

    int py0, py1;
    float ymin = std::min({y[0], y[1], y[2]}), ymax = std::max({y[0], y[1], y[2]});
    if (!PixelRange(ymin, ymax, clipY0, clipY1, py0, py1)) return;
    int bx0, bx1;
    float xmin = std::min({x[0], x[1], x[2]}), xmax = std::max({x[0], x[1], x[2]});
    if (!PixelRange(xmin, xmax, clipX0, clipX1, bx0, bx1)) return;

    // Attribute planes: value(px, py) = base + gx * px + gy * py at pixel centres.
    auto plane = [&](float f0, float f1, float f2, float& gx, float& gy, float& base) {
        // With corners (0, 0), (10, 0), (0, 10) and values 0, 255, 0, area is 100, gx = 255 * 10 /
        // 100 = 25.5 and gy = 0, so the first pixel centre gets 12.75.
        gx = ((f1 - f0) * (y[2] - y[0]) - (f2 - f0) * (y[1] - y[0])) / area;
        gy = ((f2 - f0) * (x[1] - x[0]) - (f1 - f0) * (x[2] - x[0])) / area;
        base = f0 - gx * x[0] - gy * y[0];
    };
    bool uniform = v[0]->color == v[1]->color && v[0]->color == v[2]->color;
    float cg[4][3];  // r, g, b, a: gx, gy, base
    if (!uniform) {
        plane(v[0]->color.r, v[1]->color.r, v[2]->color.r, cg[0][0], cg[0][1], cg[0][2]);
        plane(v[0]->color.g, v[1]->color.g, v[2]->color.g, cg[1][0], cg[1][1], cg[1][2]);
        plane(v[0]->color.b, v[1]->color.b, v[2]->color.b, cg[2][0], cg[2][1], cg[2][2]);
        plane(v[0]->color.a, v[1]->color.a, v[2]->color.a, cg[3][0], cg[3][1], cg[3][2]);
    }
    float tg[2][3] = {{0, 0, 0}, {0, 0, 0}};
    if (texture) {
        for (const eng::Vertex* p : v)
            if (!std::isfinite(p->uv.x) || !std::isfinite(p->uv.y)) return;
        float w = float(texture->width), h = float(texture->height);
        plane(v[0]->uv.x * w, v[1]->uv.x * w, v[2]->uv.x * w, tg[0][0], tg[0][1], tg[0][2]);
        plane(v[0]->uv.y * h, v[1]->uv.y * h, v[2]->uv.y * h, tg[1][0], tg[1][1], tg[1][2]);
    }
    const Tint flat(v[0]->color);
    const uint32_t flatPremultiplied = flat.premultiplied;

    for (int py = py0; py < py1; ++py) {
        float yc = float(py) + 0.5f;
        int xs = bx0, xe = bx1;
        bool empty = false;
        for (const Edge& E : edges) {
            if (E.horizontal) {
                bool below = yc > E.y0, on = yc == E.y0;
                // Interior below the edge includes a centre on it; interior above excludes it.
                if (E.insideLeft ? !(below || on) : (below || on)) empty = true;
                continue;
            }
            // The edge is treated as an endless line; the three half-planes together leave just
            // the triangle. A nearly flat edge can cross very far away, hence the clamp before the
            // int conversion.
            float xb = ClampF(E.x0 + (yc - E.y0) * E.dxdy, -kCoordLimit, kCoordLimit);
            // First pixel whose centre is on or right of the crossing. At xb = 3.5 this is 3, so a
            // shape on the left ends before pixel 3 and one on the right starts with it.
            int bound = int(std::ceil(xb - 0.5f));
            if (E.insideLeft)
                xe = std::min(xe, bound);  // centres strictly left of the edge
            else
                xs = std::max(xs, bound);  // centres on or right of it
        }
        if (empty || xs >= xe) continue;
        uint32_t* row = pixels + size_t(py) * size_t(stride);
        float xc = float(xs) + 0.5f;
        if (!texture && uniform) {
            FillRect(xs, py, xe, py + 1, flatPremultiplied);
            continue;
        }
        // The planes are evaluated in full at the first centre only; from there each pixel adds
        // the horizontal gradient.
        float c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
        if (!uniform)
            for (int k = 0; k < 4; ++k) {
                c[k] = cg[k][2] + cg[k][0] * xc + cg[k][1] * yc;
                dc[k] = cg[k][0];
            }
        float s = 0, t = 0;
        if (texture) {
            s = tg[0][2] + tg[0][0] * xc + tg[0][1] * yc - 0.5f;
            t = tg[1][2] + tg[1][0] * xc + tg[1][1] * yc - 0.5f;
        }
        for (int px = xs; px < xe; ++px) {
            uint32_t p;
            if (uniform) {
                p = texture ? (texture->white ? Scale(flatPremultiplied, Sample(*texture, s, t) >> 24)
                                              : flat.Apply(Sample(*texture, s, t)))
                            : flatPremultiplied;
            } else {
                // Repeated addition can drift slightly outside 0..255, so values are clamped
                // before rounding. The colour is interpolated straight and premultiplied
                // afterwards.
                eng::Color col(uint8_t(ClampF(c[0], 0, 255) + 0.5f), uint8_t(ClampF(c[1], 0, 255) + 0.5f),
                               uint8_t(ClampF(c[2], 0, 255) + 0.5f), uint8_t(ClampF(c[3], 0, 255) + 0.5f));
                if (texture) {
                    p = Tint(col).Apply(Sample(*texture, s, t));
                } else {
                    p = Premultiply(col);
                }
                for (int k = 0; k < 4; ++k) c[k] += dc[k];
            }
            row[px] = Over(p, row[px]);
            s += tg[0][0];
            t += tg[1][0];
        }
    }
}

}  // namespace platform::sdl
