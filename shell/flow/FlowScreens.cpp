/*
 * Builds the node trees of the splash and the settings screen in code and wires them to the
 * registry. BuildShellFlowScreens first makes the sequence hosts and the remote configuration
 * service beside the screen root, then has BuildSplash and BuildSettings make one hidden root
 * each, with its screen component on it. The builders hand the component the nodes it drives
 * later, and the taps of the settings rows call back into it. At the end the registry and the
 * lobby get entries that reach the screens through weak references.
 */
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
#include "platform/storage/AppSettings.h"
#include "session/Lobby.h"
#include "shell/AppLogo.h"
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

// With anchors and pivot in the middle, position is the offset of the node's centre from the
// parent's centre, y upwards: {0, 190} lies 190 units above it.
Node* Centered(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
    Node* n = parent.AddChild(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetPivot({0.5f, 0.5f});
    n->SetPosition(position);
    n->SetSize(size);
    return n;
}

// Position counts from the parent's centre, as in Centered, but the pivot stays as MakeLabel
// leaves it.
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

SplashScreen* BuildSplash(Node& screenRoot, eng::Component* host, const std::string& product) {
    // The parts hang under one root of their own, so the whole splash is shown or hidden through
    // that single node.
    Node* root = screenRoot.AddChild("SplashScreen");
    root->Stretch(0);
    widgets::MakeBackground(*root);

    // a warm glow behind the logo
    Node* halo = Centered(*root, "Halo", {0, 190}, {560, 560});
    auto* haloImage = halo->AddComponent<eng::Image>(art::Circle(), theme::kGoldLight.WithAlpha(18));
    haloImage->raycastTarget = false;

    Node* logo = Centered(*root, "Logo", {0, 190}, {340, 340});
    auto* logoImage = logo->AddComponent<eng::Image>(art::AppLogo());
    logoImage->raycastTarget = false;
    logoImage->preserveAspect = true;

    // the name under the logo as the sign-in screen writes it, so the two screens read as one brand
    Text* title = Line(*root, "Title", product, 72, theme::kTextOnDark, true, {0, -40}, {640, 92});
    title->wrap = false;
    title->bestFit = true;
    Text* tagline = Line(*root, "Tagline", "Play Ludo with real players", theme::kBody, theme::kGoldLight,
                         false, {0, -102}, {640, 40});
    tagline->wrap = false;

    // the splash's own progress bar, with its caption
    Node* panel = Centered(*root, "panelLoader", {0, -410}, {440, 80});
    Node* track = panel->AddChild("Track");
    // Hung from the panel's top edge, the track takes the upper 16 of its 80 units and leaves the
    // rest for the caption.
    track->SetAnchors({0.5f, 1}, {0.5f, 1});
    track->SetPivot({0.5f, 1});
    track->SetPosition({0, 0});
    track->SetSize({440, 16});
    // the fill is the track's own pill in gold, so its ends are as round as the track's at any width
    auto* trackImage = track->AddComponent<eng::Image>(art::RoundedRect(8), theme::kPanelStrong);
    trackImage->type = eng::Image::Type::Sliced;
    trackImage->raycastTarget = false;
    Node* glow = track->AddChild("Glow");
    // The two anchors tie the fill's height to the track's, and the pivot on the left edge means
    // that a change of width moves only the right end.
    glow->SetAnchors({0, 0}, {0, 1});
    glow->SetPivot({0, 0.5f});
    auto* glowImage = glow->AddComponent<eng::Image>(art::RoundedRect(8), theme::kGoldLight);
    glowImage->type = eng::Image::Type::Sliced;
    glowImage->raycastTarget = false;
    Text* loading = Line(*panel, "Loading", "Loading...", theme::kCaption, theme::kTextOnDarkSecondary, false,
                         {0, -14}, {440, 40});
    loading->wrap = false;

    // It is centred at -410 like panelLoader, so the message takes the place of the progress bar;
    // it starts hidden to keep the two from overlapping.
    Text* maintenance = Line(*root, "txtMaintenanceMessage", "", theme::kBody, theme::kTextOnDark, false,
                             {0, -410}, {620, 180});
    maintenance->bestFit = true;
    maintenance->GetNode().SetActive(false);

    Text* version = widgets::MakeLabel(*root, "v", theme::kCaption, theme::kTextOnDarkSecondary,
                                       TextAnchor::MiddleCenter, false, "txtAppVersion");
    // Anchored to the bottom edge rather than the centre, so the line keeps its distance from the
    // safe area on screens of any height.
    version->GetNode().SetAnchors({0.5f, 0}, {0.5f, 0});
    version->GetNode().SetPivot({0.5f, 0});
    version->GetNode().SetPosition({0, theme::kSafeBottom + 16});
    version->GetNode().SetSize({400, 40});
    version->wrap = false;

    // The parts are assigned after AddComponent returns, so nothing the component does while being
    // added can count on them.
    auto* splash = root->AddComponent<SplashScreen>();
    splash->panelLoader = panel;
    splash->progressGlow = glow;
    splash->SetProgressSpan(0, SplashScreen::kGlowShare);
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
    // Rows are placed by hand from the card's top edge: index 0 touches it and index 2 starts 2 *
    // kRow lower. The count serves only to decide on the divider.
    Node* row = card.AddChild(name);
    row->SetAnchors({0, 1}, {1, 1});
    row->SetPivot({0.5f, 1});
    row->SetPosition({0, -kRow * float(index)});
    // The anchors span the card's width and the size is added to that span, so a width of 0 makes
    // the row exactly as wide as the card.
    row->SetSize({0, kRow});
    // An invisible image gives the row a touch area over its full size; the badge and divider
    // images refuse touches so that they don't get in the way of the button.
    row->AddComponent<eng::Image>(Color::Clear());
    auto* button = row->AddComponent<widgets::ThemedButton>();
    button->AddListener(std::move(onTap));

    Node* badge = row->AddChild("Badge");
    badge->SetAnchors({0, 0.5f}, {0, 0.5f});
    // The 28 is half the badge's width, which puts its left edge on the margin when the pivot is
    // central. The label then starts at kMargin + 76, 20 units past the 56-unit badge.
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
    // A negative width insets the stretched label: the left start is taken off, and 150 more units
    // are kept free for the switch or chevron. A 672-unit card leaves 446 minus kMargin for the
    // text.
    text->GetNode().SetSize({-(theme::kMargin + 76) - 150, 0});
    text->wrap = false;
    text->bestFit = true;

    // Dividers go between rows, so the last one has none: a count of 3 gives two lines and a count
    // of 1 gives none.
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
    // The "off" look is always there and the "on" look is stretched over it, so showing or hiding
    // the returned node is enough to flip the switch. The knobs sit at -20 and 20; with 44 units
    // in a 96 by 56 pill, each keeps 6 units from the nearest end and from the top and bottom.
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

// The back glyph turned by half a circle serves as the forward mark, so the icon set needs no
// second arrow.
void Chevron(Node& row) {
    eng::Image* icon = widgets::MakeIcon(row, art::Icon::Back, 32, theme::kTextOnDarkSecondary);
    Node& n = icon->GetNode();
    n.SetAnchors({1, 0.5f}, {1, 0.5f});
    n.SetPosition({-theme::kMargin - 20, 0});
    n.localRotation.z = 180;
}

// The height is given twice: the column's layout controls its children's heights and takes the
// preferred height, while the card is first made with the same size. The row count must match the
// rows added, since SettingsRow places them without looking at the card.
Node* Card(Node& column, const std::string& name, int rows) {
    Node* card = widgets::MakeCard(column, {672, kRow * float(rows)});
    card->SetName(name);
    card->AddComponent<eng::LayoutElement>()->preferredHeight = kRow * float(rows);
    return card;
}

// The tap callbacks keep a bare pointer to the Settings component. That holds because the
// component sits on the root and the title bar, rows and logout button are its descendants, so
// they live in the same tree.
Settings* BuildSettings(Node& screenRoot, eng::Component* host) {
    Node* root = screenRoot.AddChild("Settings");
    root->Stretch(0);
    widgets::MakeBackground(*root);
    // Added before the controls because their callbacks capture the pointer.
    auto* settings = root->AddComponent<Settings>();
    settings->sequenceHost = host;

    widgets::MakeTitleBar(
        *root, "Settings", [settings] { settings->ClosePanel(); }, false);

    Node* column = root->AddChild("Content");
    column->SetAnchors({0, 1}, {1, 1});
    column->SetPivot({0.5f, 1});
    column->SetPosition({0, -(theme::kSafeTop + 112 + 16)});
    // The height is the sum of the cards below: six rows of 112 units and two gaps of 24 make 672
    // + 48 = 720. Adding a row or a card changes this sum.
    column->SetSize({-2 * theme::kMargin, 720});
    auto* layout = column->AddComponent<eng::VerticalLayoutGroup>();
    layout->spacing = 24;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    layout->childControlHeight = true;

    // The 2 here and the count passed to each SettingsRow describe the same card and have to
    // change together.
    Node* switches = Card(*column, "Switches", 2);
    Node* sound = SettingsRow(*switches, 0, 2, art::Icon::Sound, "Sound", "Sound",
                              [settings] { settings->SoundButtonTap(); });
    // What the screen gets is the "on" mark, not the tappable row, so hiding it leaves the row
    // working.
    settings->SoundButton = Switch(*sound);
    Node* vibration = SettingsRow(*switches, 1, 2, art::Icon::Vibration, "Vibration", "Vibration",
                                  [settings] { settings->VibrationButtonTap(); });
    settings->VibrationButton = Switch(*vibration);

    Node* share = Card(*column, "ShareCard", 1);
    Node* shareRow = SettingsRow(*share, 0, 1, art::Icon::Share, "Invite Friends", "Share",
                                 [settings] { settings->ShareButtonTap(); });
    Chevron(*shareRow);
    // The whole card is handed over, not just its row, so switching it off leaves no empty panel
    // behind.
    settings->shareButton = share;

    Node* pages = Card(*column, "Pages", 3);
    Chevron(*SettingsRow(*pages, 0, 3, art::Icon::Menu, "Game Rules", "GameRules",
                         [settings] { settings->OpenGameRules(); }));
    Chevron(*SettingsRow(*pages, 1, 3, art::Icon::Check, "Privacy Policy", "PrivacyPolicy",
                         [settings] { settings->OpenPrivacyPolicy(); }));
    Chevron(*SettingsRow(*pages, 2, 3, art::Icon::Check, "Terms & Conditions", "TermsAndConditions",
                         [settings] { settings->OpenTNC(); }));

    // The parent is the root, not the column, so the button stays at the bottom edge whatever the
    // cards above take up.
    widgets::ButtonParts logout = widgets::MakeSecondaryButton(*root, "Logout", 560);
    logout.node->SetName("Logout");
    logout.node->SetAnchors({0.5f, 0}, {0.5f, 0});
    // Half the button height is added because the position refers to the centre; the lower edge
    // then lies 24 units above the safe area.
    logout.node->SetPosition({0, theme::kSafeBottom + 24 + theme::kButtonHeight / 2});
    // The pill is only an outline, so border and label are both recoloured to read as one warning.
    logout.image->color = theme::kDanger;
    logout.label->color = theme::kDanger;
    logout.button->AddListener([settings] { settings->Logout(); });

    root->SetActive(false);
    return settings;
}

}  // namespace

// The returned picture is not used here; BuildSplash asks for it again when it makes the Logo
// node.
void PrewarmShellFlowArt() {
    art::AppLogo();
}

// The order matters: the hosts must exist before the builders that take them, and the screens
// before the references made from them.
void BuildShellFlowScreens(UIManager& registry, Node& screenRoot) {
    // services and sequence hosts sit beside the screen root, which the registry's Reset hides
    Node& holder = registry.GetNode();
    auto* host = holder.AddChild("ShellFlowSequences")->AddComponent<FlowSequenceHost>();
    // the post-sign-in sequence runs here, where every logout stops it
    auto* signedIn = holder.AddChild("SignedInSequences")->AddComponent<FlowSequenceHost>();
    registry.signedInSequences = signedIn;
    // Should Awake run inside AddComponent, uiManager is still null at that point and the service
    // falls back on UIManager::instance.
    auto* remote = holder.AddChild("RemoteConfigData")->AddComponent<RemoteConfigData>();
    remote->uiManager = &registry;

    const std::string product =
        registry.services.settings ? registry.services.settings->productName : "Qirova";
    // The two screens get different hosts on purpose: stopping the signed-in sequences ends what
    // the splash runs there, but not what the settings screen has started on its own host.
    SplashScreen* splash = BuildSplash(screenRoot, signedIn, product);
    Settings* settings = BuildSettings(screenRoot, host);
    registry.splashScreen = splash;
    registry.settings = settings;

    // the calls outlive a scene in tests; each checks that its screen still exists
    ComponentRef<SplashScreen> splashRef(splash);
    ComponentRef<Settings> settingsRef(settings);
    // With the splash gone the call does nothing, and afterPanel is not run either.
    registry.calls.downloadPromoImage = [splashRef](const std::string& noticeText,
                                                    const std::vector<std::string>& promoImages,
                                                    std::function<void()> afterPanel) {
        if (SplashScreen* s = splashRef.Get())
            s->DownloadPromoImage(noticeText, promoImages, std::move(afterPanel));
    };
    registry.calls.openSettings = [settingsRef] {
        if (Settings* s = settingsRef.Get()) s->SetData();
    };
    // This entry belongs to the lobby and not to the registry, so building the screens again
    // replaces it for every user of the lobby.
    Game::Lobby::calls.rePosition = [splashRef] {
        if (SplashScreen* s = splashRef.Get()) s->rePosition();
    };
}

}  // namespace qirova
