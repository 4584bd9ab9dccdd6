/*
 * Checks the arithmetic that fits a 720 x 1280 portrait canvas into an output of another size and
 * converts positions between the two. FitCanvas gives the centred box in output pixels, and
 * MakeViewMapping combines such a fit with the window size in points, which differs from the pixel
 * size on high-DPI displays. WindowToCanvas and CanvasToWindow then use that mapping in opposite
 * directions, flipping y because windows count down and the canvas counts up. FrameScaleFor is
 * checked separately from a table. The tests pass plain numbers and open no window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/sdl/CanvasMapping.h"

using platform::sdl::CanvasToWindow;
using platform::sdl::FitCanvas;
using platform::sdl::FrameScaleFor;
using platform::sdl::MakeViewMapping;
using platform::sdl::WindowToCanvas;

namespace {

constexpr eng::Vec2 kCanvas{720, 1280};

// An output size in pixels and the box expected for it.
struct FitCase {
    int outW, outH;
    int x, y, w, h;
};

TEST(FitCanvas, CentresTheLargestPortraitRectangle) {
    // For 1280x720 the height limits the scale to 720/1280 = 0.5625, so the width is 405 and the
    // left bar 875/2 = 437.5, cut to 437. For 1920x1080 the width 607.5 rounds to 608, leaving
    // (1920 - 608)/2 = 656. For 1x1 the width 0.56 rounds up to 1.
    const FitCase cases[] = {
        {720, 1280, 0, 0, 720, 1280},     // exact
        {450, 800, 0, 0, 450, 800},       // same aspect, smaller
        {1280, 720, 437, 0, 405, 720},    // landscape desktop: bars left and right
        {720, 1600, 0, 160, 720, 1280},   // taller phone: bars top and bottom
        {1920, 1080, 656, 0, 608, 1080},  // full HD desktop
        {1, 1, 0, 0, 1, 1},               // degenerate but never zero-sized
    };
    for (const FitCase& c : cases) {
        auto box = FitCanvas(c.outW, c.outH, kCanvas);
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
        EXPECT_EQ(box.x, c.x);
        EXPECT_EQ(box.y, c.y);
        EXPECT_EQ(box.w, c.w);
        EXPECT_EQ(box.h, c.h);
    }
    // An output without any area gives an empty box, unlike 1x1, which still gets one pixel.
    auto none = FitCanvas(0, 0, kCanvas);
    EXPECT_EQ(none.w, 0);
    EXPECT_EQ(none.h, 0);
}

struct MapCase {
    const char* what;
    int winW, winH, outW, outH;  // window points, output pixels
    eng::Vec2 window;            // a window position in points, y down
    eng::Vec2 canvas;            // expected canvas position, y up
};

TEST(WindowToCanvas, MapsWindowPointsToCanvasUnitsWithYUp) {
    // Points in the bars are not clamped: in the landscape window x = 100 gives (100 - 437) *
    // 720/405 = -599.1. In the 2x landscape case the box is 506 pixels wide and starts at pixel
    // (1600 - 506)/2 = 547, which is 273.5 points.
    const MapCase cases[] = {
        {"identity, top-left corner", 720, 1280, 720, 1280, {0, 0}, {0, 1280}},
        {"identity, bottom-right corner", 720, 1280, 720, 1280, {720, 1280}, {720, 0}},
        {"identity, a point", 720, 1280, 720, 1280, {100, 200}, {100, 1080}},
        {"small window, centre", 450, 800, 450, 800, {225, 400}, {360, 640}},
        {"small window, bottom-left", 450, 800, 450, 800, {0, 800}, {0, 0}},
        {"landscape, canvas top-left", 1280, 720, 1280, 720, {437, 0}, {0, 1280}},
        {"landscape, canvas bottom-right", 1280, 720, 1280, 720, {842, 720}, {720, 0}},
        {"landscape, left bar is left of the canvas", 1280, 720, 1280, 720, {100, 360}, {-599.1f, 640}},
        {"landscape, right bar", 1280, 720, 1280, 720, {1200, 360}, {1356.4f, 640}},
        {"tall, canvas top edge", 720, 1600, 720, 1600, {360, 160}, {360, 1280}},
        {"tall, canvas bottom edge", 720, 1600, 720, 1600, {360, 1440}, {360, 0}},
        {"tall, top bar is above the canvas", 720, 1600, 720, 1600, {360, 80}, {360, 1360}},
        {"high-DPI 2x, centre", 450, 800, 900, 1600, {225, 400}, {360, 640}},
        {"high-DPI 2x, bottom-right", 450, 800, 900, 1600, {450, 800}, {720, 0}},
        {"high-DPI 2x landscape, centre", 800, 450, 1600, 900, {400, 225}, {360, 640}},
        {"high-DPI 2x landscape, left canvas edge", 800, 450, 1600, 900, {273.5f, 0}, {0, 1280}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = MakeViewMapping(kCanvas, c.winW, c.winH, c.outW, c.outH);
        eng::Vec2 got = WindowToCanvas(view, c.window);
        // Half a canvas unit covers expected values written to one decimal, such as 1356.4.
        EXPECT_NEAR(got.x, c.canvas.x, 0.5f);
        EXPECT_NEAR(got.y, c.canvas.y, 0.5f);
    }
}

TEST(WindowToCanvas, CanvasToWindowIsItsInverse) {
    // Each row is window width and height in points, then output width and height in pixels.
    const int sizes[][4] = {{720, 1280, 720, 1280},
                            {1280, 720, 1280, 720},
                            {450, 800, 900, 1600},
                            {800, 450, 1600, 900},
                            {333, 999, 333, 999}};
    // Spans x 40 to 680 and y 600 to 680, so its top edge in canvas terms is y = 680.
    const eng::Rect field{40, 600, 640, 80};  // an input field, y up
    for (auto& s : sizes) {
        auto view = MakeViewMapping(kCanvas, s[0], s[1], s[2], s[3]);
        eng::Rect w = CanvasToWindow(view, field);
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
        EXPECT_GT(w.w, 0);
        EXPECT_GT(w.h, 0);
        // The window rectangle's top-left is the field's top-left (y up: its maximum y).
        eng::Vec2 topLeft = WindowToCanvas(view, {w.x, w.y});
        // The window's bottom edge has the larger window y but must map back to the field's
        // smaller canvas y, 600.
        eng::Vec2 bottomRight = WindowToCanvas(view, {w.x + w.w, w.y + w.h});
        EXPECT_NEAR(topLeft.x, field.x, 0.01f);
        EXPECT_NEAR(topLeft.y, field.y + field.h, 0.01f);
        EXPECT_NEAR(bottomRight.x, field.x + field.w, 0.01f);
        EXPECT_NEAR(bottomRight.y, field.y, 0.01f);
    }
    // Points equal pixels here, so the whole canvas must land exactly on the box that FitCanvas
    // gives for 1280x720.
    auto landscape = MakeViewMapping(kCanvas, 1280, 720, 1280, 720);
    eng::Rect whole = CanvasToWindow(landscape, {0, 0, 720, 1280});
    EXPECT_NEAR(whole.x, 437, 0.01f);
    EXPECT_NEAR(whole.y, 0, 0.01f);
    EXPECT_NEAR(whole.w, 405, 0.01f);
    EXPECT_NEAR(whole.h, 720, 0.01f);
}

// Only finiteness is required; no particular position is promised for a window of zero size.
TEST(WindowToCanvas, DegenerateWindowDoesNotDivideByZero) {
    auto view = MakeViewMapping(kCanvas, 0, 0, 0, 0);
    eng::Vec2 p = WindowToCanvas(view, {10, 10});
    EXPECT_TRUE(std::isfinite(p.x));
    EXPECT_TRUE(std::isfinite(p.y));
}

TEST(FrameScaleFor, NeverBelowOneSteppedAndCapped) {
    // Inputs between steps go up to the next quarter, as 1.01 to 1.25 and 1.3 to 1.5. Values under
    // 1 and NaN give 1, and 5 stops at the default cap of 3.
    const std::pair<float, float> cases[] = {
        {0.5f, 1.0f}, {1.0f, 1.0f}, {1.01f, 1.25f}, {1.25f, 1.25f},
        {1.3f, 1.5f}, {2.9f, 3.0f}, {5.0f, 3.0f},   {std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (auto [in, want] : cases) EXPECT_FLOAT_EQ(FrameScaleFor(in), want) << in;
    // The second argument replaces the default cap.
    EXPECT_FLOAT_EQ(FrameScaleFor(5.0f, 2.0f), 2.0f);
}

}  // namespace
