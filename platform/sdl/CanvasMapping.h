#pragma once
// Letterbox geometry: where the portrait canvas sits in a window, and how window positions
// map back to canvas units. Pure functions so that the mapping can be tested without SDL.
#include "engine/Math.h"

namespace platform::sdl {

// The canvas' place in the output, in output pixels (drawable pixels on high-DPI screens).
struct Letterbox {
    int x = 0, y = 0, w = 0, h = 0;
    float scale = 1;  // output pixels per canvas unit
};

// Largest centred rectangle with the canvas' aspect that fits the output.
Letterbox FitCanvas(int outputWidth, int outputHeight, eng::Vec2 canvas);

// What a window needs for input mapping: its size in window points (what mouse events use)
// and in output pixels, and the letterbox inside the output.
struct ViewMapping {
    eng::Vec2 canvas{720, 1280};
    eng::Vec2 windowPoints{720, 1280};
    eng::Vec2 outputPixels{720, 1280};
    Letterbox box{0, 0, 720, 1280, 1};
};

ViewMapping MakeViewMapping(eng::Vec2 canvas, int windowWidth, int windowHeight, int outputWidth,
                            int outputHeight);

// A window position in points to canvas units with the origin bottom-left and y up. Points in the
// bars map outside [0, canvas] and are not clamped, so a drag can leave and re-enter the canvas.
eng::Vec2 WindowToCanvas(const ViewMapping& view, eng::Vec2 windowPoint);

// A canvas rectangle (y up) to a window rectangle in points (y down), e.g. for the IME box.
eng::Rect CanvasToWindow(const ViewMapping& view, const eng::Rect& canvasRect);

// Pixels per canvas unit of the off-screen frame for a letterbox scale: never below 1 so a
// screenshot is exact at canvas size, rounded up to quarter steps so small resizes do not
// rebuild the frame and the text, and capped to keep the frame's memory bounded.
float FrameScaleFor(float letterboxScale, float maxScale = 3.0f);

}  // namespace platform::sdl
