/*
 * Runs the SDL side of the program: opens a window or a headless canvas, picks a GPU or CPU back
 * end, shows frames and turns SDL events into engine input. Create builds the object and Init sets
 * it up; after success exactly one of cpu and gpu exists, and the methods branch on that. A frame
 * is drawn off screen between BeginFrame and EndFrame, then stretched into the window's box. The
 * shared view ties window points, output pixels and canvas units together, so RefreshView must run
 * before positions are converted or the frame target is sized.
 */
#include "platform/sdl/SdlFrontend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::sdl {

// Looks for a known software driver anywhere in the name, with case respected. An empty name
// matches nothing, so a renderer that does not use OpenGL is not taken for a software one.
bool IsSoftwareGlRenderer(const std::string& glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SwiftShader"})
        if (glRenderer.find(name) != std::string::npos) return true;
    return false;
}

namespace {

// The OpenGL driver's own name when the renderer draws through OpenGL, else empty. Its context is
// current right after SDL_CreateRenderer.
std::string GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Comparing only the first six characters accepts SDL's "opengl", "opengles" and "opengles2"
    // alike.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned int);
    // The function is looked up at run time, so the program need not link against OpenGL; a failed
    // lookup ends as an empty name.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Without a display SDL falls back to a driver whose windows nobody sees; one named in
// SDL_VIDEODRIVER was asked for and is used as it is.
bool DrawsNowhere() {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked && *asked) return false;
    // SDL returns null here while video is not running, and that counts as false.
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// A display is named, so the fall-back may have been a connection the server dropped.
bool DisplayNamed() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty names no display.
        if (v && *v) return true;
    }
    return false;
}

// Far outside any canvas: a release here ends a press without clicking anything.
constexpr float kNowhere = -1.0e6f;

// Covers only keys that act as commands; the rest become None, which MapEvent drops. Typed
// characters arrive separately through SDL_TEXTINPUT.
eng::Key MapKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_BACKSPACE:
            return eng::Key::Backspace;
        case SDLK_DELETE:
            return eng::Key::Delete;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return eng::Key::Enter;
        case SDLK_ESCAPE:
            return eng::Key::Escape;
        case SDLK_LEFT:
            return eng::Key::Left;
        case SDLK_RIGHT:
            return eng::Key::Right;
        case SDLK_HOME:
            return eng::Key::Home;
        case SDLK_END:
            return eng::Key::End;
        case SDLK_TAB:
            return eng::Key::Tab;
        case SDLK_F1:
            return eng::Key::F1;
        case SDLK_F12:
            return eng::Key::F12;
        case SDLK_AC_BACK:
            return eng::Key::Back;
        default:
            return eng::Key::None;
    }
}

// Id 0 is used for the mouse and id 1 for the primary finger, so the two presses can be told
// apart.
eng::InputEvent Pointer(eng::InputType type, int id, eng::Vec2 at) {
    eng::InputEvent e;
    e.type = type;
    e.pointerId = id;
    e.position = at;
    return e;
}

}  // namespace

// Returns null when setup fails, and the half-built object is then destroyed with whatever it had
// acquired. noDisplay may be null; it is set to true only when Init stopped because SDL had no
// visible display, so the caller can tell that from other failures.
std::unique_ptr<SdlFrontend> SdlFrontend::Create(FrontendOptions options, bool* noDisplay) {
    if (noDisplay) *noDisplay = false;
    std::unique_ptr<SdlFrontend> frontend(new SdlFrontend(std::move(options)));
    if (!frontend->Init()) {
        if (noDisplay) *noDisplay = frontend->displayMissing;
        return nullptr;
    }
    return frontend;
}

SdlFrontend::SdlFrontend(FrontendOptions options_)
    : options(std::move(options_)), log(OrStderr(options.log)) {
    // One bad dimension replaces both, so 500 x 0 becomes 720 x 1280 and not a mix of the two.
    // Later code divides by the canvas size and needs it positive.
    if (options.canvasWidth <= 0 || options.canvasHeight <= 0) {
        options.canvasWidth = 720;
        options.canvasHeight = 1280;
    }
    canvas = {float(options.canvasWidth), float(options.canvasHeight)};
    // Until a window exists, the canvas size stands in for both window and output size, so view
    // can already be used.
    view = MakeViewMapping(canvas, options.canvasWidth, options.canvasHeight, options.canvasWidth,
                           options.canvasHeight);
}

