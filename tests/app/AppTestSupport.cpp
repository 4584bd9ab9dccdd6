#include "tests/app/AppTestSupport.h"

#include "board/LocalGamePlayPanel.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Text.h"
#include "shell/Loader.h"
#include "shell/LogViewer.h"
#include "shell/MenuScreen.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/NoticeToast.h"
#include "shell/UIManager.h"

namespace qirova::testing {

AppUnderTest::AppUnderTest(bool window, int windowWidth, int windowHeight) {
    settings.server = platform::kServerDeveloper;
    settings.isLogAllEnabled = true;
    platform::sdl::FrontendOptions fo;
    fo.headless = !window;
    fo.windowWidth = windowWidth;
    fo.windowHeight = windowHeight;
    fo.vsync = false;
    fo.log = [](const std::string&) {};
    frontend = platform::sdl::SdlFrontend::Create(fo);
    if (!frontend) return;
    AppServices services;
    services.prefs = &prefs;
    services.settings = &settings;
    scene = std::make_unique<AppScene>(settings, services, AppScene::Options{false});
    Scene().SetRenderer(&frontend->Renderer());
    Scene().SetFontProvider(&frontend->Fonts());
    scene->Start();
}

AppUnderTest::~AppUnderTest() {
    scene.reset();
    frontend.reset();
}

void AppUnderTest::Run(double seconds) {
    // frames without drawing: only the last frame's picture matters to the tests
    Scene().SetRenderer(nullptr);
    Scene().Advance(seconds, 1.0 / 60);
    Scene().SetRenderer(&frontend->Renderer());
}

std::vector<uint8_t> AppUnderTest::Capture() {
    frontend->BeginFrame(eng::Color::Black());
    Scene().DrawOnly();
    std::vector<uint8_t> rgba;
    frontend->ReadCanvas(rgba);
    frontend->EndFrame();
    return rgba;
}

void AppUnderTest::HideAllScreens() {
    eng::Node* root = Registry().screenRoot;
    for (size_t i = 0; root && i < root->ChildCount(); ++i) root->Child(i)->SetActive(false);
}

namespace {

bool Clipped(const eng::Node& n) {
    for (const eng::Node* p = n.Parent(); p; p = p->Parent())
        if (p->GetComponent<eng::RectMask>()) return true;
    return false;
}

void Walk(const eng::Node& n, eng::Vec2 canvas, std::vector<std::string>& out) {
    if (!n.ActiveInHierarchy()) return;
    if (auto* text = n.GetComponent<eng::Text>(); text && !text->PlainText().empty() && text->Overflows())
        out.push_back(n.Path() + ": text \"" + text->PlainText() + "\" does not fit");
    bool drawn = n.GetComponent<eng::Image>() || n.GetComponent<eng::Text>();
    if (drawn && !Clipped(n)) {
        eng::Rect b = n.WorldBounds();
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

const std::vector<ScreenCase>& ScreenCases() {
    static const std::vector<ScreenCase> cases = {
        {"localGamePlay", "two players",
         [](AppUnderTest& a) { MyExtension::Open(a.Registry().localGamePlay); }},
        {"LocalGameScreen", "four players", [](AppUnderTest& a) { a.scene->StartLocalMatch(4); }},
        {"LocalGameScreen", "two players", [](AppUnderTest& a) { a.scene->StartLocalMatch(2); }},
        {"menuScreen", "over the match",
         [](AppUnderTest& a) {
             a.scene->StartLocalMatch(3);
             MyExtension::Open(a.Registry().menuScreen);
         }},
        {"messagePanel", "long message",
         [](AppUnderTest& a) {
             a.Registry().messagePanel->DisplayMessage(
                 "Please Enter Name For <color=#F8C21C> YELLOW </color> player. This message is long enough "
                 "to "
                 "wrap over several lines of the popup card.");
         }},
        {"messagePanel", "confirmation",
         [](AppUnderTest& a) {
             a.Registry().messagePanel->DisplayConfirmationMessage("are you sure you want to leave the game",
                                                                   [](bool) {});
         }},
        {"loader", "with message", [](AppUnderTest& a) { a.Registry().OpenLoader(true, "Reconnecting..."); }},
        {"noticeToast", "long notice",
         [](AppUnderTest& a) {
             auto screens = a.scene->Screens();
             for (auto& [slot, c] : screens)
                 if (slot == "noticeToast")
                     static_cast<NoticeToast*>(c)->Show("Copied to clipboard: the invitation with your code");
         },
         0.5},  // checked while it is still on screen
        {"logViewer", "open",
         [](AppUnderTest& a) {
             a.Registry().logViewer->SetLogEnabled(true);
             a.Registry().logViewer->Open(true);
         }},
    };
    return cases;
}

}  // namespace qirova::testing
