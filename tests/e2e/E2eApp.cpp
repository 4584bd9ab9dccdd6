/*
 * Assembles the app scene on a headless frontend with real storage and HTTP, and drives its frames
 * by the wall clock. The constructor returns early when the frontend or data folder fails, leaving
 * `scene` null; Ready() must hold before frames are run.
 */
#include "E2eApp.h"

#include <chrono>
#include <thread>

#include "engine/Scene.h"
#include "session/Lobby.h"

namespace qirova::e2e {

namespace {
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

E2eApp::E2eApp(platform::AppSettings s, const std::filesystem::path& dataDir, E2eServices extra)
    : settings(std::move(s)) {
    platform::sdl::FrontendOptions fo;
    fo.headless = true;
    fo.vsync = false;
    fo.log = [](const std::string&) {};
    frontend = platform::sdl::SdlFrontend::Create(fo);
    if (!frontend) return;
    std::filesystem::create_directories(dataDir);
    auto opened = platform::DataFolder::Open(dataDir.string(), settings.productName);
    if (!opened) return;
    folder = std::make_unique<platform::DataFolder>(std::move(opened.value()));
    prefs = std::make_unique<platform::PreferenceStore>(folder->Path());
    codec = std::make_unique<platform::sdl::SdlImageCodec>();
    http = std::make_unique<platform::HttpClient>();
    AppServices services;
    // The services are handed over as plain pointers to this object's members, so the scene has to
    // be destroyed before them.
    services.prefs = prefs.get();
    services.settings = &settings;
    services.system = extra.system ? extra.system : &shell;
    services.imageCodec = codec.get();
    services.dataFolder = folder.get();
    services.http = http.get();
    services.google = extra.google;
    services.identity = extra.identity;
    services.push = extra.push;
    scene = std::make_unique<AppScene>(settings, services);
    scene->GetScene().SetRenderer(&frontend->Renderer());
    scene->GetScene().SetFontProvider(&frontend->Fonts());
    scene->Start();
}

E2eApp::~E2eApp() {
    // The lobby environment outlives this object, so it is cleared here, after the scene is gone.
    scene.reset();
    Game::Lobby::environment = {};
}

bool E2eApp::RunUntil(const std::function<bool()>& done, double timeoutSeconds) {
    double end = Now() + timeoutSeconds, last = Now();
    eng::Scene& s = scene->GetScene();
    s.SetRenderer(nullptr);  // nothing is looked at; frames only move time and the network on
    // `done` is tested before the clock, so a condition that already holds succeeds without a
    // frame, even with a timeout of 0.
    while (!done()) {
        if (Now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
        if (eachFrame) eachFrame();
        double now = Now();
        // One step is at most 0.1 s: after a stall of 0.5 s the scene moves on by 0.1 s only.
        s.Frame(std::min(now - last, 0.1));
        last = now;
    }
    return true;
}

void E2eApp::RunFor(double seconds) {
    RunUntil([] { return false; }, seconds);
}

}  // namespace qirova::e2e
