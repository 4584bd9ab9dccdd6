#pragma once
// The whole app scene, headless, with its real services (preferences on disk, HTTP, the
// socket.io connection) against a local game server, run in real time.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/AppScene.h"
#include "platform/http/HttpClient.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/sdl/SdlImageCodec.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/UIManager.h"
#include "tests/app/AppTestSupport.h"

namespace qirova::e2e {

struct E2eServices {
    // Optional outside-service adapters the test makes (null: none).
    platform::GoogleAccountSignIn* google = nullptr;
    platform::IdentityService* identity = nullptr;
    platform::PushService* push = nullptr;
    platform::SystemShell* system = nullptr;  // the recording shell when null
};

class E2eApp {
public:
    // `dataDir` holds the preferences; a second E2eApp on the same folder is the next start.
    E2eApp(platform::AppSettings settings, const std::filesystem::path& dataDir, E2eServices extra = {});
    ~E2eApp();

    bool Ready() const { return frontend && scene; }
    UIManager& Registry() { return scene->Registry(); }
    AppScene& Scene() { return *scene; }
    platform::PreferenceStore& Prefs() { return *prefs; }
    testing::RecordingShell& Shell() { return shell; }
    // Runs frames in real time until `done` holds; false after `timeoutSeconds`.
    bool RunUntil(const std::function<bool()>& done, double timeoutSeconds);
    void RunFor(double seconds);
    // Runs before every frame (a scripted browser beside the app, say).
    std::function<void()> eachFrame;
    // Whether a registry slot's screen is shown.
    template <class T>
    bool Shown(T* slot) {
        return Registry().IsSlotShown(slot);
    }

private:
    platform::AppSettings settings;
    testing::RecordingShell shell;
    std::unique_ptr<platform::sdl::SdlFrontend> frontend;
    std::unique_ptr<platform::sdl::SdlImageCodec> codec;
    std::unique_ptr<platform::DataFolder> folder;
    std::unique_ptr<platform::PreferenceStore> prefs;
    std::unique_ptr<platform::HttpClient> http;
    std::unique_ptr<AppScene> scene;
};

}  // namespace qirova::e2e
