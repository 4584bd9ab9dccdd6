#include "shell/flow/FlowScreens.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/LayoutGroup.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "session/Lobby.h"
#include "shell/Art.h"
#include "shell/NodeRef.h"
#include "shell/Theme.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"
#include "shell/flow/RemoteConfigData.h"
#include "shell/flow/Settings.h"
#include "shell/flow/SplashScreen.h"

namespace qirova {

using eng::Color;
using eng::Node;
using eng::Rect;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

namespace {

// Runs the timed sequences that must outlive the screen that starts them (the post-sign-in
// sequence, the share window). It lives outside the screen root, so it is never hidden.
struct FlowSequenceHost : eng::Component {};

// ---- the logo: a small Ludo board with its four yards ----

eng::SpriteRef LogoSprite() {
    static eng::SpriteRef sprite = [] {
        constexpr int S = 560;
        eng::PixelCanvas c(S, S);
        // soft drop shadow under the card
        for (int i = 0; i < 8; ++i) {
            float grow = float(i) * 3.0f;
            c.FillRoundedRect({28 - grow, 40 - grow, 504 + 2 * grow, 504 + 2 * grow}, 64 + grow,
                              Color(0, 0, 0, 10));
        }
        c.FillRoundedRect({28, 24, 504, 504}, 64, Color::White());
        // yards in the corners: red top-left, green top-right, yellow bottom-right, blue bottom-left
        const Color red = theme::kPawnColors[2], green = theme::kPawnColors[3],
                    yellow = theme::kPawnColors[0], blue = theme::kPawnColors[1];
        constexpr float y0 = 52, yard = 184, lane = 100;
        const float x0 = 52, far = x0 + yard + lane;
        struct Yard {
            float x, y;
            Color color;
        };
        const Yard yards[4] = {
            {x0, y0, red}, {far, y0, green}, {far, far - x0 + y0, yellow}, {x0, far - x0 + y0, blue}};
        for (const Yard& y : yards) {
            c.FillRoundedRect({y.x, y.y, yard, yard}, 36, y.color);
            const Vec2 centre{y.x + yard / 2, y.y + yard / 2};
            c.FillCircle(centre, 62, Color::White());
            // a glossy pawn token waiting in the yard
            c.FillCircle({centre.x, centre.y + 4}, 36, Color(0, 0, 0, 40));
            c.FillCircle(centre, 36, Color::White());
            c.FillCircle(centre, 29, y.color);
            c.FillCircle({centre.x - 9, centre.y - 10}, 9, Color(255, 255, 255, 120));
        }
        // the cross: home columns in their colours, leading to the centre fan
        const float mid0 = x0 + yard, mid1 = mid0 + lane, laneIn = mid0 + lane / 3, laneW = lane / 3;
        c.FillRect({laneIn, y0 + 28, laneW, yard - 28}, green);          // top column
        c.FillRect({mid1, laneIn - x0 + y0, yard - 28, laneW}, yellow);  // right column
        c.FillRect({laneIn, mid1 - x0 + y0, laneW, yard - 28}, blue);    // bottom column
        c.FillRect({x0 + 28, laneIn - x0 + y0, yard - 28, laneW}, red);  // left column
        const float top = mid0 - x0 + y0, bottom = mid1 - x0 + y0;
        const Vec2 centre{(mid0 + mid1) / 2, (top + bottom) / 2};
        c.FillPolygon({{mid0, top}, {mid1, top}, centre}, green);
        c.FillPolygon({{mid1, top}, {mid1, bottom}, centre}, yellow);
        c.FillPolygon({{mid1, bottom}, {mid0, bottom}, centre}, blue);
        c.FillPolygon({{mid0, bottom}, {mid0, top}, centre}, red);
        c.FillStar(centre, 22, 9, 5, -90, Color::White());
        // the safe stars on the arms
        c.FillStar({mid0 + lane / 6, y0 + yard - 40}, 12, 5, 5, -90, theme::kGoldDark);
        c.FillStar({mid1 - lane / 6, far + 40 - x0 + y0}, 12, 5, 5, -90, theme::kGoldDark);
        return c.ToSprite(0, "splash-logo");
    }();
    return sprite;
}

Node* Centered(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
    Node* n = parent.AddChild(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetPivot({0.5f, 0.5f});
    n->SetPosition(position);
    n->SetSize(size);
    return n;
}

Text* Line(Node& parent, const std::string& name, const std::string& text, float size, Color color, bool bold,
           Vec2 position, Vec2 box) {
    Text* t = widgets::MakeLabel(parent, text, size, color, TextAnchor::MiddleCenter, bold, name);
    Node& n = t->GetNode();
    n.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n.SetPosition(position);
    n.SetSize(box);
    return t;
}

// ---- splash ----

SplashScreen* BuildSplash(Node& screenRoot, eng::Component* host) {
    Node* root = screenRoot.AddChild("SplashScreen");
    root->Stretch(0);
    widgets::MakeBackground(*root);

    // a warm glow behind the logo
    Node* halo = Centered(*root, "Halo", {0, 190}, {560, 560});
    auto* haloImage = halo->AddComponent<eng::Image>(art::Circle(), theme::kGoldLight.WithAlpha(18));
    haloImage->raycastTarget = false;

    Node* logo = Centered(*root, "Logo", {0, 190}, {340, 340});
    auto* logoImage = logo->AddComponent<eng::Image>(LogoSprite());
    logoImage->raycastTarget = false;
    logoImage->preserveAspect = true;

    Text* title = Line(*root, "Title", "Qirova", 96, theme::kGoldLight, true, {0, -70}, {600, 120});
    title->wrap = false;
    Text* tagline = Line(*root, "Tagline", "LUDO", theme::kSection, theme::kTextOnDarkSecondary, true,
                         {0, -150}, {600, 48});
    tagline->wrap = false;

    // the splash's own progress bar, with its caption
    Node* panel = Centered(*root, "panelLoader", {0, -410}, {440, 80});
    Node* track = panel->AddChild("Track");
    track->SetAnchors({0.5f, 1}, {0.5f, 1});
    track->SetPivot({0.5f, 1});
    track->SetPosition({0, 0});
    track->SetSize({440, 16});
    auto* trackImage = track->AddComponent<eng::Image>(art::RoundedRect(8), theme::kPanelStrong);
    trackImage->type = eng::Image::Type::Sliced;
    trackImage->raycastTarget = false;
    track->AddComponent<eng::RectMask>();
    Node* glow = Centered(*track, "Glow", {-320, 0}, {180, 16});
    auto* glowImage = glow->AddComponent<eng::Image>(art::GoldPill());
    glowImage->type = eng::Image::Type::Sliced;
    glowImage->raycastTarget = false;
    Text* loading = Line(*panel, "Loading", "Loading...", theme::kCaption, theme::kTextOnDarkSecondary, false,
                         {0, -14}, {440, 40});
    loading->wrap = false;

    Text* maintenance = Line(*root, "txtMaintenanceMessage", "", theme::kBody, theme::kTextOnDark, false,
                             {0, -410}, {620, 180});
    maintenance->bestFit = true;
    maintenance->GetNode().SetActive(false);

    Text* version = widgets::MakeLabel(*root, "v", theme::kCaption, theme::kTextOnDarkSecondary,
                                       TextAnchor::MiddleCenter, false, "txtAppVersion");
    version->GetNode().SetAnchors({0.5f, 0}, {0.5f, 0});
    version->GetNode().SetPivot({0.5f, 0});
    version->GetNode().SetPosition({0, theme::kSafeBottom + 16});
    version->GetNode().SetSize({400, 40});
    version->wrap = false;

    auto* splash = root->AddComponent<SplashScreen>();
    splash->panelLoader = panel;
    splash->progressGlow = glow;
    splash->txtMaintenanceMessage = maintenance;
    splash->txtAppVersion = version;
    splash->sequenceHost = host;
    root->SetActive(false);
    return splash;
}

// ---- settings ----

constexpr float kRow = theme::kListRow;

// One tappable row of a card: icon, label and whatever goes at the right.
Node* SettingsRow(Node& card, int index, int count, art::Icon icon, const std::string& label,
                  const std::string& name, std::function<void()> onTap) {
    Node* row = card.AddChild(name);
    row->SetAnchors({0, 1}, {1, 1});
    row->SetPivot({0.5f, 1});
    row->SetPosition({0, -kRow * float(index)});
    row->SetSize({0, kRow});
    row->AddComponent<eng::Image>(Color::Clear());
    auto* button = row->AddComponent<widgets::ThemedButton>();
    button->AddListener(std::move(onTap));

    Node* badge = row->AddChild("Badge");
    badge->SetAnchors({0, 0.5f}, {0, 0.5f});
    badge->SetPosition({theme::kMargin + 28, 0});
    badge->SetSize({56, 56});
    auto* badgeImage = badge->AddComponent<eng::Image>(art::Circle(), theme::kGoldLight.WithAlpha(40));
    badgeImage->raycastTarget = false;
    widgets::MakeIcon(*badge, icon, 32, theme::kGoldLight);

    Text* text = widgets::MakeLabel(*row, label, theme::kBody, theme::kTextOnDark, TextAnchor::MiddleLeft,
                                    false, "Label");
    text->GetNode().SetAnchors({0, 0}, {1, 1});
    text->GetNode().SetPivot({0, 0.5f});
    text->GetNode().SetPosition({theme::kMargin + 76, 0});
    text->GetNode().SetSize({-(theme::kMargin + 76) - 150, 0});
    text->wrap = false;
    text->bestFit = true;

    if (index + 1 < count) {
        Node* divider = row->AddChild("Divider");
        divider->SetAnchors({0, 0}, {1, 0});
        divider->SetPivot({0.5f, 0});
        divider->SetPosition({0, 0});
        divider->SetSize({-2 * theme::kMargin, 1});
        divider->AddComponent<eng::Image>(theme::kDivider)->raycastTarget = false;
    }
    return row;
}

// An on/off switch at the right of a row; returns its "on" mark.
Node* Switch(Node& row) {
    Node* sw = row.AddChild("Switch");
    sw->SetAnchors({1, 0.5f}, {1, 0.5f});
    sw->SetPivot({1, 0.5f});
    sw->SetPosition({-theme::kMargin, 0});
    sw->SetSize({96, 56});
    auto* off = sw->AddComponent<eng::Image>(art::RoundedRect(28), Color(255, 255, 255, 46));
    off->type = eng::Image::Type::Sliced;
    off->raycastTarget = false;
    Node* offKnob = Centered(*sw, "Knob", {-20, 0}, {44, 44});
    offKnob->AddComponent<eng::Image>(art::Circle(), Color(255, 255, 255, 170))->raycastTarget = false;

    Node* on = sw->AddChild("On");
    on->Stretch(0);
    auto* onImage = on->AddComponent<eng::Image>(art::RoundedRect(28), theme::kSuccess);
    onImage->type = eng::Image::Type::Sliced;
    onImage->raycastTarget = false;
    Node* onKnob = Centered(*on, "Knob", {20, 0}, {44, 44});
    onKnob->AddComponent<eng::Image>(art::Circle(), Color::White())->raycastTarget = false;
    return on;
}

void Chevron(Node& row) {
    eng::Image* icon = widgets::MakeIcon(row, art::Icon::Back, 32, theme::kTextOnDarkSecondary);
    Node& n = icon->GetNode();
    n.SetAnchors({1, 0.5f}, {1, 0.5f});
    n.SetPosition({-theme::kMargin - 20, 0});
    n.localRotation.z = 180;
}

Node* Card(Node& column, const std::string& name, int rows) {
    Node* card = widgets::MakeCard(column, {672, kRow * float(rows)});
    card->SetName(name);
    card->AddComponent<eng::LayoutElement>()->preferredHeight = kRow * float(rows);
    return card;
}

Settings* BuildSettings(Node& screenRoot, eng::Component* host) {
    Node* root = screenRoot.AddChild("Settings");
    root->Stretch(0);
    widgets::MakeBackground(*root);
    auto* settings = root->AddComponent<Settings>();
    settings->sequenceHost = host;

    widgets::MakeTitleBar(
        *root, "Settings", [settings] { settings->ClosePanel(); }, false);

    Node* column = root->AddChild("Content");
    column->SetAnchors({0, 1}, {1, 1});
    column->SetPivot({0.5f, 1});
    column->SetPosition({0, -(theme::kSafeTop + 112 + 16)});
    column->SetSize({-2 * theme::kMargin, 720});
    auto* layout = column->AddComponent<eng::VerticalLayoutGroup>();
    layout->spacing = 24;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    layout->childControlHeight = true;

    Node* switches = Card(*column, "Switches", 2);
    Node* sound = SettingsRow(*switches, 0, 2, art::Icon::Sound, "Sound", "Sound",
                              [settings] { settings->SoundButtonTap(); });
    settings->SoundButton = Switch(*sound);
    Node* vibration = SettingsRow(*switches, 1, 2, art::Icon::Vibration, "Vibration", "Vibration",
                                  [settings] { settings->VibrationButtonTap(); });
    settings->VibrationButton = Switch(*vibration);

    Node* share = Card(*column, "ShareCard", 1);
    Node* shareRow = SettingsRow(*share, 0, 1, art::Icon::Share, "Invite Friends", "Share",
                                 [settings] { settings->ShareButtonTap(); });
    Chevron(*shareRow);
    settings->shareButton = share;

    Node* pages = Card(*column, "Pages", 3);
    Chevron(*SettingsRow(*pages, 0, 3, art::Icon::Menu, "Game Rules", "GameRules",
                         [settings] { settings->OpenGameRules(); }));
    Chevron(*SettingsRow(*pages, 1, 3, art::Icon::Check, "Privacy Policy", "PrivacyPolicy",
                         [settings] { settings->OpenPrivacyPolicy(); }));
    Chevron(*SettingsRow(*pages, 2, 3, art::Icon::Check, "Terms & Conditions", "TermsAndConditions",
                         [settings] { settings->OpenTNC(); }));

    widgets::ButtonParts logout = widgets::MakeSecondaryButton(*root, "Logout", 560);
    logout.node->SetName("Logout");
    logout.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    logout.node->SetPosition({0, theme::kSafeBottom + 24 + theme::kButtonHeight / 2});
    logout.image->color = theme::kDanger;
    logout.label->color = theme::kDanger;
    logout.button->AddListener([settings] { settings->Logout(); });

    root->SetActive(false);
    return settings;
}

}  // namespace

void PrewarmShellFlowArt() {
    LogoSprite();
}

void BuildShellFlowScreens(UIManager& registry, Node& screenRoot) {
    // services and sequence hosts sit beside the screen root, which the registry's Reset hides
    Node& holder = registry.GetNode();
    auto* host = holder.AddChild("ShellFlowSequences")->AddComponent<FlowSequenceHost>();
    // the post-sign-in sequence runs here, where every logout stops it
    auto* signedIn = holder.AddChild("SignedInSequences")->AddComponent<FlowSequenceHost>();
    registry.signedInSequences = signedIn;
    auto* remote = holder.AddChild("RemoteConfigData")->AddComponent<RemoteConfigData>();
    remote->uiManager = &registry;

    SplashScreen* splash = BuildSplash(screenRoot, signedIn);
    Settings* settings = BuildSettings(screenRoot, host);
    registry.splashScreen = splash;
    registry.settings = settings;

    // the calls outlive a scene in tests; each checks that its screen still exists
    ComponentRef<SplashScreen> splashRef(splash);
    ComponentRef<Settings> settingsRef(settings);
    registry.calls.downloadPromoImage = [splashRef](const std::string& noticeText,
                                                    const std::vector<std::string>& promoImages,
                                                    std::function<void()> afterPanel) {
        if (SplashScreen* s = splashRef.Get())
            s->DownloadPromoImage(noticeText, promoImages, std::move(afterPanel));
    };
    registry.calls.openSettings = [settingsRef] {
        if (Settings* s = settingsRef.Get()) s->SetData();
    };
    Game::Lobby::calls.rePosition = [splashRef] {
        if (SplashScreen* s = splashRef.Get()) s->rePosition();
    };
}

}  // namespace qirova
