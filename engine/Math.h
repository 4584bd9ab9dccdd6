/*
 * Supplies the arithmetic that placement and drawing are built on: component-wise vectors, 8-bit
 * colours, rectangles stored as a minimum corner and a size, and affine matrices. Matrices act on
 * column vectors, so in A * B the right-hand one applies first and a parent's matrix goes on the
 * left. The values own no resources and can be copied freely.
 */
#pragma once
// Small value types of the engine: vectors, colours, rectangles, 2-D affine transforms.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Component by component, not a dot product: pivot * size gives the pivot's offset from the
    // minimum corner.
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr bool operator==(const Vec2&) const = default;
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vec3&) const = default;
    static constexpr Vec3 One() { return {1, 1, 1}; }
};

// t is not clamped, so 1.5 goes past b; LerpColor does clamp it.
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

struct Color {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color() = default;
    constexpr Color(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // 0xRRGGBB or 0xRRGGBBAA when hasAlpha
    static constexpr Color Hex(uint32_t rgb, uint8_t alpha = 255) {
        // The casts keep the low 8 bits, so 0x336699 splits into 0x33, 0x66 and 0x99; alpha comes
        // from the second argument alone.
        return {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), alpha};
    }
    constexpr Color WithAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
    constexpr Color WithAlphaF(float f) const {
        // Adding 0.5 rounds to nearest where the cast would cut off: 0.5 gives 128.
        return {r, g, b, uint8_t(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f)};
    }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// 255 acts as one, so white leaves a colour unchanged; the division rounds down, as in 128 * 128 /
// 255 = 64.
inline Color Multiply(Color a, Color b) {
    return {uint8_t(a.r * b.r / 255), uint8_t(a.g * b.g / 255), uint8_t(a.b * b.b / 255),
            uint8_t(a.a * b.a / 255)};
}
inline Color LerpColor(Color a, Color b, float t) {
    auto l = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * Clamp01(t))); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // x, y: the minimum corner
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + w, y + h}; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons: rectangles that merely share an edge do not overlap, although
        // Contains accepts points on the edge.
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Row-major 2x3 affine matrix: [a b tx; c d ty].
struct Affine {
    float a = 1, b = 0, tx = 0, c = 0, d = 1, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // Leaves out the translation, for directions and offsets.
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + b * v.y, c * v.x + d * v.y}; }
    Affine operator*(const Affine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
    }
    float Determinant() const { return a * d - b * c; }
    Affine Inverse() const {
        float det = Determinant();
        // A scale of zero flattens the plane and has no inverse; the identity is returned instead
        // of dividing by zero.
        if (std::fabs(det) < 1e-12f) return {};
        float id = 1.0f / det;
        Affine r{d * id, -b * id, 0, -c * id, a * id, 0};
        Vec2 t = r.ApplyVector({tx, ty});
        // The inverse has to undo the shift after unscaling: scale 2 with tx 10 becomes scale 0.5
        // with tx -5.
        r.tx = -t.x;
        r.ty = -t.y;
        return r;
    }
    static Affine Translate(Vec2 t) { return {1, 0, t.x, 0, 1, t.y}; }
};

constexpr float kPi = 3.1415927f;
inline float DegToRad(float d) {
    return d * kPi / 180.0f;
}

}  // namespace eng
