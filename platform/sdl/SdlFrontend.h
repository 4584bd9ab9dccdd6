#pragma once
// The window (or, headless, an off-screen surface) that shows the portrait canvas: owns the SDL
// renderer, the engine's drawing back end, the fonts and text entry, and turns SDL events into
// engine input in canvas units (origin bottom-left, y up).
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

namespace platform::sdl {

struct FrontendOptions {
    bool headless = false;  // no window: SDL's dummy video driver and a software renderer on a surface
    std::string title = "Qirova";
    int windowWidth = 450, windowHeight = 800;  // initial window size in points; resizable
    int canvasWidth = 720, canvasHeight = 1280;
    bool vsync = true;
    bool forceSoftware = false;           // windowed: skip the hardware renderer
    eng::Color barColor{8, 10, 24, 255};  // letterbox bars
    float maxFrameScale = 3.0f;           // cap of the off-screen frame's pixels per canvas unit
    FontOptions fonts;                    // its log defaults to this log
    LogSink log;
};

class SdlFrontend {
public:
    // Null when SDL, the window or the renderer cannot be made; the reason is logged.
    static std::unique_ptr<SdlFrontend> Create(FrontendOptions options);
    ~SdlFrontend();
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    // Appends this frame's input to events; false from the moment the user asked to quit.
    bool PollEvents(std::vector<eng::InputEvent>& events);
    // Starts drawing a frame on the canvas, cleared to the given colour.
    void BeginFrame(eng::Color clear);
    // Shows the frame (letterboxed in the window).
    void EndFrame();
    // Writes the canvas as a canvasWidth x canvasHeight PNG: the frame in progress, or the last
    // one after EndFrame.
    bool SaveScreenshot(const std::string& path);
    // The canvas as RGBA bytes, canvasWidth x canvasHeight, opaque.
    bool ReadCanvas(std::vector<uint8_t>& rgba);

    eng::Renderer& Renderer() { return *renderer; }
    SdlRenderer& Backend() { return *renderer; }
    SdlFontProvider& Fonts() { return *fonts; }
    SdlTextInput& TextInput() { return *textInput; }

    bool Headless() const { return options.headless; }
    eng::Vec2 CanvasSize() const { return canvas; }
    const ViewMapping& View() const { return view; }
    float FrameScale() const { return frameScale; }  // off-screen frame pixels per canvas unit
    std::string RendererName() const;
    bool Software() const { return software; }

private:
    explicit SdlFrontend(FrontendOptions options);
    bool Init();
    bool InitHeadless();
    bool InitWindow();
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
    SDL_Surface* surface = nullptr;  // headless drawing surface
    SDL_Renderer* sdlRenderer = nullptr;
    SDL_Texture* frameTarget = nullptr;  // windowed: the canvas at frameScale
    bool software = false;
    bool direct = false;  // windowed without render targets: drawn straight into the window
    float frameScale = 1;
    int targetWidth = 0, targetHeight = 0;
    ViewMapping view;
    std::unique_ptr<SdlRenderer> renderer;
    std::unique_ptr<SdlFontProvider> fonts;
    std::unique_ptr<SdlTextInput> textInput;
    bool inFrame = false;
    bool quitRequested = false;

    // Touch: the first finger down drives the engine's pointer; the others only count for the
    // four-finger tap, reported once until every finger is lifted.
    std::set<SDL_FingerID> fingers;
    SDL_FingerID primaryFinger = 0;
    bool hasPrimary = false;
    bool multiTapReported = false;
    bool mouseDown = false;
};

}  // namespace platform::sdl
