#include "app/App.h"

#include <poll.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "account/AccountArt.h"
#include "app/AppScene.h"
#include "app/AutoPlayer.h"
#include "app/Driver.h"
#include "app/FrameLoop.h"
#include "app/ScreenGallery.h"
#include "board/BoardArt.h"
#include "board/DiceController.h"
#include "engine/Clock.h"
#include "lobby/LobbyArt.h"
#include "platform/chat/MqttChatClient.h"
#include "platform/identity/DesktopGoogleSignIn.h"
#include "platform/identity/OidcIdentityService.h"
#include "platform/log/DebugLog.h"
#include "platform/picker/DesktopImagePicker.h"
#include "platform/push/MqttPushService.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/sdl/SdlSystemShell.h"
#include "platform/sdl/SdlVibrator.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "session/Lobby.h"
#include "shell/SharedRandom.h"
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
    std::unique_ptr<platform::DesktopImagePicker> picker;
    std::unique_ptr<platform::PreferenceStore> prefs;
    std::unique_ptr<platform::DataFolder> dataFolder;
    std::unique_ptr<platform::identity::DesktopGoogleSignIn> google;
    std::unique_ptr<platform::identity::OidcIdentityService> identity;
    std::unique_ptr<platform::MqttPushService> push;
    std::unique_ptr<platform::MqttChatClient> chat;  // outlives the scene that listens to it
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

// The SDL front end as the frame loop's screen.
class SdlScreen final : public FrameScreen {
public:
    explicit SdlScreen(platform::sdl::SdlFrontend& frontend) : frontend(frontend) {}
    bool PollEvents(std::vector<eng::InputEvent>& events, bool& redraw) override {
        bool running = frontend.PollEvents(events);
        redraw = frontend.TakeRedraw();
        return running;
    }
    void BeginFrame() override { frontend.BeginFrame(theme::kBackgroundBottom); }
    eng::Renderer& Renderer() override { return frontend.Renderer(); }
    void EndFrame() override { frontend.EndFrame(); }

private:
    platform::sdl::SdlFrontend& frontend;
};

// The setting, never above what the display reports; 60 when neither says.
double FrameRate(const platform::AppSettings& settings, const platform::sdl::SdlFrontend& frontend) {
    const int display = frontend.RefreshRate();
    if (settings.maxFrameRate > 0)
        return display > 0 ? std::min(settings.maxFrameRate, display) : settings.maxFrameRate;
    return display > 0 ? display : 60;
}

// The rest of a frame's time is spent waiting on the game connection, so a packet is handled
// when it arrives. While the chat relay has a socket the wait also ends when that socket is
// readable, and the chat client is serviced then, as the game connection's packets are: a relayed
// roll starts its die when it arrives, not at the next frame. Without a game connection it is a
// wait on the chat socket alone, or a short sleep.
void WaitForNetwork(double seconds, platform::ChatService* chat) {
    const double start = Now();
    const int chatFd = chat ? chat->WaitDescriptor() : -1;
    // a handler may replace the connection; the old one lives until the session's next poll
    if (net::Connection* connection = Game::Lobby::socketManager.get()) {
        connection->WakeOnReadable(chatFd);
        connection->Poll(seconds);
    } else if (chatFd >= 0) {
        pollfd p{chatFd, POLLIN, 0};
        ::poll(&p, 1, std::max(1, int(seconds * 1000)));
    }
    if (chatFd >= 0) {
        pollfd p{chatFd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) chat->Service();
    }
    // never spin on a connection that comes back at once with nothing done
    const double spent = Now() - start;
    if (spent < 0.0005)
        std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds - spent, 0.001)));
}

