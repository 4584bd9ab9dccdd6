/*
 * Supplies the fakes and the base fixture that the shell tests build on. SetUp creates the node
 * tree, stores the resulting pointers in the registry's slots and hands it the fake services, but
 * shows nothing; Start() then starts the scene and runs one frame. Tests can therefore change
 * slots, preferences or hooks between the two calls. The fakes keep what they were told in public
 * members, which tests read directly.
 */
#pragma once
// A scene built like the app's: registry, screen root with backdrop, overlays and stand-in screens,
// the sound and utility services, with fake audio, vibration and picture decoding.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/AudioOutput.h"
#include "platform/interfaces/Vibrator.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/AssetOfGame.h"
#include "shell/EventSocket.h"
#include "shell/Loader.h"
#include "shell/LogViewer.h"
#include "shell/MessagePanel.h"
#include "shell/ShellScreens.h"
#include "shell/SoundManager.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "shell/Widgets.h"
#include "tests/support/LogWatch.h"

// Screens that later subsystems build; here they are plain components standing in for them.
namespace qirova {
// These are full definitions, so a source file that includes this header cannot also include
// another definition of the same classes.
class SplashScreen : public eng::Component {};
class LoginScreen : public eng::Component {};
class HomeScreen : public eng::Component {};
class LocalGamePlayPanel : public eng::Component {};
class GameController : public eng::Component {};
class GamePlayScreen : public eng::Component {};
class TournamentList : public eng::Component {};
class PlayerProfile : public eng::Component {};
}  // namespace qirova

namespace shelltest {

using LogWatch = qirova::testsupport::LogWatch;

// Records clips and playback requests without making sound. No time passes for a clip, so one that
// was played counts as playing until Stop is called.
class FakeAudio : public platform::AudioOutput {
public:
    struct Clip {
        std::string name;
        std::vector<float> samples;
        int rate = 0;
        bool playing = false;
        float volume = 1;
        // The volume handed to the last Play, kept apart from the clip's own volume above; -1
        // means it has not been played.
        float playedAt = -1;
        int plays = 0;
    };
    std::vector<Clip> clips;

