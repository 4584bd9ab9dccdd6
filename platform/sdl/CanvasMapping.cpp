/*
 * Places the canvas in the output and converts between window points, output pixels and canvas
 * units. MakeViewMapping stores the sizes and the box from FitCanvas, and the two conversions go
 * through output pixels, flipping y on the way.
 */
#include "platform/sdl/CanvasMapping.h"

#include <algorithm>
#include <cmath>

namespace platform::sdl {

// A 720x1280 canvas in 1920x1080 gets scale 0.84375, so 607.5 rounds to a width of 608 and x is
// 656. An empty output or canvas gives a box of zero size.
Letterbox FitCanvas(int outputWidth, int outputHeight, eng::Vec2 canvas) {
    Letterbox box;
    if (outputWidth <= 0 || outputHeight <= 0 || canvas.x <= 0 || canvas.y <= 0) return box;
    float scale = std::min(float(outputWidth) / canvas.x, float(outputHeight) / canvas.y);
    box.w = std::clamp(int(std::lround(canvas.x * scale)), 1, outputWidth);
    box.h = std::clamp(int(std::lround(canvas.y * scale)), 1, outputHeight);
    box.x = (outputWidth - box.w) / 2;
    box.y = (outputHeight - box.h) / 2;
    box.scale = scale;
    return box;
}

ViewMapping MakeViewMapping(eng::Vec2 canvas, int windowWidth, int windowHeight, int outputWidth,
                            int outputHeight) {
    ViewMapping v;
    v.canvas = canvas;
    v.windowPoints = {float(std::max(windowWidth, 1)), float(std::max(windowHeight, 1))};
    v.outputPixels = {float(std::max(outputWidth, 1)), float(std::max(outputHeight, 1))};
    v.box = FitCanvas(outputWidth, outputHeight, canvas);
    return v;
}

eng::Vec2 WindowToCanvas(const ViewMapping& view, eng::Vec2 p) {
    if (view.box.w <= 0 || view.box.h <= 0) return {0, 0};
    float px = p.x * view.outputPixels.x / view.windowPoints.x;
    float py = p.y * view.outputPixels.y / view.windowPoints.y;
    // Divides by the rounded box and not by scale, so the box edges land exactly on 0 and on the
    // canvas size.
    float cx = (px - float(view.box.x)) * view.canvas.x / float(view.box.w);
    float cyDown = (py - float(view.box.y)) * view.canvas.y / float(view.box.h);
    return {cx, view.canvas.y - cyDown};
}

eng::Rect CanvasToWindow(const ViewMapping& view, const eng::Rect& r) {
    if (view.canvas.x <= 0 || view.canvas.y <= 0) return {};
    float sx = float(view.box.w) / view.canvas.x * view.windowPoints.x / view.outputPixels.x;
    float sy = float(view.box.h) / view.canvas.y * view.windowPoints.y / view.outputPixels.y;
    float ox = float(view.box.x) * view.windowPoints.x / view.outputPixels.x;
    float oy = float(view.box.y) * view.windowPoints.y / view.outputPixels.y;
    // The top edge in y-up units is r.y + r.h: on a canvas 1280 high, y 100 and height 50 start
    // 1130 from the top.
    float topDown = view.canvas.y - (r.y + r.h);
    return {ox + r.x * sx, oy + topDown * sy, r.w * sx, r.h * sy};
}

float FrameScaleFor(float letterboxScale, float maxScale) {
    // Written as a negation so that NaN also gives 1.
    if (!(letterboxScale > 1.0f)) return 1.0f;
    // 1.3 gives 5.2, rounded up to 6, so 1.5. The small subtraction keeps float noise on an exact
    // step such as 1.25 from reaching the next one.
    float stepped = std::ceil(letterboxScale * 4.0f - 1e-4f) / 4.0f;
    return std::clamp(stepped, 1.0f, std::max(1.0f, maxScale));
}

}  // namespace platform::sdl