// Teardown runs against the order of creation: textures before their renderer, the renderer before
// its window, and the video subsystem last. The checks are needed because Init can stop at any
// stage.
SdlFrontend::~SdlFrontend() {
    textInput.reset();
    fonts.reset();
    gpu.reset();  // before its SDL renderer goes
    cpu.reset();
    if (frameTarget) SDL_DestroyTexture(frameTarget);
    if (surfaceTexture) SDL_DestroyTexture(surfaceTexture);
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Valid only after Create has succeeded; before that both pointers may be null.
eng::Renderer& SdlFrontend::Renderer() {
    if (cpu) return *cpu;
    return *gpu;
}

// Brings up video, then fonts and text input, then a back end. Fonts come before the back end
// because UseCpu and MakeFrameTarget both set their raster scale. A false return leaves cleanup to
// the destructor.
bool SdlFrontend::Init() {
    if (options.headless) {
        // The driver is forced before SDL starts, since SDL picks it during initialisation; the
        // environment value also overrides one the user had set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    // Desktop mice must not also arrive as touches; touches that SDL turns into mouse events are
    // dropped by the mapping so a tap is never counted twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log(std::string("SdlFrontend: SDL video did not start: ") + SDL_GetError());
        return false;
    }
    videoStarted = true;
    // a busy X server now and then drops a new connection: ask again before giving up on it
    for (int retry = 0; retry < 2 && !options.headless && DrawsNowhere() && DisplayNamed(); ++retry) {
        // SDL chooses its driver only when video starts, so the subsystem has to be stopped and
        // started to get another choice. This happens at most twice, with 10 ms between.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Delay(10);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            // The subsystem was already shut down above, so the destructor must not quit it a
            // second time.
            videoStarted = false;
            log(std::string("SdlFrontend: SDL video did not start: ") + SDL_GetError());
            return false;
        }
    }
    if (!options.headless && DrawsNowhere()) {
        // Still on an invisible driver after the retries; the flag is what Create passes on as
        // noDisplay.
        displayMissing = true;
        return false;
    }
    FontOptions fontOptions = options.fonts;
    // A log sink set for the fonts wins; otherwise they share this object's.
    if (!fontOptions.log) fontOptions.log = log;
    fonts = std::make_unique<SdlFontProvider>(std::move(fontOptions));
    textInput =
        std::make_unique<SdlTextInput>([this](const eng::Rect& r) { return CanvasToWindow(view, r); });
    SDL_StopTextInput();  // desktop SDL starts with text input on; only a focused field wants it

    // Headless mode has no window and so no SDL renderer; the canvas surface is all it draws to.
    if (options.headless) return UseCpu();
    if (!InitWindow()) return false;
    // MakeFrameTarget sizes its texture from view, so the real window size has to be in place
    // first.
    RefreshView();
    // Starts zeroed, so a failed query reads as no render target support and leads to the CPU back
    // end.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdlRenderer, &info);
    bool accelerated = (info.flags & SDL_RENDERER_SOFTWARE) == 0 && (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // A software OpenGL driver (virtual displays, remote desktops) spends tens of milliseconds on a
    // frame that our own CPU back end draws in a few.
    const std::string gl = accelerated && options.cpuOverSoftwareGl ? GlRendererName(sdlRenderer) : "";
    // gl is empty when the check is switched off or the renderer is not OpenGL, and then the
    // accelerated path stands.
    if (IsSoftwareGlRenderer(gl)) {
        log("SdlFrontend: the OpenGL driver draws in software (" + gl + "), drawing on the CPU");
        accelerated = false;
    }
    if (accelerated && !options.forceSoftware) {
        gpu = std::make_unique<SdlRenderer>(sdlRenderer, log);
        if (MakeFrameTarget()) return true;
        // gpu goes before UseCpu runs, so only one back end is left and a later resize does not
        // try to build a frame target.
        gpu.reset();
        log(std::string("SdlFrontend: no off-screen frame (") + SDL_GetError() + "), drawing on the CPU");
    }
    return UseCpu();
}

// Sets up drawing into a plain surface of exactly the canvas size, one pixel per canvas unit
// whatever the window size. With a window, a streaming texture of the same size carries each
// finished frame to it. Needs fonts, and sdlRenderer when there is a window.
bool SdlFrontend::UseCpu() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, options.canvasWidth, options.canvasHeight, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log(std::string("SdlFrontend: no canvas surface: ") + SDL_GetError());
        return false;
    }
    if (window) {
        surfaceTexture = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                           options.canvasWidth, options.canvasHeight);
        if (!surfaceTexture) {
            log(std::string("SdlFrontend: cannot show the canvas: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureScaleMode(surfaceTexture, SDL_ScaleModeLinear);
        // Without blending the canvas replaces what is under it, whatever alpha its pixels hold.
        SDL_SetTextureBlendMode(surfaceTexture, SDL_BLENDMODE_NONE);
    }
    cpu = std::make_unique<SoftwareRenderer>(log);
    cpu->SetTarget(surface, 1.0f);
    frameScale = 1;
    fonts->SetRasterScale(1);
    return true;
}

// Opens the window and gives it some SDL renderer, hardware first unless software is forced. The
// renderer's flags later decide in Init which back end draws.
bool SdlFrontend::InitWindow() {
    // SDL positions and sizes are in window points; with high DPI allowed, the output can have
    // more pixels than that, which RefreshView accounts for.
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(options.windowWidth, 1), std::max(options.windowHeight, 1),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        log(std::string("SdlFrontend: no window: ") + SDL_GetError());
        return false;
    }
    SDL_SetWindowMinimumSize(window, 180, 320);
    if (!options.forceSoftware) {
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        sdlRenderer = SDL_CreateRenderer(window, -1, flags);
        if (!sdlRenderer)
            log(std::string("SdlFrontend: no hardware renderer (") + SDL_GetError() +
                "), drawing on the CPU");
    }
    // Reached when software is forced or no hardware renderer came up. Init sees the software flag
    // and turns to UseCpu, so this renderer only puts the finished canvas on the window.
    if (!sdlRenderer) sdlRenderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer) {
        log(std::string("SdlFrontend: no renderer: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Joins the back end and SDL's driver: "cpu on opengl" when our CPU drawing is shown through
// OpenGL, "opengl" for the GPU back end, "cpu" when headless, and "none" before either exists.
std::string SdlFrontend::RendererName() const {
    std::string name = cpu ? "cpu" : "";
    SDL_RendererInfo info{};
    if (sdlRenderer && SDL_GetRendererInfo(sdlRenderer, &info) == 0 && info.name)
        name += (name.empty() ? "" : " on ") + std::string(info.name);
    return name.empty() ? "none" : name;
}

void SdlFrontend::RefreshView() {
    if (!window) {
        view = MakeViewMapping(canvas, options.canvasWidth, options.canvasHeight, options.canvasWidth,
                               options.canvasHeight);
        return;
    }
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    // Output size is in pixels and window size in points: a 400 x 800 window may have an 800 x
    // 1600 output. If the query fails, the two are taken as equal.
    if (SDL_GetRendererOutputSize(sdlRenderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) {
        ow = ww;
        oh = wh;
    }
    view = MakeViewMapping(canvas, ww, wh, ow, oh);
}

// Makes the off-screen texture fit the current view and returns at once if it already does, so it
// can be called every frame. At scale 1.5 a 720 x 1280 canvas gets a 1080 x 1920 texture. On false
// there is no frame target.
bool SdlFrontend::MakeFrameTarget() {
    float scale = FrameScaleFor(view.box.scale, options.maxFrameScale);
    int tw = int(std::lround(canvas.x * scale)), th = int(std::lround(canvas.y * scale));
    if (frameTarget && tw == targetWidth && th == targetHeight) return true;
    if (frameTarget) {
        // The renderer is flushed while the old target still exists, before the texture is
        // destroyed.
        gpu->Flush();
        SDL_DestroyTexture(frameTarget);
        frameTarget = nullptr;
    }
    frameTarget = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    if (!frameTarget && scale > 1) {
        scale = 1;
        tw = options.canvasWidth;
        th = options.canvasHeight;
        frameTarget =
            SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
    }
    if (!frameTarget) return false;
    SDL_SetTextureScaleMode(frameTarget, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(frameTarget, SDL_BLENDMODE_NONE);
    targetWidth = tw;
    targetHeight = th;
    frameScale = scale;
    // Text is rasterised at the frame's own scale, so its pixels match those of the target.
    fonts->SetRasterScale(frameScale);
    return true;
}

// The CPU back end keeps its fixed canvas and needs only a fresh view; the GPU one may also need a
// new frame target, so that is checked before anything is drawn.
void SdlFrontend::BeginFrame(eng::Color clear) {
    if (cpu) {
        if (window) RefreshView();
        cpu->BeginFrame(clear);
        return;
    }
    RefreshView();
    // With no target the frame is skipped, and EndFrame shows just the bar colour.
    if (!MakeFrameTarget()) return;
    SDL_SetRenderTarget(sdlRenderer, frameTarget);  // resets viewport, clip and scale
    // Uses the rounded texture size and not frameScale, so the canvas fills the texture exactly: a
    // 721 wide canvas at 1.5 gets 1082 pixels, a scale of about 1.5007.
    SDL_RenderSetScale(sdlRenderer, float(targetWidth) / canvas.x, float(targetHeight) / canvas.y);
    SDL_SetRenderDrawColor(sdlRenderer, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(sdlRenderer);
    gpu->BeginFrame();
}

// Shows the finished canvas. Headless there is nothing to present, and the surface simply keeps
// the frame for ReadCanvas.
void SdlFrontend::EndFrame() {
    if (!window) return;
    SDL_Texture* frame = frameTarget;
    if (cpu) {
        frame = surfaceTexture;
        if (frame) SDL_UpdateTexture(frame, nullptr, surface->pixels, surface->pitch);
    } else {
        // Pending drawing has to reach the frame texture before the target is switched back to the
        // window.
        gpu->Flush();
        gpu->SetClip(std::nullopt);
        SDL_SetRenderTarget(sdlRenderer, nullptr);
    }
    // The canvas scale must not apply here, because view.box is in output pixels.
    SDL_RenderSetScale(sdlRenderer, 1, 1);
    SDL_RenderSetViewport(sdlRenderer, nullptr);
    SDL_SetRenderDrawColor(sdlRenderer, options.barColor.r, options.barColor.g, options.barColor.b, 255);
    // Clearing paints the whole window in the bar colour; the frame then covers the box and leaves
    // the bars around it.
    SDL_RenderClear(sdlRenderer);
    SDL_Rect box{view.box.x, view.box.y, view.box.w, view.box.h};
    if (frame) SDL_RenderCopy(sdlRenderer, frame, nullptr, &box);
    SDL_RenderPresent(sdlRenderer);
}

// Fills rgba with canvasWidth x canvasHeight pixels of four bytes, rows packed from the top,
// whatever the frame's own scale. On failure rgba is left as it was.
bool SdlFrontend::ReadCanvas(std::vector<uint8_t>& rgba) {
    int w = options.canvasWidth, h = options.canvasHeight;
    SDL_Surface* shot = nullptr;
    if (cpu) {
        shot = surface;
    } else {
        if (!frameTarget) return false;
        gpu->Flush();
        SDL_Surface* read =
            SDL_CreateRGBSurfaceWithFormat(0, targetWidth, targetHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!read) return false;
        // The target in use is remembered and put back, so this works both during a frame, when it
        // is already frameTarget, and after EndFrame, when it is the window.
        SDL_Texture* previous = SDL_GetRenderTarget(sdlRenderer);
        if (previous != frameTarget) SDL_SetRenderTarget(sdlRenderer, frameTarget);
        int rc =
            SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, read->pixels, read->pitch);
        if (previous != frameTarget) SDL_SetRenderTarget(sdlRenderer, previous);
        if (rc != 0) {
            log(std::string("SdlFrontend: cannot read the canvas: ") + SDL_GetError());
            SDL_FreeSurface(read);
            return false;
        }
        shot = read;
        // A frame made at another scale is resampled to canvas size, so callers get the same
        // dimensions on any window.
        if (targetWidth != w || targetHeight != h) {
            shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!shot || SDL_SoftStretchLinear(read, nullptr, shot, nullptr) != 0) {
                log(std::string("SdlFrontend: cannot scale the canvas: ") + SDL_GetError());
                if (shot) SDL_FreeSurface(shot);
                SDL_FreeSurface(read);
                return false;
            }
            // From here shot is a separate surface and the full-size copy is no longer needed.
            SDL_FreeSurface(read);
        }
    }
    rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        // Rows are found through pitch, since a surface may pad them; the output has no padding.
        auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) +
                                                      size_t(y) * shot->pitch);
        uint8_t* out = &rgba[size_t(y) * size_t(w) * 4];
        for (int x = 0; x < w; ++x) {
            // The value is ARGB, so 0xFF112233 is written as the bytes 11, 22, 33 and then 255.
            uint32_t p = row[x];
            out[x * 4 + 0] = uint8_t(p >> 16);
            out[x * 4 + 1] = uint8_t(p >> 8);
            out[x * 4 + 2] = uint8_t(p);
            out[x * 4 + 3] = 255;  // a frame is opaque
        }
    }
    // In CPU mode shot is the live canvas, which this object keeps; otherwise it is a temporary
    // copy.
    if (shot != surface) SDL_FreeSurface(shot);
    return true;
}

bool SdlFrontend::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    if (!ReadCanvas(rgba)) return false;
    // This surface borrows rgba's memory, so the vector must outlive it; freeing the surface
    // leaves the pixels alone.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), options.canvasWidth, options.canvasHeight, 32,
                                           options.canvasWidth * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log("SdlFrontend: cannot write screenshot " + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

eng::Vec2 SdlFrontend::MouseToCanvas(int x, int y) const {
    return WindowToCanvas(view, {float(x), float(y)});
}

// Ends any single-finger press and then reports the multi-finger tap. The MultiTap event is pushed
// last, which the SDL_MULTIGESTURE case relies on, and the flag blocks another report until all
// fingers are up.
void SdlFrontend::ReportMultiTap(eng::Vec2 at, std::vector<eng::InputEvent>& out) {
    if (hasPrimary) {
        // The first finger's press must not turn into a tap on whatever lies under it.
        out.push_back(Pointer(eng::InputType::PointerUp, 1, {kNowhere, kNowhere}));
        hasPrimary = false;
    }
    eng::InputEvent e;
    e.type = eng::InputType::MultiTap;
    e.position = at;
    // At least 4 is reported, because a gesture event can arrive while fewer fingers are tracked
    // here.
    e.fingers = std::max<int>(4, int(fingers.size()));
    out.push_back(e);
    multiTapReported = true;
}

// Reading clears the request, so each one is handed out once, however many events raised it.
bool SdlFrontend::TakeRedraw() {
    bool due = redrawDue;
    redrawDue = false;
    return due;
}

// Returns 0 when the rate is not known: headless, on a failed query, or when SDL itself reports
// none.
int SdlFrontend::RefreshRate() const {
    if (!window) return 0;
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return std::max(mode.refresh_rate, 0);
}

// Appends to events without clearing it. A quit does not stop the loop, so input queued with it is
// still delivered; the flag stays set, and every later call returns false too.
bool SdlFrontend::PollEvents(std::vector<eng::InputEvent>& events) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            quitRequested = true;
            continue;
        }
        MapEvent(e, events);
    }
    return !quitRequested;
}