// The steps of the drive file, or the line that says why there are none (the run then ends
// with code 3 before anything starts).
std::optional<std::vector<DriveStep>> ReadDriveFile(const std::string& file) {
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(file, ec) || !in) {
        std::fprintf(stderr, "drive: %s: cannot be read\n", file.c_str());
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    DriveScript script = DriveScript::Parse(text.str());
    if (!script.error.empty()) {
        std::fprintf(stderr, "drive: %s\n", script.error.c_str());
        return std::nullopt;
    }
    return std::move(script.steps);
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
    // a malformed drive file fails before a window opens
    std::optional<std::vector<DriveStep>> driveSteps;
    if (!cl.driveFile.empty()) {
        driveSteps = ReadDriveFile(cl.driveFile);
        if (!driveSteps) return 3;
    }
    // the board's art is the biggest piece of start-up work and needs nothing else: draw it
    // beside the rest of the start-up
    auto boardArt = std::async(std::launch::async, [] { BoardArt::Get(); });
    // so is the art of the sign-in and home screens (the splash waits for its logo only)
    auto screenArt = std::async(std::launch::async, [] {
        PrewarmShellFlowArt();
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
    if (screenshot) {
        // the same command renders the same picture: the dice and the pictures picked for show
        // follow a fixed seed (time is virtual there already)
        constexpr std::uint32_t kScreenshotSeed = 20240601;
        shared_random::Pin(kScreenshotSeed);
        DiceController::SetRollSource([engine = std::make_shared<std::mt19937>(kScreenshotSeed)] {
            return std::uniform_int_distribution<int>(1, 6)(*engine);
        });
    }
    platform::sdl::FrontendOptions fo;
    fo.headless = cl.headless;
    fo.title = settings.productName;
    fo.log = ToDebugLog();
    bool noDisplay = false;
    impl->frontend = platform::sdl::SdlFrontend::Create(fo, &noDisplay);
    if (!impl->frontend) {
        // a window nobody can see is of no use: stop, and say what would work
        Log::Error(noDisplay ? "no display to open a window on; run with --headless to run without one"
                             : "no window or renderer could be made; try --headless");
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
    impl->picker = std::make_unique<platform::DesktopImagePicker>(*impl->codec);
    services.imagePicker = impl->picker.get();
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
    if (settings.chat.enabled) {
        impl->chat = std::make_unique<platform::MqttChatClient>(
            platform::MqttChatClient::Options{.settings = settings.chat});
        services.chat = impl->chat.get();
    } else {
        Log::Info("chat: no valid \"chat\" block in the settings; the roll relay is off");
    }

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
    Driver* driver = nullptr;
    if (driveSteps) {
        driver = scene.Root().AddChild("Driver")->AddComponent<Driver>(std::move(*driveSteps));
        driver->log = [](const std::string& line) { Log::Info(line); };
    }

    const double after = cl.afterSeconds.value_or(galleryEntry ? galleryEntry->settleSeconds : 0.0);
    const double step = 1.0 / 60.0;
    SdlScreen screen(*impl->frontend);
    eng::SteadyClock clock;
    FrameLoopOptions lo;
    // screenshots and headless runs advance virtual time in fixed steps; screenshots and a
    // headless autoplay as fast as they can. A drive keeps the scene's clock on real time: its
    // waits are for a server.
    if (screenshot || cl.headless) lo.fixedStep = step;
    lo.frameRate =
        (screenshot || (cl.headless && autoPlayer && !driver)) ? 0 : FrameRate(settings, *impl->frontend);
    // the loop lets go of the scene before the scene goes
    auto loopOwner = std::make_unique<FrameLoop>(
        scene, screen, clock, [chat = impl->chat.get()](double seconds) { WaitForNetwork(seconds, chat); },
        lo);
    FrameLoop& loop = *loopOwner;
    const double loopStart = Now();
    bool first = true;
    int exitCode = 0;
    for (;;) {
        // the frame due for the screenshot is drawn whatever it shows; headless frames are not drawn
        const bool shotDue = screenshot && step * double(loop.Frames() + 1) + 1e-9 >= after;
        const std::optional<std::string> driveShot = driver ? driver->PendingScreenshot() : std::nullopt;
        FrameLoop::Draw draw = shotDue || driveShot ? FrameLoop::Draw::Always
                               : cl.headless        ? FrameLoop::Draw::No
                                                    : FrameLoop::Draw::IfChanged;
        if (!loop.Step(draw)) break;
        if (first && loop.Presented() > 0) {
            first = false;
            Log::Info("first frame drawn after " +
                      std::to_string(int(std::lround((Now() - processStart) * 1000))) + " ms");
        }
        if (shotDue) {
            bool saved = impl->frontend->SaveScreenshot(cl.screenshotFile);
            Log::Info(std::string(saved ? "screenshot written: " : "screenshot failed: ") +
                      cl.screenshotFile);
            exitCode = saved ? 0 : 4;
            break;
        }
        if (driveShot) {
            const bool saved = impl->frontend->SaveScreenshot(*driveShot);
            Log::Info(std::string(saved ? "screenshot written: " : "screenshot failed: ") + *driveShot);
            driver->ScreenshotTaken(saved);
        }
        if (driver && driver->Finished()) {
            if (!driver->Failure().empty()) std::fprintf(stderr, "drive: %s\n", driver->Failure().c_str());
            exitCode = driver->ExitCode();
            break;
        }
        // a drive decides itself when the run ends
        if (autoPlayer && autoPlayer->Finished() && !screenshot && !driver) {
            Log::Info("autoplay: match finished after " + std::to_string(scene.Time()) + " s of play");
            break;
        }
    }
    const double seconds = std::max(Now() - loopStart, 1e-6);
    char rates[96];
    std::snprintf(rates, sizeof rates, "(%.1f frames a second, %.1f shown a second)",
                  double(loop.Frames()) / seconds, double(loop.Presented()) / seconds);
    Log::Info("frame loop: " + std::to_string(loop.Frames()) + " frames, " +
              std::to_string(loop.Presented()) + " shown in " +
              std::to_string(int(std::lround(seconds * 1000))) + " ms " + rates +
              (lo.frameRate > 0 ? ", at most " + std::to_string(int(std::lround(lo.frameRate))) + " a second"
                                : std::string()));
    loopOwner.reset();
    Log::Info("peak memory " + std::to_string(PeakMemoryKb() / 1024) + " MB");
    impl->appScene.reset();
    return exitCode;
}

}  // namespace qirova
