#pragma once
// Builds the one scene of the app: the registry, the backdrop, every screen and the overlays,
// with the services of whatever front end runs it (the window, headless, or a test).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Scene.h"
#include "platform/storage/AppSettings.h"
#include "shell/AppServices.h"

namespace qirova {

class UIManager;
class HomePanel;
struct GalleryEntry;

class AppScene {
public:
    struct Options {
        // Connect to the game server when the registry starts (tests of offline screens leave it off).
        bool startSession = true;
    };
    AppScene(const platform::AppSettings& settings, AppServices services)
        : AppScene(settings, services, Options{}) {}
    AppScene(const platform::AppSettings& settings, AppServices services, Options options);
    ~AppScene();
    AppScene(const AppScene&) = delete;
    AppScene& operator=(const AppScene&) = delete;

    eng::Scene& GetScene() { return scene; }
    UIManager& Registry() { return *registry; }

    // Shows the tree; the registry runs its start steps (the splash). With the server choice Custom
    // the custom server panel comes first, and the session starts once it has an address.
    void Start();

    // The custom server panel (hidden unless the server choice is Custom).
    HomePanel* CustomServerPanel() { return homePanel; }

    // Hides every screen under the screen root (the overlays on the scene root stay).
    void HideScreens();

    // Every screen or overlay the registry holds, with its slot name.
    std::vector<std::pair<std::string, eng::Component*>> Screens() const;

    // Starts a pass-and-play match for the given players without the setup panel
    // (demo, screenshots and benchmarks).
    bool StartLocalMatch(int players);

    // Hides every screen and opens one gallery entry (the `--screen` flag).
    void OpenGalleryEntry(const GalleryEntry& entry);

private:
    eng::Scene scene;
    UIManager* registry = nullptr;
    class NoticeToast* noticeToast = nullptr;
    HomePanel* homePanel = nullptr;
    eng::Subscription resumed;  // back in the app: the open match joins its chat channel again
    bool customServerFirst = false;
};

}  // namespace qirova