// Translates one SDL event into zero or more engine events, and also keeps the press, finger and
// redraw state that later events depend on.
void SdlFrontend::MapEvent(const SDL_Event& e, std::vector<eng::InputEvent>& out) {
    auto fingerAt = [this](float nx, float ny) {
        // SDL gives touch positions as fractions of the window, so 0.5 across a window 400 points
        // wide is point 200 before the canvas mapping.
        return WindowToCanvas(view, {nx * view.windowPoints.x, ny * view.windowPoints.y});
    };
    switch (e.type) {
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    // The view is updated first, so the frame target gets the new size and pointer
                    // events later in the same batch are mapped with it.
                    RefreshView();
                    // the frame's resolution follows now, so the next frame's text is made for it
                    if (gpu) MakeFrameTarget();
                    redrawDue = true;
                    break;
                // Gaining focus is reported as Resume, like the return to the foreground further
                // down, so the engine may receive it more than once.
                case SDL_WINDOWEVENT_FOCUS_GAINED: {
                    eng::InputEvent r;
                    r.type = eng::InputType::Resume;
                    out.push_back(r);
                    break;
                }
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    redrawDue = true;
                    break;
                default:
                    break;
            }
            break;
        // The textures survive this event but what was drawn into them is lost, so a new frame is
        // enough.
        case SDL_RENDER_TARGETS_RESET:
            redrawDue = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            redrawDue = true;
            // Every SDL texture is gone: pictures are uploaded again on their next use.
            if (gpu) gpu->InvalidateAll();
            if (frameTarget) {
                SDL_DestroyTexture(frameTarget);
                frameTarget = nullptr;
                // With the pointer null and the sizes at zero, the next MakeFrameTarget builds a
                // new texture.
                targetWidth = targetHeight = 0;
            }
            if (surfaceTexture) {
                SDL_DestroyTexture(surfaceTexture);
                surfaceTexture =
                    SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      options.canvasWidth, options.canvasHeight);
                if (surfaceTexture) SDL_SetTextureBlendMode(surfaceTexture, SDL_BLENDMODE_NONE);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Events marked SDL_TOUCH_MOUSEID were made by SDL from touches that also arrive as
            // finger events.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown = true;
            out.push_back(Pointer(eng::InputType::PointerDown, 0, MouseToCanvas(e.button.x, e.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Movement is reported only while the left button is held; plain hovering produces
            // nothing.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown) break;
            out.push_back(Pointer(eng::InputType::PointerMove, 0, MouseToCanvas(e.motion.x, e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // A release without a press seen here is dropped, so each PointerUp has its
            // PointerDown.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown)
                break;
            mouseDown = false;
            out.push_back(Pointer(eng::InputType::PointerUp, 0, MouseToCanvas(e.button.x, e.button.y)));
            break;
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float amount = e.wheel.preciseY;
            // A flipped wheel, as with natural scrolling, reports the opposite sign; undoing it
            // gives one direction on all systems.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
            if (amount == 0) break;
            eng::InputEvent w;
            w.type = eng::InputType::Wheel;
            w.position = MouseToCanvas(e.wheel.mouseX, e.wheel.mouseY);
            w.wheel = amount;
            out.push_back(w);
            break;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            fingers.insert(e.tfinger.fingerId);
            eng::Vec2 at = fingerAt(e.tfinger.x, e.tfinger.y);
            // Only a finger that lands alone becomes the pointer. If it lifts while a second one
            // stays down, no other finger takes over until all are up.
            if (!hasPrimary && fingers.size() == 1 && !multiTapReported) {
                hasPrimary = true;
                primaryFinger = e.tfinger.fingerId;
                out.push_back(Pointer(eng::InputType::PointerDown, 1, at));
            }
            // The fourth finger triggers the report; multiTapReported keeps a fifth from repeating
            // it.
            if (fingers.size() >= 4 && !multiTapReported) ReportMultiTap(at, out);
            break;
        }
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (hasPrimary && e.tfinger.fingerId == primaryFinger)
                out.push_back(Pointer(eng::InputType::PointerMove, 1, fingerAt(e.tfinger.x, e.tfinger.y)));
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            fingers.erase(e.tfinger.fingerId);
            // After a multi-tap hasPrimary is already false, so the first finger's lift does not
            // send a second PointerUp.
            if (hasPrimary && e.tfinger.fingerId == primaryFinger) {
                hasPrimary = false;
                out.push_back(Pointer(eng::InputType::PointerUp, 1, fingerAt(e.tfinger.x, e.tfinger.y)));
            }
            // Only when the last finger is up may a new press or multi-tap begin.
            if (fingers.empty()) multiTapReported = false;
            break;
        case SDL_MULTIGESTURE:
            // Second way to the same report, for a gesture that shows four fingers before the
            // finger events have; the shared flag prevents a double one.
            if (e.mgesture.numFingers >= 4 && !multiTapReported) {
                ReportMultiTap(fingerAt(e.mgesture.x, e.mgesture.y), out);
                // The last event is the MultiTap just pushed, and the gesture's own finger count
                // replaces the tracked one.
                out.back().fingers = std::max<int>(4, e.mgesture.numFingers);
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND: {
            eng::InputEvent r;
            r.type = eng::InputType::Resume;
            out.push_back(r);
            redrawDue = true;
            break;
        }
        case SDL_DROPFILE: {
            // SDL hands over the path's memory
            if (!e.drop.file) break;
            eng::InputEvent d;
            d.type = eng::InputType::DropFile;
            d.text = e.drop.file;
            // Freed only after the path has been put into the event.
            SDL_free(e.drop.file);
            out.push_back(d);
            break;
        }
        case SDL_TEXTINPUT: {
            eng::InputEvent t;
            t.type = eng::InputType::Text;
            t.text = e.text.text;
            if (!t.text.empty()) out.push_back(t);
            break;
        }
        case SDL_KEYDOWN: {
            eng::Key key = MapKey(e.key.keysym.sym);
            // Keys without a mapping produce no event at all.
            if (key == eng::Key::None) break;
            eng::InputEvent k;
            k.type = eng::InputType::Key;
            k.key = key;
            out.push_back(k);
            break;
        }
        default:
            break;
    }
}

}  // namespace platform::sdl
