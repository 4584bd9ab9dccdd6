/*
 * Builds the app's whole node tree in one constructor and then drives it from outside. The
 * registry component comes first, then the service nodes, the backdrop, the screens and the
 * overlays, and the builders take the registry or the screen root as their place to attach.
 * Callbacks tie the parts together: the match reaches the chat manager, the system shell reaches
 * the toast, and the custom server panel starts the session. Construction only wires things up;
 * Start() has to follow before the scene runs. The later entry points share one pattern, which is
 * to hide what is under the screen root and then open a single screen.
 */
#include "app/AppScene.h"

#include "account/AccountScreens.h"
#include "account/ProfileScreens.h"
#include "app/ScreenGallery.h"
#include "board/BoardScreens.h"
#include "board/GameController.h"
#include "board/LocalGamePlayPanel.h"
#include "content/ContentScreens.h"
#include "engine/Node.h"
#include "lobby/LobbyScreens.h"
#include "match/GamePlayScreen.h"
#include "match/MatchScreens.h"
#include "platform/interfaces/GoogleSignIn.h"
#include "platform/interfaces/PushService.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "protocol/SocketGameManager.h"
#include "session/BackgroundEventManager.h"
#include "session/HomePanel.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/FCM.h"
#include "shell/GameStaticData.h"
#include "shell/Loader.h"
#include "shell/LogViewer.h"
#include "shell/MenuScreen.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/NoticeToast.h"
#include "shell/ShellScreens.h"
#include "shell/SoundManager.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "shell/Widgets.h"
#include "shell/flow/FlowScreens.h"
#include "social/LudoPhotonChatManager.h"
#include "social/SocialScreens.h"
#include "standings/GameHistoryScreens.h"
#include "standings/LeaderBoardScreens.h"
#include "wallet/DepositScreens.h"
#include "wallet/ReferAndEarnScreens.h"
#include "wallet/WithdrawScreens.h"

