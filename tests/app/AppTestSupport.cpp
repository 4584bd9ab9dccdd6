/*
 * Builds a whole app scene on an SDL front end, steps it in virtual time and reads back its
 * pixels. With a fake server, the constructor first puts a connection factory into
 * Game::Lobby::environment and then starts the scene; `fake` follows the newest connection, and
 * ConnectServer, Root and Answer work through it. That environment is shared, so two such objects
 * must not be alive together, and the destructor resets it. LayoutProblems stands apart and walks
 * a node tree for texts and pictures that do not fit.
 */
#include "tests/app/AppTestSupport.h"

#include "board/LocalGamePlayPanel.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Text.h"
#include "session/Lobby.h"
#include "shell/Loader.h"
#include "shell/LogViewer.h"
#include "shell/MenuScreen.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/NoticeToast.h"
#include "shell/UIManager.h"

namespace qirova::testing {

AppUnderTest::AppUnderTest(Options options) {
    settings.server = options.server;
    settings.isLogAllEnabled = true;
    settings.version = "1.4";
    settings.aesKey = "00112233445566778899AABBCCDDEEFF";
    settings.aesIV = "0123456789ABCDEF";
    settings.origins = {{"Developer", "http://127.0.0.1:3999"}};
    settings.assetOrigins = {{"Developer", "http://127.0.0.1:3999"}};
    settings.storeLink = "http://127.0.0.1:3999/store/qirova";
    platform::sdl::FrontendOptions fo;
    fo.headless = !options.window;
    fo.windowWidth = options.windowWidth;
    fo.windowHeight = options.windowHeight;
    fo.vsync = false;
    fo.log = [](const std::string&) {};
    frontend = platform::sdl::SdlFrontend::Create(fo);
    // `scene` stays null then and Ready() is false; the other methods must not be used.
    if (!frontend) return;
    AppServices services;
    services.prefs = &prefs;
    services.settings = &settings;
    services.system = &shell;
    if (options.fakeServer) {
        Game::Lobby::environment.makeConnection = [this](const std::string& url, const net::Options&) {
            auto connection = std::make_unique<net::FakeConnection>(url);
            // A plain pointer: the caller of the factory owns the connection.
            fake = connection.get();
            ++connectionsMade;
            return connection;
        };
        Game::Lobby::environment.deviceId = [] { return std::string("DEVICE-TEST"); };
    }
    scene = std::make_unique<AppScene>(settings, services, AppScene::Options{options.fakeServer});
    Scene().SetRenderer(&frontend->Renderer());
    Scene().SetFontProvider(&frontend->Fonts());
    scene->Start();
}

void AppUnderTest::ConnectServer() {
    if (!fake) return;
    fake->ConnectAll();
    Run(1.0 / 60);
}

net::FakeSocket* AppUnderTest::Root() {
    return fake ? fake->Find("/") : nullptr;
}

bool AppUnderTest::Answer(const std::string& event, const nlohmann::ordered_json& envelope) {
    net::FakeSocket* root = Root();
    // The answer is a JSON list of arguments, so the one envelope is wrapped in brackets.
    return root && root->Answer(event, "[" + envelope.dump() + "]");
}

AppUnderTest::~AppUnderTest() {
    // The scene goes first because it was given pointers to the front end's renderer and fonts.
    scene.reset();  // shuts the session down
    frontend.reset();
    Game::Lobby::environment = {};
}

void AppUnderTest::Run(double seconds) {
    // frames without drawing: only the last frame's picture matters to the tests
    Scene().SetRenderer(nullptr);
    Scene().Advance(seconds, 1.0 / 60);
    // The renderer is put back for a later Capture.
    Scene().SetRenderer(&frontend->Renderer());
}

std::vector<uint8_t> AppUnderTest::Capture() {
    frontend->BeginFrame(eng::Color::Black());
    Scene().DrawOnly();
    std::vector<uint8_t> rgba;
    // The canvas is read before EndFrame closes the frame.
    frontend->ReadCanvas(rgba);
    frontend->EndFrame();
    return rgba;
}

void AppUnderTest::HideAllScreens() {
    scene->HideScreens();
}

namespace {

bool Clipped(const eng::Node& n) {
    // Starts at the parent, so a mask on the node itself does not count.
    for (const eng::Node* p = n.Parent(); p; p = p->Parent())
        if (p->GetComponent<eng::RectMask>()) return true;
    return false;
}

void Walk(const eng::Node& n, eng::Vec2 canvas, std::vector<std::string>& out) {
    // An inactive node ends the walk for its whole branch.
    if (!n.ActiveInHierarchy()) return;
    if (auto* text = n.GetComponent<eng::Text>(); text && !text->PlainText().empty() && text->Overflows())
        out.push_back(n.Path() + ": text \"" + text->PlainText() + "\" does not fit");
    bool drawn = n.GetComponent<eng::Image>() || n.GetComponent<eng::Text>();
    if (drawn && !Clipped(n)) {
        eng::Rect b = n.WorldBounds();
        // Allows for rounding: on a canvas 720 wide, a right edge at 720.8 passes and one at 721.5
        // is reported.
        constexpr float kSlack = 1.0f;
        if (b.w > 0 && b.h > 0 &&
            (b.x < -kSlack || b.y < -kSlack || b.x + b.w > canvas.x + kSlack ||
             b.y + b.h > canvas.y + kSlack))
            out.push_back(n.Path() + ": leaves the canvas");
    }
    for (auto& child : n.Children()) Walk(*child, canvas, out);
}

}  // namespace

std::vector<std::string> LayoutProblems(const eng::Node& subtree, eng::Vec2 canvas) {
    std::vector<std::string> out;
    Walk(subtree, canvas, out);
    return out;
}

}  // namespace qirova::testing
