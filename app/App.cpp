#include "app/App.h"

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <thread>
#include <vector>

#include "account/AccountArt.h"
#include "app/AppScene.h"
#include "app/AutoPlayer.h"
#include "app/ScreenGallery.h"
#include "board/BoardArt.h"
#include "engine/Clock.h"
#include "lobby/LobbyArt.h"
#include "platform/identity/DesktopGoogleSignIn.h"
#include "platform/identity/OidcIdentityService.h"
#include "platform/log/DebugLog.h"
#include "platform/push/MqttPushService.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/sdl/SdlSystemShell.h"
#include "platform/sdl/SdlVibrator.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/Theme.h"
#include "shell/flow/FlowScreens.h"

namespace qirova {

using platform::Log;

struct App::Impl {
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<platform::sdl::SdlAudio> audio;
    std::unique_ptr<platform::sdl::SdlVibrator> vibrator;
    std::unique_ptr<platform::sdl::SdlSystemShell> system;
    std::unique_ptr<platform::sdl::SdlImageCodec> codec;
    std::unique_ptr<platform::PreferenceStore> prefs;
    std::unique_ptr<platform::DataFolder> dataFolder;
    std::unique_ptr<platform::identity::DesktopGoogleSignIn> google;
    std::unique_ptr<platform::identity::OidcIdentityService> identity;
    std::unique_ptr<platform::MqttPushService> push;
    std::unique_ptr<AppScene> appScene;
    platform::AppSettings settings;
};

App::App() : impl(std::make_unique<Impl>()) {}
App::~App() = default;

namespace {

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

platform::sdl::LogSink ToDebugLog() {
    return [](const std::string& line) { Log::Info(line); };
}

}  // namespace

int App::Run(const platform::CommandLine& cl, double processStart) {
    if (cl.help) {
        std::fputs(cl.HelpText().c_str(), stdout);
        return 0;
    }
    // a mistyped flag would otherwise start the app with something the player did not ask for
    if (!cl.ok()) {
        for (const std::string& line : cl.ProblemLines()) std::fprintf(stderr, "%s\n", line.c_str());
        return 2;
    }
    if (cl.version) {
        auto loaded = platform::AppSettings::Load(cl);
        if (!loaded) {
            std::fprintf(stderr, "%s: settings: %s\n", cl.program.c_str(), loaded.error().c_str());
            return 2;
        }
        std::printf("%s %s\n", loaded->productName.c_str(), loaded->version.c_str());
        return 0;
    }
    if (cl.listScreens) {
        for (const auto& e : ScreenGallery()) std::printf("%s\n", GalleryName(e).c_str());
        return 0;
    }
    // the board's art is the biggest piece of start-up work and needs nothing else: draw it
    // beside the rest of the start-up
    auto boardArt = std::async(std::launch::async, [] { BoardArt::Get(); });
    // so is the art of the sign-in and home screens (the splash waits for its logo only)
    auto screenArt = std::async(std::launch::async, [] {
        PrewarmShellFlowArt();
        account_art::Logo();
        account_art::GoogleMark();
    });
    auto lobbyArt = std::async(std::launch::async, [] { lobby_art::Prewarm(); });

    auto loaded = platform::AppSettings::Load(cl);
    if (!loaded) {
        Log::Error("settings: " + loaded.error());
        return 2;
    }
    impl->settings = std::move(loaded.value());
    const platform::AppSettings& settings = impl->settings;
    platform::DebugLog::Instance().SetEnabled(settings.isLogAllEnabled);

    auto folder = platform::DataFolder::Open(settings.dataDir, settings.productName);
    if (!folder) {
        Log::Error("data folder: " + folder.error());
        return 2;
    }
    impl->dataFolder = std::make_unique<platform::DataFolder>(std::move(folder.value()));
    impl->prefs = std::make_unique<platform::PreferenceStore>(impl->dataFolder->Path());

    bool screenshot = !cl.screenshotFile.empty();
    platform::sdl::FrontendOptions fo;
    fo.headless = cl.headless;
    fo.title = settings.productName;
    fo.log = ToDebugLog();
    impl->frontend = platform::sdl::SdlFrontend::Create(fo);
    if (!impl->frontend) {
        Log::Error("no window or renderer could be made; try --headless");
        return 3;
    }
    platform::sdl::AudioOptions ao;
    ao.openDevice = !cl.headless;
    ao.log = ToDebugLog();
    impl->audio = std::make_unique<platform::sdl::SdlAudio>(ao);
    impl->vibrator = std::make_unique<platform::sdl::SdlVibrator>(ToDebugLog(), !cl.headless);
    impl->system = std::make_unique<platform::sdl::SdlSystemShell>(ToDebugLog());
    impl->codec = std::make_unique<platform::sdl::SdlImageCodec>(ToDebugLog());

    AppServices services;
    services.prefs = impl->prefs.get();
    services.audio = impl->audio.get();
    services.vibrator = impl->vibrator.get();
    services.system = impl->system.get();
    services.imageCodec = impl->codec.get();
    services.dataFolder = impl->dataFolder.get();
    services.settings = &impl->settings;
    impl->google = std::make_unique<platform::identity::DesktopGoogleSignIn>(impl->settings, *impl->system);
    // the token must answer the sign-in that fetched it
    impl->identity = std::make_unique<platform::identity::OidcIdentityService>(
        impl->settings, [google = impl->google.get()] { return google->LastNonce(); });
    services.google = impl->google.get();
    services.identity = impl->identity.get();
    // the device token is kept beside the preferences
    impl->push = std::make_unique<platform::MqttPushService>(platform::MqttPushService::Options{
        .broker = settings.broker,
        .tokenFile = impl->dataFolder->FilePath("push-token").value_or(std::filesystem::path())});
    services.push = impl->push.get();

    auto ms = [processStart] {
        return std::to_string(int(std::lround((Now() - processStart) * 1000))) + " ms";
    };
    Log::Debug("start-up: front end ready after " + ms());
    // a gallery screen is shown offline, with its sample data
    const GalleryEntry* galleryEntry = nullptr;
    if (!cl.screen.empty()) {
        galleryEntry = FindGalleryEntry(cl.screen);
        if (!galleryEntry) {
            Log::Error("--screen: no screen \"" + cl.screen + "\" (see --list-screens)");
            return 2;
        }
    }
    impl->appScene = std::make_unique<AppScene>(settings, services, AppScene::Options{!galleryEntry});
    Log::Debug("start-up: scene built after " + ms());
    eng::Scene& scene = impl->appScene->GetScene();
    scene.SetRenderer(&impl->frontend->Renderer());
    scene.SetFontProvider(&impl->frontend->Fonts());
    scene.SetTextInputHost(&impl->frontend->TextInput());
    impl->appScene->Start();
    Log::Debug("start-up: scene started after " + ms());
    if (galleryEntry) impl->appScene->OpenGalleryEntry(*galleryEntry);
    if (cl.localMatchPlayers) impl->appScene->StartLocalMatch(*cl.localMatchPlayers);
    AutoPlayer* autoPlayer = nullptr;
    if (cl.autoplay) autoPlayer = scene.Root().AddChild("AutoPlayer")->AddComponent<AutoPlayer>();

    const double after = cl.afterSeconds.value_or(galleryEntry ? galleryEntry->settleSeconds : 0.0);
    const double step = 1.0 / 60.0;
    double virtualTime = 0;
    double last = Now();
    bool first = true;
    std::vector<eng::InputEvent> events;
    int exitCode = 0;
    for (;;) {
        events.clear();
        if (!impl->frontend->PollEvents(events)) break;
        for (const auto& e : events) scene.QueueInput(e);

        // screenshots and headless runs advance virtual time in fixed steps, as fast as they can
        double now = Now();
        double dt = (screenshot || cl.headless) ? step : std::min(now - last, 0.1);
        last = now;

        bool draw = !cl.headless || (screenshot && virtualTime + dt + 1e-9 >= after);
        scene.SetRenderer(draw ? &impl->frontend->Renderer() : nullptr);
        if (draw) impl->frontend->BeginFrame(theme::kBackgroundBottom);
        scene.Frame(dt);
        virtualTime += dt;
        if (first && draw) {
            first = false;
            Log::Info("first frame drawn after " +
                      std::to_string(int(std::lround((Now() - processStart) * 1000))) + " ms");
        }
        if (draw && screenshot && virtualTime + 1e-9 >= after) {
            bool saved = impl->frontend->SaveScreenshot(cl.screenshotFile);
            Log::Info(std::string(saved ? "screenshot written: " : "screenshot failed: ") +
                      cl.screenshotFile);
            exitCode = saved ? 0 : 4;
            break;
        }
        if (draw) impl->frontend->EndFrame();
        if (autoPlayer && autoPlayer->Finished() && !screenshot) {
            Log::Info("autoplay: match finished after " + std::to_string(virtualTime) + " s of play");
            break;
        }
        if (cl.headless && !screenshot && !autoPlayer)
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    Log::Info("peak memory " + std::to_string(PeakMemoryKb() / 1024) + " MB");
    impl->appScene.reset();
    return exitCode;
}

}  // namespace qirova