namespace qirova {

namespace {

// The registry holds the persistent record; it lives as long as the scene.
struct AssetHolder : eng::Component {
    explicit AssetHolder(platform::PreferenceStore* prefs) : asset(prefs) {}
    AssetOfGame asset;
};

// The outside services' adapters deliver their completions from Poll(), on this thread.
struct PlatformPoller : eng::Component {
    explicit PlatformPoller(AppServices services) : services(services) {}
    // Each service is optional: a front end that leaves one out passes null and it is skipped, so
    // a scene can run with none of the three.
    void Update() override {
        if (services.google) services.google->Poll();
        if (services.identity) services.identity->Poll();
        if (services.push) services.push->Poll();
    }
    // A copy of the struct of pointers, so the services themselves stay owned by the caller and
    // must outlive the scene that polls them.
    AppServices services;
};

SERVER ServerFrom(int value) {
    // The setting is a plain integer, so it is range-checked before the cast: 4 is cast as it
    // stands, while -1 or 5 falls back to Production.
    if (value < 0 || value > 4) return SERVER::Production;
    return SERVER(value);
}

}  // namespace

AppScene::AppScene(const platform::AppSettings& settings, AppServices services, Options options)
    : scene({theme::kCanvasWidth, theme::kCanvasHeight}) {
    eng::Node& root = scene.Root();
    eng::Node* registryNode = root.AddChild("UIManager");
    registryNode->Stretch();
    registry = registryNode->AddComponent<UIManager>();
    // Filled in before anything else is built, because the builders below receive the registry and
    // the custom server choice further down reads its server field.
    registry->services = services;
    registry->server = ServerFrom(settings.server);
    registry->isLogAllEnabled = settings.isLogAllEnabled;

    // The registry keeps only a pointer into the holder component, which hangs on the registry's
    // own node, so the pointer is good for as long as that component is.
    registry->assetOfGame = &registryNode->AddComponent<AssetHolder>(services.prefs)->asset;

    eng::Node* servicesNode = registryNode->AddChild("Services");
    registry->soundManager = BuildSoundManager(*servicesNode);
    BuildUtilityManager(*servicesNode);
    // the one connection to the game server, serviced every frame
    registry->socketManager =
        servicesNode->AddChild("SocketGameManager")->AddComponent<SocketGameManager>(settings);
    servicesNode->AddChild("BackgroundEventManager")->AddComponent<BackgroundEventManager>();
    servicesNode->AddChild("Session")->AddComponent<Game::LobbyPoller>();
    servicesNode->AddChild("Platform")->AddComponent<PlatformPoller>(services);
    servicesNode->AddChild("FCM")->AddComponent<FCM>();
    auto* chat = servicesNode->AddChild("LudoPhotonChatManager")->AddComponent<LudoPhotonChatManager>();
    // with the server choice Custom the session waits for the address typed on the custom server panel
    customServerFirst = options.startSession && registry->server == SERVER::Custom;
    // There are three outcomes here. Custom with a session installs a callback that only logs, any
    // other server with a session installs one that connects, and without a session no callback is
    // installed, which is how a gallery screen stays offline.
    if (customServerFirst)
        registry->onStartSession = [] {
            platform::Log::Debug("UIManager: the session starts once the custom server address is entered");
        };
    else if (options.startSession)
        registry->onStartSession = [] { Game::Lobby::ConnectToSocket(); };

    // Added before the "Screens" node, because later siblings draw in front and the backdrop has
    // to stay behind every screen.
    registry->backgroundImage = widgets::MakeBackground(*registryNode);
    eng::Node* screenRoot = registryNode->AddChild("Screens");
    screenRoot->Stretch();
    registry->screenRoot = screenRoot;
    registry->downloadSpinnerTemplate = [](eng::Node& parent) {
        return widgets::MakeDownloadSpinner(parent);
    };

    // screens first, overlays last so that they draw in front
    registry->localGamePlay = BuildLocalGamePlayPanel(*screenRoot);
    registry->LocalGameScreen = BuildLocalGameScreen(*screenRoot);
    BuildLobbyScreens(*registry, *screenRoot);
    BuildMatchScreens(*registry, *screenRoot);
    BuildSocialScreens(*registry, *screenRoot);  // over the match, whose panels they are
    // The match is given plain callbacks instead of the chat manager itself. The lambdas hold a
    // raw pointer to it, which works because both components belong to this same scene.
    if (GamePlayScreen* match = registry->gamePlayScreen) {
        match->connectPhoton = [chat](const std::string& boardId) { chat->ConnectPhoton(boardId); };
        match->disconnectPhoton = [chat] { chat->DisconnectPhoton(); };
        match->sendPhotonMessageRollDice = [chat](const std::string& diceKey, const std::string& channel) {
            chat->SendPhotonMessageRollDice(diceKey, channel);
        };
        // The board id is read when the app resumes, not when this is subscribed, so the match
        // rejoins the channel of the room it is in by then. A hidden match joins nothing. The
        // subscription is a member declared after the scene, so it is released before the scene is
        // destroyed.
        resumed = scene.onResume.Subscribe([match] {
            if (MyExtension::IsShown(match) && match->connectPhoton)
                match->connectPhoton(match->currentRoomData.boardId);
        });
    }
    BuildAccountScreens(*registry, *screenRoot);
    BuildProfileScreens(*registry, *screenRoot);
    BuildGameHistoryScreens(*registry, *screenRoot);  // over the profile, which opens it
    BuildShellFlowScreens(*registry, *screenRoot);
    BuildContentScreens(*registry, *screenRoot);
    BuildDepositScreens(*registry, *screenRoot);
    BuildLeaderBoardScreens(*registry, *screenRoot);
    BuildReferAndEarnScreens(*registry, *screenRoot);
    BuildWithdrawScreens(*registry, *screenRoot);
    homePanel = BuildHomePanel(*screenRoot);
    homePanel->prefs = services.prefs;
    // the panel stands for the start scene: "loading" the main scene starts the session and the splash
    homePanel->loadScene = [this, startSession = options.startSession](const std::string& name) {
        // The start option was copied into the lambda because the constructor's parameter is gone
        // by the time the panel calls this. An offline scene refuses even the main scene's name,
        // so no connection is made from it.
        if (name != HomePanel::kMainScene || !startSession) {
            platform::Log::Warning("HomePanel: no scene \"" + name + "\" to load here");
            return;
        }
        Game::Lobby::ConnectToSocket();
        registry->Reset(true);
    };
    // The menu, message panel and loader sit under the screen root, so HideScreens() switches them
    // off too. The log viewer and the toast hang from the scene root and are out of its reach.
    registry->menuScreen = BuildMenuScreen(*screenRoot);
    registry->messagePanel = BuildMessagePanel(*screenRoot);
    registry->loader = BuildLoader(*screenRoot);
    registry->logViewer = BuildLogViewer(root);
    // the desktop share sheet copies to the clipboard and says so
    NoticeToast* toast = BuildNoticeToast(root);
    toast->screens = screenRoot;
    // The system shell belongs to the caller and can outlive this scene, so this callback with its
    // raw toast pointer has to be removed again in the destructor.
    if (services.system) services.system->onNotice = [toast](const std::string& text) { toast->Show(text); };
    noticeToast = toast;
}

// The body runs before the members are destroyed, so the registry and its nodes still exist while
// the session is shut down and the shell's callback is cleared. The static instance is cleared
// only if it is this scene's registry, which leaves another scene's registry in place.
AppScene::~AppScene() {
    Game::Lobby::Shutdown();
    if (registry && registry->services.system) registry->services.system->onNotice = nullptr;
    if (UIManager::instance == registry) UIManager::instance = nullptr;
}

void AppScene::Start() {
    scene.Start();
    if (!customServerFirst) return;
    // the registry's start opened the splash; nothing has run on it yet, and it waits for the panel
    HideScreens();
    // Has to come after HideScreens(), since the panel is itself a child of the screen root and
    // would be switched off with the rest.
    MyExtension::Open(homePanel);
}

std::vector<std::pair<std::string, eng::Component*>> AppScene::Screens() const {
    std::vector<std::pair<std::string, eng::Component*>> out;
    // Takes slots whose full type is known here, because the conversion to Component needs the
    // class definition. Null slots are left out, so the list holds only screens that were built.
    auto add = [&out](const char* name, eng::Component* c) {
        if (c) out.emplace_back(name, c);
    };
    add("localGamePlay", registry->localGamePlay);
    add("LocalGameScreen", registry->LocalGameScreen);
    add("menuScreen", registry->menuScreen);
    add("messagePanel", registry->messagePanel);
    add("loader", registry->loader);
    add("logViewer", registry->logViewer);
    add("noticeToast", noticeToast);
    add("homePanel", homePanel);
    // slots of the screen subsystems, found by address so that this file needs none of their headers
    auto slot = [&out, this](const char* name, const void* p) {
        // An address passed as void has lost its type and cannot simply be cast back to Component,
        // so the registry looks up the component that belongs to it. When it finds none, the slot
        // is left out.
        if (eng::Component* c = registry->FindSlotComponent(p)) out.emplace_back(name, c);
    };
    slot("splashScreen", registry->splashScreen);
    slot("loginScreen", registry->loginScreen);
    slot("registerPanel", registry->registerPanel);
    slot("OTPScreen", registry->OTPScreen);
    slot("homeScreen", registry->homeScreen);
    slot("PlayerSearchPanel", registry->PlayerSearchPanel);
    slot("playWithComputer", registry->playWithComputer);
    slot("playOnline", registry->playOnline);
    slot("joinRoom", registry->joinRoom);
    slot("createRoom", registry->createRoom);
    slot("tournamentList", registry->tournamentList);
    slot("distribution", registry->distribution);
    slot("gamePlayScreen", registry->gamePlayScreen);
    slot("messageScreen", registry->messageScreen);
    slot("playerDetailspanel", registry->playerDetailspanel);
    slot("settings", registry->settings);
    slot("tnc", registry->tnc);
    slot("policy", registry->policy);
    slot("gameRules", registry->gameRules);
    slot("notice", registry->notice);
    slot("promoImagesPanel", registry->promoImagesPanel);
    slot("maintenancePanel", registry->maintenancePanel);
    slot("WaitForGameScreen", registry->WaitForGameScreen);
    slot("TournamentTimerScreen", registry->TournamentTimerScreen);
    slot("storeScreen", registry->storeScreen);
    slot("shopScreen", registry->shopScreen);
    slot("inAppPurchasePanel", registry->inAppPurchasePanel);
    slot("leaderBoard", registry->leaderBoard);
    slot("referAndEarn", registry->referAndEarn);
    slot("withdrawScreen", registry->withdrawScreen);
    slot("withdrawalHistory", registry->withdrawalHistory);
    slot("purchaseHistory", registry->purchaseHistory);
    slot("profileScreen", registry->profileScreen);
    slot("updateProfileScreen", registry->updateProfileScreen);
    slot("ReportPanel", registry->ReportPanel);
    slot("GameHistoryPanel", registry->GameHistoryPanel);
    return out;
}

void AppScene::HideScreens() {
    eng::Node* screens = registry->screenRoot;
    // Only the direct children are switched, one per screen or overlay. A missing screen root ends
    // the loop before its first pass.
    for (size_t i = 0; screens && i < screens->ChildCount(); ++i) screens->Child(i)->SetActive(false);
}

void AppScene::OpenGalleryEntry(const GalleryEntry& entry) {
    // Hiding comes first, so that what the entry opens is not switched off again.
    HideScreens();
    entry.open(*this);
}

bool AppScene::StartLocalMatch(int players) {
    // Checked before any shared state is touched, so a refused call with 1 or 5 players, or
    // without the setup's game screen, leaves both the static match data and the visible screen as
    // they were.
    if (players < 2 || players > 4 || !registry->LocalGameScreen) {
        platform::Log::Warning("local match: needs 2 to 4 players, got " + std::to_string(players));
        return false;
    }
    GameStaticData::playerCount = players;
    GameStaticData::gamesType = GamesType::LocalMultiplayer;
    // The list is static and survives from match to match. Without the clear, a match of 4
    // followed by one of 3 would leave 7 names.
    GameStaticData::playersName.clear();
    static const char* names[4] = {"Asha", "Ravi", "Meera", "Kabir"};
    // The range check above keeps the index within the four names: 3 players take indexes 0 to 2,
    // and 4 players reach the last one, 3.
    for (int i = 0; i < players; ++i) GameStaticData::playersName.push_back(names[i]);
    // whatever start-up showed (the splash and its sign-in) gives way to the match
    HideScreens();
    MyExtension::Open(registry->LocalGameScreen);
    return true;
}

}  // namespace qirova
