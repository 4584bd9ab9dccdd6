/*
 * Builds the login, registration and one-time-password screens as hidden node trees and connects
 * them to the rest of the app. Small helpers lay out labels, inputs and buttons; the three
 * builders use them, give their screen component pointers to the controls it works with, and hook
 * taps to its methods. BuildAccountScreens runs the builders, stores the results in the registry
 * and then fills the callbacks through which other code reaches the login screen. Those callbacks
 * may be called after the screen has gone, so the ones that need it check for it first.
 */
#include "account/AccountScreens.h"

#include "account/AccountArt.h"
#include "account/LoginScreen.h"
#include "account/MaskedText.h"
#include "account/OTP.h"
#include "account/RegisterPanel.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "session/Lobby.h"
#include "shell/AppLogo.h"
#include "shell/UIManager.h"
#include "shell/Widgets.h"

namespace qirova {

using eng::Color;
using eng::Node;
using eng::Text;
using eng::TextAnchor;
using eng::Vec2;

namespace {

Node* FullScreen(Node& parent, const std::string& name) {
    Node* n = parent.AddChild(name);
    n->Stretch(0);
    return n;
}

// Anchors and pivot sit at the centre, so position is the offset from the parent's centre to the
// child's centre. A caller that changes the anchors afterwards has to set the position again, as
// GoogleButton does for its mark.
Node* Place(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
    Node* n = parent.AddChild(name);
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->SetPivot({0.5f, 0.5f});
    n->SetSize(size).SetPosition(position);
    return n;
}

Text* Label(Node& parent, const std::string& name, Vec2 position, Vec2 size, const std::string& text,
            float fontSize, Color color, bool bold = false, TextAnchor alignment = TextAnchor::MiddleCenter) {
    Node* n = Place(parent, name, position, size);
    auto* t = n->AddComponent<Text>(text, fontSize, color);
    t->bold = bold;
    t->alignment = alignment;
    return t;
}

// A secondary button that reads on the light card.
widgets::ButtonParts DarkSecondary(Node& parent, const std::string& label, float width) {
    widgets::ButtonParts b = widgets::MakeSecondaryButton(parent, label, width);
    b.image->color = theme::kTextOnLightSecondary;
    b.label->color = theme::kTextOnLight;
    return b;
}

// An input with a caption above it.
widgets::InputParts Field(Node& parent, const std::string& name, float y, const std::string& caption,
                          const std::string& placeholder, eng::InputField::ContentType type, bool onLight) {
    // The caption's centre lies 66 above the input's: a field at y 132 has its caption at 198.
    // Forms that stack fields have to leave room for that, as the registration form does with
    // steps of 130.
    Label(parent, name + "Caption", {0, y + 66}, {560, 36}, caption, theme::kCaption,
          onLight ? theme::kTextOnLightSecondary : theme::kTextOnDarkSecondary, true, TextAnchor::MiddleLeft);
    widgets::InputParts in = widgets::MakeInputField(parent, placeholder, type, 560);
    in.node->SetName(name);
    in.node->SetPosition({0, y});
    return in;
}

// Makes room at the left of a phone input for the dialling code the numbers go with.
void AddPhoneCode(widgets::InputParts& in) {
    constexpr float kCodeWidth = 104;
    Text* code = widgets::MakeLabel(*in.node, LoginScreen::PhoneCode, theme::kBody, theme::kTextOnLight,
                                    TextAnchor::MiddleCenter, true, "PhoneCode");
    // Tied to the left edge and stretched over the input's height, so a height of 0 adds nothing
    // to it. From x 8 the label is 96 wide and ends at 104, where the divider stands.
    code->GetNode().SetAnchors({0, 0}, {0, 1});
    code->GetNode().SetPivot({0, 0.5f});
    code->GetNode().SetSize({kCodeWidth - 8, 0}).SetPosition({8, 0});
    Node* divider = in.node->AddChild("CodeDivider");
    divider->SetAnchors({0, 0.5f}, {0, 0.5f});
    divider->SetSize({2, 44}).SetPosition({kCodeWidth, 0});
    divider->AddComponent<eng::Image>(Color(31, 41, 55, 60))->raycastTarget = false;
    for (Text* t : {in.text, in.placeholder}) {
        // The negative width is an inset from the stretched width: an input 560 wide leaves 408
        // for the text. Moving it 64 to the right puts that room past the divider. The placeholder
        // gets the same values, so hint and digits share one area.
        t->GetNode().SetSize({-kCodeWidth - 48, 0});
        t->GetNode().SetPosition({kCodeWidth / 2 + 12, 0});
    }
    // Counts the typed digits alone, since the dialling code is a separate label and not part of
    // the field's text.
    in.field->characterLimit = 10;
}

// The white Google button: the mark at the left, dark label.
widgets::ButtonParts GoogleButton(Node& parent, float width) {
    widgets::ButtonParts b;
    b.node = Place(parent, "GoogleLogin", {0, 0}, {width, theme::kButtonHeight});
    // A corner radius of half the height makes the ends full half circles; Sliced keeps them round
    // when the image is stretched to the button's width.
    b.image = b.node->AddComponent<eng::Image>(art::RoundedRect(theme::kButtonHeight / 2), Color::White());
    b.image->type = eng::Image::Type::Sliced;
    b.button = b.node->AddComponent<widgets::ThemedButton>();
    b.button->dimWhenDisabled = true;
    Text* label = widgets::MakeLabel(*b.node, "Sign in with Google", 28, theme::kTextOnLight,
                                     TextAnchor::MiddleCenter, true);
    // The mark spans 32 to 80 from the left edge. On a button 560 wide this inset and shift let
    // the label run from 99 to 509, clear of it; bestFit shrinks a text that would not fit on the
    // one line.
    label->GetNode().SetSize({-150, 0}).SetPosition({24, 0});
    label->bestFit = true;
    label->wrap = false;
    b.label = label;
    Node* mark = Place(*b.node, "GoogleMark", {0, 0}, {48, 48});
    mark->SetAnchors({0, 0.5f}, {0, 0.5f});
    mark->SetPosition({56, 0});
    mark->AddComponent<eng::Image>(account_art::GoogleMark())->raycastTarget = false;
    return b;
}

// ---- the screens ----

LoginScreen* BuildLoginScreen(UIManager& registry, Node& screenRoot) {
    Node* root = FullScreen(screenRoot, "LoginScreen");
    // Switched off before the component is added, so LoginScreen is not on an active node while
    // its control pointers are still unset.
    root->SetActive(false);
    widgets::MakeBackground(*root);
    auto* login = root->AddComponent<LoginScreen>();

    Node* logo = Place(*root, "Logo", {0, 345}, {232, 232});
    logo->AddComponent<eng::Image>(art::AppLogo())->preserveAspect = true;
    std::string product = registry.services.settings ? registry.services.settings->productName : "Qirova";
    Text* title = Label(*root, "AppTitle", {0, 170}, {640, 92}, product, 72, theme::kTextOnDark, true);
    title->bestFit = true;
    title->wrap = false;
    Label(*root, "Tagline", {0, 108}, {640, 40}, "Play Ludo with real players", theme::kBody,
          theme::kGoldLight, false);

    Node* card = widgets::MakeCard(*root, {640, 540}, false);
    card->SetName("SignInCard");
    card->SetPosition({0, -214});
    Label(*card, "Heading", {0, 212}, {560, 48}, "Sign in", theme::kSection, theme::kTextOnDark, true);
    Label(*card, "Hint", {0, 168}, {560, 36}, "Enter your mobile number to continue", theme::kCaption,
          theme::kTextOnDarkSecondary);

    widgets::InputParts phone =
        widgets::MakeInputField(*card, "Mobile number", eng::InputField::ContentType::Digits);
    phone.node->SetName("PhoneNumber");
    phone.node->SetPosition({0, 84});
    AddPhoneCode(phone);
    login->inPhoneNumber = phone.field;
    // Ending the edit and tapping Continue both send the number; LoginScreen compares the times of
    // the two so that one tap does not send it twice.
    phone.field->onEndEdit = [login](const std::string& s) { login->OnNumberEditingComplete(s); };

    widgets::ButtonParts next = widgets::MakePrimaryButton(*card, "Continue", 560);
    next.node->SetName("Continue");
    next.node->SetPosition({0, -28});
    next.button->AddListener([login] { login->ContinueButtonTap(); });

    // "or" between two lines
    Node* orRow = Place(*card, "Or", {0, -110}, {560, 36});
    // Each line is 220 wide around x 160 or -160, so it covers 50 to 270 on its side and leaves a
    // gap of 10 to the text, which reaches 40.
    for (float side : {-1.0f, 1.0f}) {
        Node* line = Place(*orRow, side < 0 ? "LineLeft" : "LineRight", {side * 160, 0}, {220, 2});
        line->AddComponent<eng::Image>(theme::kDivider)->raycastTarget = false;
    }
    Label(*orRow, "Text", {0, 0}, {80, 36}, "or", theme::kCaption, theme::kTextOnDarkSecondary);

    widgets::ButtonParts google = GoogleButton(*card, 560);
    // The Google, Apple and Facebook buttons share this position, so no more than one of them may
    // be active.
    google.node->SetPosition({0, -196});
    google.button->AddListener([login] { login->SocialLogin(); });
    login->googleLogin = google.button;
    // the other stores' sign-in buttons; this build shows the Google one only
    widgets::ButtonParts apple = widgets::MakeSecondaryButton(*card, "Sign in with Apple", 560);
    apple.node->SetName("AppleLogin");
    apple.node->SetPosition({0, -196});
    login->appleLogin = apple.button;
    widgets::ButtonParts facebook = widgets::MakeSecondaryButton(*card, "Sign in with Facebook", 560);
    facebook.node->SetName("FacebookLogin");
    facebook.node->SetPosition({0, -196});
    login->facebookLogin = facebook.button;
    // Has to follow the three assignments above, because SetupLoginButtons skips pointers that are
    // null, and a button it skipped would stay visible over the others.
    login->SetupLoginButtons();

    Text* terms = Label(*root, "Terms", {0, -548}, {600, 64},
                        "By continuing you confirm you are 18 or older and accept the terms of play",
                        theme::kCaption, theme::kTextOnDarkSecondary);
    terms->wrap = true;
    return login;
}

RegisterPanel* BuildRegisterPanel(Node& screenRoot) {
    Node* root = FullScreen(screenRoot, "RegisterPanel");
    root->SetActive(false);
    widgets::MakeBackground(*root);
    auto* panel = root->AddComponent<RegisterPanel>();
    widgets::MakeTitleBar(
        *root, "Create account", [panel] { panel->BackToLogin(); }, false);

    Node* card = widgets::MakeCard(*root, {640, 720}, true);
    card->SetName("Form");
    card->SetPosition({0, -50});
    using CT = eng::InputField::ContentType;

    // Two forms fill the same card and only one may show at a time. The panel gets both containers
    // at the end; the normal one is left active here and the social one is switched off.
    Node* normal = FullScreen(*card, "NormalForm");
    Label(*normal, "Heading", {0, 300}, {560, 48}, "Tell us about you", theme::kSection, theme::kTextOnLight,
          true);
    panel->txtRegisteringNumber =
        Label(*normal, "Number", {0, 254}, {560, 36}, "", theme::kCaption, theme::kTextOnLightSecondary);
    panel->inNormName = Field(*normal, "Name", 132, "Full name", "Your name", CT::Standard, true).field;
    panel->inNormEmail =
        Field(*normal, "Email", 2, "E-mail address", "name@example.com", CT::Standard, true).field;
    panel->inNormRefaral =
        Field(*normal, "Referral", -128, "Referral code (optional)", "Referral code", CT::Standard, true)
            .field;
    widgets::ButtonParts normalGo = widgets::MakePrimaryButton(*normal, "Register", 560);
    normalGo.node->SetName("Register");
    normalGo.node->SetPosition({0, -272});
    normalGo.button->AddListener([panel] { panel->StartNormalRegisterProcess(); });

    Node* social = FullScreen(*card, "SocialForm");
    Label(*social, "Heading", {0, 300}, {560, 48}, "Add your mobile number", theme::kSection,
          theme::kTextOnLight, true);
    Label(*social, "Hint", {0, 254}, {560, 36}, "We send a one-time password to confirm it", theme::kCaption,
          theme::kTextOnLightSecondary);
    widgets::InputParts phone =
        Field(*social, "PhoneNumber", 132, "Mobile number", "Mobile number", CT::Digits, true);
    AddPhoneCode(phone);
    panel->inPhoneNumber = phone.field;
    panel->inReferral =
        Field(*social, "Referral", 2, "Referral code (optional)", "Referral code", CT::Standard, true).field;
    // the Google account the number goes with
    Node* account = Place(*social, "Account", {0, -118}, {560, 72});
    account->AddComponent<eng::Image>(art::RoundedRect(theme::kInputRadius), Color::Hex(0xF3F4F6))->type =
        eng::Image::Type::Sliced;
    Node* mark = Place(*account, "GoogleMark", {0, 0}, {40, 40});
    mark->SetAnchors({0, 0.5f}, {0, 0.5f});
    mark->SetPosition({44, 0});
    mark->AddComponent<eng::Image>(account_art::GoogleMark())->raycastTarget = false;
    panel->txtSocialEmail = widgets::MakeLabel(*account, "", theme::kCaption, theme::kTextOnLight,
                                               TextAnchor::MiddleLeft, false, "Email");
    // Inside the row, 560 wide, the mark covers 24 to 64 and the address gets 88 to 544. A long
    // address shrinks by bestFit instead of wrapping out of the row.
    panel->txtSocialEmail->GetNode().SetSize({-104, 0}).SetPosition({36, 0});
    panel->txtSocialEmail->wrap = false;
    panel->txtSocialEmail->bestFit = true;
    widgets::ButtonParts socialGo = widgets::MakePrimaryButton(*social, "Register", 560);
    socialGo.node->SetName("Register");
    socialGo.node->SetPosition({0, -272});
    socialGo.button->AddListener([panel] { panel->StartSocialRegisterProcess(); });
    social->SetActive(false);

    panel->normalContainer = normal;
    panel->socialContainer = social;
    return panel;
}

OTP* BuildOTPScreen(Node& screenRoot) {
    Node* root = FullScreen(screenRoot, "OTPScreen");
    root->SetActive(false);
    widgets::MakeBackground(*root);
    auto* otp = root->AddComponent<OTP>();
    widgets::MakeTitleBar(
        *root, "Verification", [otp] { otp->BackToLogin(); }, false);

    Node* card = widgets::MakeCard(*root, {640, 660}, true);
    card->SetName("Card");
    card->SetPosition({0, -10});

    Node* badge = Place(*card, "Badge", {0, 232}, {112, 112});
    badge->AddComponent<eng::Image>(art::Circle(), theme::kGoldLight)->raycastTarget = false;
    widgets::MakeIcon(*badge, art::Icon::Check, 60, theme::kTextOnLight);
    Label(*card, "Heading", {0, 136}, {560, 48}, "Enter the code", theme::kSection, theme::kTextOnLight,
          true);
    Label(*card, "Hint", {0, 90}, {560, 36}, "We sent a 4-digit code to your mobile number", theme::kCaption,
          theme::kTextOnLightSecondary);

    widgets::InputParts in = widgets::MakeInputField(*card, "", eng::InputField::ContentType::Digits, 400);
    in.node->SetName("InputOTP");
    in.node->SetPosition({0, -6});
    // the field keeps its value in a hidden text; the visible one shows bullets
    Text* plain = widgets::MakeLabel(*in.node, "", theme::kBody, theme::kTextOnLight,
                                     TextAnchor::MiddleCenter, false, "PlainValue");
    plain->GetNode().SetActive(false);
    // From here on in.text is left to MaskedText; if the field still wrote to it as well, the
    // plain digits and the bullets would overwrite each other.
    in.field->textComponent = plain;
    in.text->alignment = TextAnchor::MiddleCenter;
    in.text->fontSize = 40;
    in.text->bold = true;
    in.placeholder->alignment = TextAnchor::MiddleCenter;
    in.placeholder->SetText("Enter OTP");
    auto* mask = in.node->AddComponent<MaskedText>();
    mask->field = in.field;
    mask->shown = in.text;
    otp->inputOTP = in.field;

    widgets::ButtonParts verify = widgets::MakePrimaryButton(*card, "Verify", 480);
    verify.node->SetName("Verify");
    verify.node->SetPosition({0, -124});
    verify.button->AddListener([otp] { otp->VerifyOTP(); });

    // The time line and the Resend button share this spot, so Resend starts hidden, and the code
    // that shows one has to clear or hide the other.
    otp->txtTime = Label(*card, "Time", {0, -232}, {560, 44}, "", theme::kBody, theme::kTextOnLightSecondary);
    widgets::ButtonParts resend = DarkSecondary(*card, "Resend OTP", 320);
    resend.node->SetName("Resend");
    resend.node->SetPosition({0, -232});
    resend.button->AddListener([otp] { otp->ResedOTP(); });
    resend.node->SetActive(false);
    otp->btnResend = resend.button;
    return otp;
}

}  // namespace

// The registry's settings should be in place before the call, as the title is read from them while
// building; without them it reads Qirova.
void BuildAccountScreens(UIManager& registry, Node& screenRoot) {
    LoginScreen* login = BuildLoginScreen(registry, screenRoot);
    RegisterPanel* panel = BuildRegisterPanel(screenRoot);
    OTP* otp = BuildOTPScreen(screenRoot);
    registry.loginScreen = login;
    registry.registerPanel = panel;
    registry.OTPScreen = otp;

    // The callback stays in the registry and holds a bare login pointer. The weak token expires
    // when LoginScreen::OnDestroy drops its own, and a packet that arrives after that is ignored
    // instead of reaching a dead screen.
    std::weak_ptr<int> loginAlive = login->Lifetime();
    registry.calls.handelFailedResponse = [login, loginAlive](const std::string& packet) {
        if (!loginAlive.expired()) login->HandelFailedResponse(packet);
    };
    // Static and without a capture, so it works whether or not a login screen exists.
    registry.calls.signOutGoogle = [] { LoginScreen::SignOutOfGoogle(); };
    // the session outlives a scene: find the screen through the registry at call time
    Game::Lobby::calls.AutoLogin = [] {
        // Nothing is captured, so after a scene change the same function finds the new registry
        // and its screen.
        UIManager* ui = UIManager::instance;
        if (ui && ui->loginScreen)
            ui->loginScreen->AutoLogin();
        else
            platform::Log::Debug("AutoLogin: no sign-in screen");
    };
}

}  // namespace qirova
