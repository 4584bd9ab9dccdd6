#include "engine/Shapes.h"

#include <algorithm>
#include <cmath>

namespace eng {

PixelCanvas::PixelCanvas(int w, int h)
    : width(std::max(1, w)), height(std::max(1, h)), rgba(size_t(width) * height * 4, 0.0f) {}

void PixelCanvas::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
    float a = (c.a / 255.0f) * std::min(coverage, 1.0f);
    float* p = &rgba[(size_t(y) * width + x) * 4];
    p[0] = c.r / 255.0f * a + p[0] * (1 - a);
    p[1] = c.g / 255.0f * a + p[1] * (1 - a);
    p[2] = c.b / 255.0f * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void PixelCanvas::FillSdf(const std::function<float(float, float)>& sdf,
                          const std::function<Color(float, float)>& color) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float cx = x + 0.5f, cy = y + 0.5f;
            float d = sdf(cx, cy);
            float coverage = std::clamp(0.5f - d, 0.0f, 1.0f);
            if (coverage > 0) Blend(x, y, color(cx, cy), coverage);
        }
}

void PixelCanvas::FillSdf(const std::function<float(float, float)>& sdf, Color color) {
    FillSdf(sdf, [color](float, float) { return color; });
}

float SdRoundedRect(float px, float py, Rect r, float radius) {
    radius = std::min(radius, std::min(r.w, r.h) * 0.5f);
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    float qx = std::fabs(px - cx) - (r.w * 0.5f - radius);
    float qy = std::fabs(py - cy) - (r.h * 0.5f - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdCircle(float px, float py, Vec2 c, float radius) {
    return std::hypot(px - c.x, py - c.y) - radius;
}

float SdPolygon(float px, float py, const std::vector<Vec2>& v) {
    if (v.size() < 3) return 1e9f;
    float d = 1e30f;
    float s = 1.0f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w{px - v[i].x, py - v[i].y};
        float t = std::clamp((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
        Vec2 b{w.x - e.x * t, w.y - e.y * t};
        d = std::min(d, b.x * b.x + b.y * b.y);
        bool c1 = py >= v[i].y, c2 = py<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

void PixelCanvas::FillRoundedRect(Rect r, float radius, Color c) {
    FillSdf([=](float x, float y) { return SdRoundedRect(x, y, r, radius); }, c);
}

void PixelCanvas::FillRoundedRectGradient(Rect r, float radius, Color top, Color bottom) {
    FillSdf([=](float x, float y) { return SdRoundedRect(x, y, r, radius); },
            [=](float, float y) { return LerpColor(top, bottom, (y - r.y) / std::max(1.0f, r.h)); });
}

void PixelCanvas::StrokeRoundedRect(Rect r, float radius, float w, Color c) {
    FillSdf([=](float x, float y) { return std::fabs(SdRoundedRect(x, y, r, radius) + w * 0.5f) - w * 0.5f; },
            c);
}

void PixelCanvas::FillCircle(Vec2 centre, float radius, Color c) {
    FillSdf([=](float x, float y) { return SdCircle(x, y, centre, radius); }, c);
}

void PixelCanvas::StrokeCircle(Vec2 centre, float radius, float w, Color c) {
    FillSdf([=](float x, float y) { return std::fabs(SdCircle(x, y, centre, radius - w * 0.5f)) - w * 0.5f; },
            c);
}

void PixelCanvas::FillPolygon(const std::vector<Vec2>& points, Color c) {
    FillSdf([&](float x, float y) { return SdPolygon(x, y, points); }, c);
}

void PixelCanvas::FillStar(Vec2 centre, float outer, float inner, int points, float rotationDeg, Color c) {
    std::vector<Vec2> v;
    for (int i = 0; i < points * 2; ++i) {
        float rr = (i % 2 == 0) ? outer : inner;
        float a = DegToRad(rotationDeg - 90.0f + 180.0f * float(i) / float(points));
        v.push_back({centre.x + std::cos(a) * rr, centre.y + std::sin(a) * rr});
    }
    FillPolygon(v, c);
}

void PixelCanvas::FillRect(Rect r, Color c) {
    int x0 = std::max(0, int(std::floor(r.x))), x1 = std::min(width, int(std::ceil(r.x + r.w)));
    int y0 = std::max(0, int(std::floor(r.y))), y1 = std::min(height, int(std::ceil(r.y + r.h)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Blend(x, y, c, 1.0f);
}

void PixelCanvas::VerticalGradient(Color top, Color bottom) {
    for (int y = 0; y < height; ++y) {
        Color c = LerpColor(top, bottom, float(y) / float(std::max(1, height - 1)));
        for (int x = 0; x < width; ++x) Blend(x, y, c, 1.0f);
    }
}

TexturePtr PixelCanvas::ToTexture() const {
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        float a = rgba[i + 3];
        auto un = [a](float v) {
            return uint8_t(std::clamp(a > 1e-6f ? v / a : 0.0f, 0.0f, 1.0f) * 255.0f + 0.5f);
        };
        out[i] = un(rgba[i]);
        out[i + 1] = un(rgba[i + 1]);
        out[i + 2] = un(rgba[i + 2]);
        out[i + 3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return std::make_shared<Texture>(width, height, std::move(out));
}

SpriteRef PixelCanvas::ToSprite(float sliceBorder, std::string name) const {
    auto s = std::make_shared<Sprite>();
    s->texture = ToTexture();
    s->name = std::move(name);
    for (float& b : s->border) b = sliceBorder;
    return s;
}

}  // namespace eng