    // Ids start at 1: the id is the clip count after the push, so the first clip gets 1 and sits
    // at index 0.
    platform::ClipId Load(const std::string& name, const std::vector<float>& samples, int rate) override {
        clips.push_back({name, samples, rate});
        return platform::ClipId(clips.size());
    }
    void Play(platform::ClipId id, float volume) override {
        if (Clip* c = Find(id)) {
            c->playing = true;
            c->playedAt = volume;
            ++c->plays;
        }
    }
    void Stop(platform::ClipId id) override {
        if (Clip* c = Find(id)) c->playing = false;
    }
    bool IsPlaying(platform::ClipId id) const override {
        return id >= 1 && size_t(id) <= clips.size() && clips[size_t(id) - 1].playing;
    }
    void SetVolume(platform::ClipId id, float volume) override {
        if (Clip* c = Find(id)) c->volume = volume;
    }
    // Returns null for an unknown name, and nothing is known until clips are loaded, so look clips
    // up after Start(). The pointer goes into the vector and a further Load may invalidate it.
    Clip* ByName(const std::string& name) {
        for (auto& c : clips)
            if (c.name == name) return &c;
        return nullptr;
    }
    int TotalPlays() const {
        int n = 0;
        for (auto& c : clips) n += c.plays;
        return n;
    }

private:
    // Turns a 1-based id into an element, or null when it is out of range. With three clips, id 3
    // gives clips[2], while 0 and 4 give null, so Play, Stop and SetVolume ignore them.
    Clip* Find(platform::ClipId id) {
        return id >= 1 && size_t(id) <= clips.size() ? &clips[size_t(id) - 1] : nullptr;
    }
};

class FakeVibrator : public platform::Vibrator {
public:
    std::vector<int> calls;
    void Vibrate(int ms) override { calls.push_back(ms); }
};

// "FAKEIMG <w> <h>" decodes to a w x h texture; anything else is not a picture.
class FakeCodec : public eng::ImageCodec {
public:
    // The bytes carry no terminator, so they are copied by size before sscanf reads them. Both
    // numbers are required and each must be from 1 to 64: "FAKEIMG 4 3" gives a 4 x 3 texture,
    // while "FAKEIMG 4" and "FAKEIMG 65 3" give null.
    eng::TexturePtr Decode(const uint8_t* bytes, size_t size) override {
        std::string s(reinterpret_cast<const char*>(bytes), size);
        int w = 0, h = 0;
        if (std::sscanf(s.c_str(), "FAKEIMG %d %d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 64 || h > 64)
            return nullptr;
        return std::make_shared<eng::Texture>(w, h);
    }
    bool EncodePng(const eng::Texture&, std::vector<uint8_t>&) override { return false; }
};

// Holds the handlers in the open and delivers packets synchronously, so their effects can be
// checked on the next line. Registering appends rather than replaces, which makes duplicate
// registrations countable.
class FakeSocket : public qirova::EventSocket {
public:
    std::map<std::string, std::vector<Handler>> handlers;
    void On(const std::string& event, Handler h) override { handlers[event].push_back(std::move(h)); }
    // Removes the key together with all its handlers, so a fully unregistered socket has an empty
    // map.
    void Off(const std::string& event) override { handlers.erase(event); }
    size_t Count(const std::string& event) const {
        // Uses find because operator[] would add the event and so alter the map being inspected.
        auto it = handlers.find(event);
        return it == handlers.end() ? 0 : it->second.size();
    }
    void Deliver(const std::string& event, const std::string& packet) {
        // Iterates over a copy, so a handler may call On or Off for the same event without
        // invalidating the loop.
        auto copy = handlers[event];
        for (auto& h : copy) h(packet);
    }
};

class ShellFixture : public ::testing::Test {
protected:
    // Declared first and therefore destroyed last, after the services and fakes that its
    // components were given pointers to.
    eng::Scene scene;
    platform::PreferenceStore prefs;  // in memory
    FakeAudio audio;
    FakeVibrator vibrator;
    FakeCodec codec;
    platform::AppSettings settings;
    std::filesystem::path dataPath;
    // Optional because the folder can only be opened in SetUp, once the path is known.
    std::optional<platform::DataFolder> dataFolder;
    // Takes the address of prefs, which is declared earlier and so outlives it.
    qirova::AssetOfGame asset{&prefs};

    // The scene owns the nodes and components behind these pointers. They are null until SetUp,
    // and one goes stale if a test destroys its node.
    eng::Node* app = nullptr;
    eng::Node* screens = nullptr;
    eng::Node* background = nullptr;
    qirova::UIManager* ui = nullptr;
    qirova::MessagePanel* panel = nullptr;
    qirova::Loader* loader = nullptr;
    qirova::SoundManager* sound = nullptr;
    qirova::UtilityManager* utility = nullptr;
    qirova::LogViewer* viewer = nullptr;
    qirova::SplashScreen* splash = nullptr;
    qirova::LoginScreen* login = nullptr;
    qirova::HomeScreen* home = nullptr;
    qirova::LocalGamePlayPanel* setup = nullptr;
    qirova::GameController* localMatch = nullptr;
    qirova::GamePlayScreen* onlineMatch = nullptr;
    qirova::TournamentList* tournaments = nullptr;
    qirova::PlayerProfile* profile = nullptr;

    // Runs once per suite, before its first test, and keeps the log off the test output.
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    // Adds a hidden, full-size child under the screen root, so screens must already be set. The
    // order of calls fixes the child order that tests compare against.
    template <class T>
    T* Screen(const std::string& name) {
        eng::Node* n = screens->AddChild(name);
        n->Stretch(0);
        n->SetActive(false);
        return n->AddComponent<T>();
    }

    // Builds everything; call Start() to show the tree.
    void SetUp() override {
        settings.version = "7.3.1";
        settings.storeLink = "https://store.example/qirova";
        settings.contacts.updatedAPKLink = "https://get.example/qirova.apk";
        settings.contacts.whatsappUrl = "https://chat.example/support";
        // The process id and test name keep parallel runs apart; process 41 running
        // VibrationFollowsItsSwitch uses qirova-shell-41-VibrationFollowsItsSwitch. Anything left
        // there by an earlier process with the same id is deleted first.
        dataPath = std::filesystem::temp_directory_path() /
                   ("qirova-shell-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataPath);
        auto folder = platform::DataFolder::Open(dataPath.string(), "Qirova");
        // A failed ASSERT leaves this method at once, so the dereference below is reached only
        // with an opened folder.
        ASSERT_TRUE(folder.ok()) << folder.error();
        dataFolder.emplace(*folder);

        app = scene.Root().AddChild("App");
        app->Stretch(0);
        ui = app->AddChild("Registry")->AddComponent<qirova::UIManager>();
        screens = app->AddChild("Screens");
        screens->Stretch(0);
        background = qirova::widgets::MakeBackground(*screens);
        splash = Screen<qirova::SplashScreen>("Splash");
        login = Screen<qirova::LoginScreen>("Login");
        home = Screen<qirova::HomeScreen>("Home");
        setup = Screen<qirova::LocalGamePlayPanel>("LocalSetup");
        localMatch = Screen<qirova::GameController>("LocalMatch");
        onlineMatch = Screen<qirova::GamePlayScreen>("OnlineMatch");
        tournaments = Screen<qirova::TournamentList>("Tournaments");
        profile = Screen<qirova::PlayerProfile>("Profile");
        // The panel and the loader are added after the screens, which places them later in the
        // child order.
        panel = qirova::BuildMessagePanel(*screens);
        loader = qirova::BuildLoader(*screens);
        sound = qirova::BuildSoundManager(*app);
        utility = qirova::BuildUtilityManager(*app);
        viewer = qirova::BuildLogViewer(scene.Root());

        // The slots have to be filled before Start(), because the first show already switches
        // screens through them.
        ui->screenRoot = screens;
        ui->backgroundImage = background;
        ui->messagePanel = panel;
        ui->loader = loader;
        ui->soundManager = sound;
        ui->logViewer = viewer;
        ui->assetOfGame = &asset;
        ui->splashScreen = splash;
        ui->loginScreen = login;
        ui->homeScreen = home;
        ui->localGamePlay = setup;
        ui->LocalGameScreen = localMatch;
        ui->gamePlayScreen = onlineMatch;
        ui->tournamentList = tournaments;
        ui->profileScreen = profile;
        // The first show copies this to the log, so leaving it off would silence the log lines
        // that some tests look for.
        ui->isLogAllEnabled = true;
        ui->services.prefs = &prefs;
        ui->services.audio = &audio;
        ui->services.vibrator = &vibrator;
        ui->services.imageCodec = &codec;
        ui->services.dataFolder = &*dataFolder;
        ui->services.settings = &settings;
    }

    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports failure through ec instead of throwing, so a failed
        // clean-up does not fail the test.
        std::filesystem::remove_all(dataPath, ec);
    }

    // The frame after the start lets end-of-frame work happen, such as the removal of destroyed
    // nodes.
    void Start() {
        scene.Start();
        scene.Frame(1.0 / 60);
    }

    // Needs the component's node and all its ancestors to be active, and takes null as not shown.
    static bool Shown(const eng::Component* c) { return c && c->GetNode().ActiveInHierarchy(); }

    std::string MessageText() const { return panel->message ? panel->message->GetText() : ""; }

    // Runs frames in real time until pred holds (network answers arrive on their own schedule).
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 8000) {
        // The limit is measured on the wall clock, while each frame moves the scene by a sixtieth
        // of a second after only a short sleep. Scene time can therefore run ahead: six frames
        // advance it by 100 ms but sleep for about 12 ms.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            scene.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Asked once more so that a condition met by the last frame counts even if the deadline
        // has passed. The predicate may run many times and should have no side effects.
        return pred();
    }
};

}  // namespace shelltest
