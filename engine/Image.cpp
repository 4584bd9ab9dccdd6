/*
 * Builds the triangles for one image and submits them in a single Triangles call. Draw records the
 * pointer-hit entry, leaves early when nothing would show, then follows one of four paths:
 * nine-slice, straight fill, radial fill or a plain quad. Quad gathers vertices already
 * transformed by the context's world matrix, with their colour and texture coordinates. The
 * geometry is rebuilt from the node's rectangle on each call, so no cached mesh has to be
 * invalidated.
 */
#include "engine/Image.h"

#include <cmath>
#include <vector>

#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

void Image::SetFillAmount(float f) {
    // Draw scales sizes and the 360 degree sweep by this value without an upper check, so 1.5 has
    // to become 1 here.
    fillAmount = Clamp01(f);
}

namespace {

struct Quad {
    std::vector<Vertex> v;
    std::vector<int> i;
    void Add(const Affine& m, Rect r, Rect uv, Color c) {
        // Indices are relative to the vertices already stored: the second quad starts at 4 and
        // yields 4,5,6 and 4,6,7.
        int base = int(v.size());
        // uv y runs downwards in textures while r.y runs up: the rect's top takes uv.y
        v.push_back({m.Apply({r.x, r.y}), c, {uv.x, uv.y + uv.h}});
        v.push_back({m.Apply({r.x + r.w, r.y}), c, {uv.x + uv.w, uv.y + uv.h}});
        v.push_back({m.Apply({r.x + r.w, r.y + r.h}), c, {uv.x + uv.w, uv.y}});
        v.push_back({m.Apply({r.x, r.y + r.h}), c, {uv.x, uv.y}});
        i.insert(i.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

Rect AspectFit(Rect r, float aspect) {
    if (aspect <= 0) return r;
    float w = r.w, h = r.h;
    // A 200 x 100 rect with aspect 1 is too wide, so w becomes 100 and the result is centred 50
    // units in.
    if (w / h > aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return {r.x + (r.w - w) * 0.5f, r.y + (r.h - h) * 0.5f, w, h};
}

}  // namespace

void Image::Draw(DrawContext& ctx) {
    Node& node = GetNode();
    Rect r = node.LocalRect();
    // Recorded before the visibility test, so a fully transparent image is still a hit target, and
    // with the whole rect before any aspect fitting.
    if (raycastTarget && ctx.hits) ctx.hits->push_back({&node, this, ctx.world, r, ctx.clip});
    if (!ctx.renderer || color.a == 0 || r.w <= 0 || r.h <= 0) return;
    Texture* tex = sprite ? sprite->texture.get() : nullptr;
    Rect uv = sprite ? sprite->uv : Rect{0, 0, 1, 1};
    if (preserveAspect && sprite && sprite->PixelHeight() > 0)
        r = AspectFit(r, float(sprite->PixelWidth()) / float(sprite->PixelHeight()));

    Quad q;
    if (type == Type::Sliced && sprite && sprite->Sliced()) {
        float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 1.0f;
        float pw = float(sprite->PixelWidth()), ph = float(sprite->PixelHeight());
        float bl = sprite->border[0] / ppu, bb = sprite->border[1] / ppu;
        float br = sprite->border[2] / ppu, bt = sprite->border[3] / ppu;
        // shrink borders proportionally when the rect is smaller than both borders
        float sx = (bl + br) > r.w ? r.w / (bl + br) : 1.0f;
        float sy = (bb + bt) > r.h ? r.h / (bb + bt) : 1.0f;
        // Borders of 30 and 30 in a rect 40 high give sy = 2/3, so 20 each and an empty middle
        // row.
        bl *= sx, br *= sx, bb *= sy, bt *= sy;
        float xs[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w};
        float ys[4] = {r.y, r.y + bb, r.y + r.h - bt, r.y + r.h};
        float us[4] = {uv.x, uv.x + uv.w * sprite->border[0] / pw, uv.x + uv.w * (1 - sprite->border[2] / pw),
                       uv.x + uv.w};
        // texture v grows downwards: bottom of the rect is the bottom of the texture
        float vs[4] = {uv.y + uv.h, uv.y + uv.h * (1 - sprite->border[1] / ph),
                       uv.y + uv.h * sprite->border[3] / ph, uv.y};
        for (int yi = 0; yi < 3; ++yi)
            for (int xi = 0; xi < 3; ++xi) {
                Rect cell{xs[xi], ys[yi], xs[xi + 1] - xs[xi], ys[yi + 1] - ys[yi]};
                if (cell.w <= 0 || cell.h <= 0) continue;
                Rect cuv{us[xi], vs[yi + 1], us[xi + 1] - us[xi], vs[yi] - vs[yi + 1]};
                q.Add(ctx.world, cell, cuv, color);
            }
    } else if (type == Type::Filled && fillMethod != FillMethod::Radial360) {
        if (fillAmount <= 0) return;
        Rect fr = r;
        Rect fuv = uv;
        if (fillMethod == FillMethod::Horizontal) {
            fr.w *= fillAmount;
            fuv.w *= fillAmount;
        } else {
            fr.h *= fillAmount;
            // The bottom part stays; as v grows downwards, a fill of 0.25 starts three quarters
            // down the texture.
            fuv.y += fuv.h * (1 - fillAmount);
            fuv.h *= fillAmount;
        }
        q.Add(ctx.world, fr, fuv, color);
    } else if (type == Type::Filled) {
        if (fillAmount <= 0) return;
        // triangle fan from the centre over the swept part of the rectangle's edge
        Vec2 c = r.Center();
        float hw = r.w * 0.5f, hh = r.h * 0.5f;
        float start = fillOrigin == Origin::Top      ? 90.f
                      : fillOrigin == Origin::Right  ? 0.f
                      : fillOrigin == Origin::Bottom ? 270.f
                                                     : 180.f;
        float sweep = 360.f * fillAmount * (fillClockwise ? -1.f : 1.f);
        // One step covers at most 5 degrees: a quarter fill takes 18 steps, a full one 72.
        int steps = std::max(2, int(std::ceil(std::fabs(sweep) / 5.0f)));
        auto edge = [&](float deg) {
            float a = DegToRad(deg);
            float dx = std::cos(a), dy = std::sin(a);
            // The ray from the centre leaves the rectangle at the nearer of the vertical and
            // horizontal sides; 1e9 rules out a side the ray runs parallel to.
            float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e9f;
            float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e9f;
            float t = std::min(tx, ty);
            return Vec2{c.x + dx * t, c.y + dy * t};
        };
        auto uvOf = [&](Vec2 p) {
            float fx = (p.x - r.x) / r.w, fy = (p.y - r.y) / r.h;
            return Vec2{uv.x + uv.w * fx, uv.y + uv.h * (1 - fy)};
        };
        q.v.push_back({ctx.world.Apply(c), color, uvOf(c)});
        for (int s = 0; s <= steps; ++s) {
            Vec2 p = edge(start + sweep * float(s) / float(steps));
            q.v.push_back({ctx.world.Apply(p), color, uvOf(p)});
            // Vertex 0 is the centre and edge point s sits at index s + 1, so the first triangle,
            // at s = 1, is 0,1,2.
            if (s > 0) q.i.insert(q.i.end(), {0, s, s + 1});
        }
    } else {
        q.Add(ctx.world, r, uv, color);
    }
    ctx.Triangles(tex, q.v, q.i);
}

}  // namespace eng
