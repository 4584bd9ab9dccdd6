#pragma once
// The window (or, headless, an off-screen surface) that shows the portrait canvas: owns the
// drawing back end, the fonts and text entry, and turns SDL events into engine input in canvas
// units (origin bottom-left, y up). With a GPU renderer the frame is drawn through SDL into an
// off-screen texture at the window's resolution; headless, or without a usable GPU renderer (none,
// or one whose OpenGL driver rasterises in software), the CPU back end draws a canvas-sized
// surface that is then shown in the window.
#include <SDL.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/InputEvent.h"
#include "platform/sdl/CanvasMapping.h"
#include "platform/sdl/SdlFontProvider.h"
#include "platform/sdl/SdlLog.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SdlTextInput.h"
#include "platform/sdl/SoftwareRenderer.h"

namespace platform::sdl {

// True for the names of OpenGL drivers that rasterise on the CPU (Mesa's llvmpipe, softpipe, ...).
bool IsSoftwareGlRenderer(const std::string& glRenderer);

struct FrontendOptions {
    bool headless = false;  // no window: SDL's dummy video driver and the CPU back end on a surface
    std::string title = "Qirova";
    int windowWidth = 450, windowHeight = 800;  // initial window size in points; resizable
    int canvasWidth = 720, canvasHeight = 1280;
    bool vsync = true;
    bool forceSoftware = false;           // windowed: draw on the CPU even when a GPU renderer exists
    bool cpuOverSoftwareGl = true;        // windowed: draw on the CPU when the OpenGL driver is software
    eng::Color barColor{8, 10, 24, 255};  // letterbox bars
    float maxFrameScale = 3.0f;           // cap of the GPU frame's pixels per canvas unit
    FontOptions fonts;                    // its log defaults to this log
    LogSink log;
};

class SdlFrontend {
public:
    // Null when SDL, the window or the renderer cannot be made; the reason is logged. When a
    // window was asked for but there is no display to put it on (SDL could only start a video
    // driver that draws nowhere), nothing is logged and noDisplay is set: the caller says so.
    static std::unique_ptr<SdlFrontend> Create(FrontendOptions options, bool* noDisplay = nullptr);
    ~SdlFrontend();
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    // Appends this frame's input to events; false from the moment the user asked to quit.
    bool PollEvents(std::vector<eng::InputEvent>& events);
    // True once after the window's contents were lost or its size changed (exposed, shown,
    // resized, render targets reset): the next frame must be drawn even if nothing changed.
    bool TakeRedraw();
    // The refresh rate of the window's display in Hz; 0 when unknown or headless.
    int RefreshRate() const;
    // Starts drawing a frame on the canvas, cleared to the given colour.
    void BeginFrame(eng::Color clear);
    // Shows the frame (letterboxed in the window).
    void EndFrame();
    // Writes the canvas as a canvasWidth x canvasHeight PNG: the frame in progress, or the last
    // one after EndFrame.
    bool SaveScreenshot(const std::string& path);
    // The canvas as RGBA bytes, canvasWidth x canvasHeight, top row first, opaque.
    bool ReadCanvas(std::vector<uint8_t>& rgba);

    eng::Renderer& Renderer();
    SdlRenderer* GpuBackend() { return gpu.get(); }       // null when drawing on the CPU
    SoftwareRenderer* CpuBackend() { return cpu.get(); }  // null when drawing through SDL
    SdlFontProvider& Fonts() { return *fonts; }
    SdlTextInput& TextInput() { return *textInput; }

    bool Headless() const { return options.headless; }
    bool Software() const { return cpu != nullptr; }
    eng::Vec2 CanvasSize() const { return canvas; }
    const ViewMapping& View() const { return view; }
    float FrameScale() const { return frameScale; }  // frame pixels per canvas unit
    std::string RendererName() const;

private:
    explicit SdlFrontend(FrontendOptions options);
    bool Init();
    bool InitWindow();
    bool UseCpu();
    void RefreshView();
    bool MakeFrameTarget();
    void MapEvent(const SDL_Event& e, std::vector<eng::InputEvent>& out);
    eng::Vec2 MouseToCanvas(int x, int y) const;
    void ReportMultiTap(eng::Vec2 at, std::vector<eng::InputEvent>& out);

    FrontendOptions options;
    LogSink log;
    eng::Vec2 canvas;
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;    // the window's renderer
    SDL_Texture* frameTarget = nullptr;     // GPU: the canvas at frameScale
    SDL_Surface* surface = nullptr;         // CPU: the canvas at canvas size
    SDL_Texture* surfaceTexture = nullptr;  // CPU in a window: the surface on its way to the screen
    float frameScale = 1;
    int targetWidth = 0, targetHeight = 0;
    ViewMapping view;
    std::unique_ptr<SdlRenderer> gpu;
    std::unique_ptr<SoftwareRenderer> cpu;
    std::unique_ptr<SdlFontProvider> fonts;
    std::unique_ptr<SdlTextInput> textInput;
    bool quitRequested = false;
    bool redrawDue = true;
    bool displayMissing = false;  // Init failed for want of a display

    // Touch: the first finger down drives the engine's pointer; the others only count for the
    // four-finger tap, reported once until every finger is lifted.
    std::set<SDL_FingerID> fingers;
    SDL_FingerID primaryFinger = 0;
    bool hasPrimary = false;
    bool multiTapReported = false;
    bool mouseDown = false;
};

}  // namespace platform::sdl
