/*
 * Rasterises shapes by sampling signed distance functions and blending the result into a float
 * canvas. The rounded rectangle, circle, polygon and star methods lead to FillSdf, which turns
 * distance into coverage and calls Blend; FillRect and VerticalGradient blend whole pixels
 * directly. On large canvases RowSplitter gives part of the tile rows to a helper thread and waits
 * for it, so a fill is complete when it returns. Colours stay premultiplied until ToTexture
 * converts them to straight 8-bit alpha.
 */
#include "engine/Shapes.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

namespace {

// One helper thread shares big rasterisations with the caller: art drawn by code is the bulk
// of start-up. Each job writes disjoint rows and only calls pure shape functions.
class RowSplitter {
public:
    static RowSplitter& Instance() {
        static RowSplitter splitter;
        return splitter;
    }
    // Runs work(from, to) over [0, rows), the helper taking the second half.
    void Run(int rows, const std::function<void(int, int)>& work) {
        // art may be drawn on two threads at start-up; whoever finds the helper busy works alone
        std::unique_lock owner(runMutex, std::try_to_lock);
        if (!owner || !worker.joinable() || rows < 2) {
            work(0, rows);
            return;
        }
        int mid = rows / 2;
        {
            std::lock_guard lock(mutex);
            job = &work;
            jobFrom = mid;
            jobTo = rows;
            pending = true;
        }
        wake.notify_one();
        work(0, mid);
        std::unique_lock lock(mutex);
        // The helper reaches the caller's function through a pointer, so Run must not return
        // before Loop has finished the rows and cleared pending.
        done.wait(lock, [this] { return !pending; });
    }

private:
    RowSplitter() {
        // Started in the body, once the mutexes and flags that Loop uses are initialised, although
        // worker is declared before them. Without a helper, Run does all the rows itself.
        if (std::thread::hardware_concurrency() > 1) worker = std::thread([this] { Loop(); });
    }
    ~RowSplitter() {
        if (!worker.joinable()) return;
        {
            // Set under the lock, so the helper cannot miss the change between checking its
            // condition and going to sleep.
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        worker.join();
    }
    void Loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending || stopping; });
            if (stopping) return;
            const std::function<void(int, int)>* w = job;
            int from = jobFrom, to = jobTo;
            lock.unlock();
            (*w)(from, to);
            lock.lock();
            pending = false;
            done.notify_one();
        }
    }

    std::thread worker;
    std::mutex runMutex;  // one caller at a time hands out work
    std::mutex mutex;
    std::condition_variable wake, done;
    const std::function<void(int, int)>* job = nullptr;
    int jobFrom = 0, jobTo = 0;
    bool pending = false, stopping = false;
};

constexpr int kParallelPixels = 48 * 48;

}  // namespace

PixelCanvas::PixelCanvas(int w, int h)
    : width(std::max(1, w)), height(std::max(1, h)), rgba(size_t(width) * height * 4, 0.0f) {}

// Composites over what is there: half-covered opaque white on opaque black gives 0.5 per colour
// channel and alpha 1.
void PixelCanvas::Blend(int x, int y, Color c, float coverage) {
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0) return;
    float* p = &rgba[(size_t(y) * width + x) * 4];
    if (c.a == 255 && coverage >= 1.0f) {
        constexpr float k = 1.0f / 255.0f;
        p[0] = c.r * k;
        p[1] = c.g * k;
        p[2] = c.b * k;
        p[3] = 1.0f;
        return;
    }
    float a = (c.a / 255.0f) * std::min(coverage, 1.0f);
    p[0] = c.r / 255.0f * a + p[0] * (1 - a);
    p[1] = c.g / 255.0f * a + p[1] * (1 - a);
    p[2] = c.b / 255.0f * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void PixelCanvas::FillSdf(const std::function<float(float, float)>& sdf,
                          const std::function<Color(float, float)>& color) {
    // Tiles whose centre is far outside (or inside) the shape are skipped (or filled) without
    // sampling every pixel; the margin allows distance estimates up to twice too small.
    constexpr int kTile = 8;
    // 0.7072 * 8 = 5.66 is the distance from a tile's centre to its corner. An sdf that changes by
    // at most 2 per pixel differs there by at most 11.3, so beyond 12.3 the whole tile is still
    // more than 1 pixel outside or inside.
    constexpr float kMargin = 2.0f * 0.7072f * kTile + 1.0f;
    const int tileRows = (height + kTile - 1) / kTile;
    auto rows = [&](int fromTile, int toTile) {
        for (int ty = fromTile * kTile; ty < std::min(height, toTile * kTile); ty += kTile)
            for (int tx = 0; tx < width; tx += kTile) {
                int x1 = std::min(width, tx + kTile), y1 = std::min(height, ty + kTile);
                float dc = sdf(0.5f * float(tx + x1), 0.5f * float(ty + y1));
                if (dc > kMargin) continue;
                bool inside = dc < -kMargin;
                for (int y = ty; y < y1; ++y)
                    for (int x = tx; x < x1; ++x) {
                        float cx = x + 0.5f, cy = y + 0.5f;
                        // An edge through the pixel's centre gives 0.5; coverage reaches 1 half a
                        // pixel inside and 0 half a pixel outside.
                        float coverage = inside ? 1.0f : std::clamp(0.5f - sdf(cx, cy), 0.0f, 1.0f);
                        if (coverage > 0) Blend(x, y, color(cx, cy), coverage);
                    }
            }
    };
    // Splitting by tile rows keeps each pixel with one thread, but sdf and color are then called
    // from two threads at once.
    if (width * height >= kParallelPixels)
        RowSplitter::Instance().Run(tileRows, rows);
    else
        rows(0, tileRows);
}

void PixelCanvas::FillSdf(const std::function<float(float, float)>& sdf, Color color) {
    FillSdf(sdf, [color](float, float) { return color; });
}

// Measures from the rectangle shrunk by radius, then takes the radius off. For a 100 x 40
// rectangle at the origin with radius 10, the point (110, 20) gives qx = 20, qy = -10 and a
// distance of 10; the centre gives -40 and -10, so -20.
float SdRoundedRect(float px, float py, Rect r, float radius) {
    radius = std::min(radius, std::min(r.w, r.h) * 0.5f);
    float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
    float qx = std::fabs(px - cx) - (r.w * 0.5f - radius);
    float qy = std::fabs(py - cy) - (r.h * 0.5f - radius);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Turns the point back by angle about the centre instead of turning the box; rotation keeps
// distances, so the upright formula applies.
float SdTurnedBox(float px, float py, Vec2 c, Vec2 half, float angle, float radius) {
    float s = std::sin(angle), co = std::cos(angle);
    float dx = px - c.x, dy = py - c.y;
    float lx = co * dx + s * dy, ly = -s * dx + co * dy;
    return SdRoundedRect(lx, ly, Rect{-half.x, -half.y, half.x * 2, half.y * 2}, radius);
}

float SdCircle(float px, float py, Vec2 c, float radius) {
    float dx = px - c.x, dy = py - c.y;
    return std::sqrt(dx * dx + dy * dy) - radius;
}

// Keeps the smallest squared distance to an edge and flips the sign at each edge crossed on one
// side of the point, so inside follows the even-odd rule and the direction of the vertices does
// not matter. With fewer than three points the distance is huge and nothing is painted.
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

// The band covers distances -w to 0, so the stroke lies inside r: with w = 4, a distance of -2 is
// its middle, and 0 and -4 are its edges.
void PixelCanvas::StrokeRoundedRect(Rect r, float radius, float w, Color c) {
    FillSdf([=](float x, float y) { return std::fabs(SdRoundedRect(x, y, r, radius) + w * 0.5f) - w * 0.5f; },
            c);
}

void PixelCanvas::FillCircle(Vec2 centre, float radius, Color c) {
    FillSdf([=](float x, float y) { return SdCircle(x, y, centre, radius); }, c);
}

// The stroke stays within radius: radius 20 and w = 4 cover 16 to 20.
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
        // The -90 points the first tip up, as y grows downwards. Five points give ten vertices 36
        // degrees apart, alternating between outer and inner.
        float a = DegToRad(rotationDeg - 90.0f + 180.0f * float(i) / float(points));
        v.push_back({centre.x + std::cos(a) * rr, centre.y + std::sin(a) * rr});
    }
    FillPolygon(v, c);
}

void PixelCanvas::FillRect(Rect r, Color c) {
    // Rounds outwards to whole pixels, without soft edges: x = 1.2 and w = 2 fill columns 1 to 3.
    int x0 = std::max(0, int(std::floor(r.x))), x1 = std::min(width, int(std::ceil(r.x + r.w)));
    int y0 = std::max(0, int(std::floor(r.y))), y1 = std::min(height, int(std::ceil(r.y + r.h)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Blend(x, y, c, 1.0f);
}

void PixelCanvas::VerticalGradient(Color top, Color bottom) {
    for (int y = 0; y < height; ++y) {
        // Dividing by height - 1 puts the last row at exactly 1; the max avoids dividing by zero
        // on a one-row canvas.
        Color c = LerpColor(top, bottom, float(y) / float(std::max(1, height - 1)));
        for (int x = 0; x < width; ++x) Blend(x, y, c, 1.0f);
    }
}

TexturePtr PixelCanvas::ToTexture() const {
    std::vector<uint8_t> out(rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
        float a = rgba[i + 3];
        // Dividing by alpha undoes the premultiplication: 0.25 at alpha 0.5 becomes 0.5, stored as
        // 128. Almost transparent pixels get colour 0 instead of a division by nearly nothing.
        float inv = a > 1e-6f ? 1.0f / a : 0.0f;
        auto un = [inv](float v) { return uint8_t(std::clamp(v * inv, 0.0f, 1.0f) * 255.0f + 0.5f); };
        out[i] = un(rgba[i]);
        out[i + 1] = un(rgba[i + 1]);
        out[i + 2] = un(rgba[i + 2]);
        out[i + 3] = uint8_t(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return std::make_shared<Texture>(width, height, std::move(out));
}

SpriteRef PixelCanvas::ToSprite(float sliceBorder, std::string name, float pixelsPerUnit) const {
    auto s = std::make_shared<Sprite>();
    s->texture = ToTexture();
    s->name = std::move(name);
    for (float& b : s->border) b = sliceBorder;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
}

}  // namespace eng
