/*
 * Lets the user type a custom server address, checks it and stores it before the main scene is
 * loaded. The submit button and the field's own submit event both lead to OnSubmit, which relies
 * on CheckUrl for the address to keep or the reason to show. A refused address leaves the stored
 * one untouched. BuildHomePanel creates the widgets and connects them to the component.
 */
#include "session/HomePanel.h"

#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/net/Url.h"
#include "platform/storage/PreferenceStore.h"
#include "session/LudoAPI.h"
#include "shell/Widgets.h"

namespace qirova {

using platform::Log;

namespace {

constexpr const char* kSchemeText = "The address must start with http://, https://, ws:// or wss://";

// Lets each failed check leave CheckUrl in one statement; `why` may be null when the caller wants
// no reason.
std::optional<std::string> Refuse(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::optional<std::string> HomePanel::CheckUrl(const std::string& typed, std::string* why) {
    // Length is measured before trimming, so surrounding blanks count: 510 characters with three
    // spaces after them make 513 and are refused.
    if (typed.size() > kMaxUrlLength) return Refuse(why, "The address is too long");
    std::size_t begin = 0, end = typed.size();
    while (begin < end && IsBlank(typed[begin])) ++begin;
    while (end > begin && IsBlank(typed[end - 1])) --end;
    std::string url = typed.substr(begin, end - begin);
    if (url.empty()) return Refuse(why, "Enter the server address, e.g. ws://192.168.1.5:3000");
    // Unsigned bytes make the upper bound work: each byte of a non-ASCII UTF-8 character is 0x80
    // or more, so accented letters are refused along with control characters and inner spaces.
    for (unsigned char c : url)
        if (c <= ' ' || c >= 0x7F)
            return Refuse(why, "The address may not contain spaces or special characters");
    // "/socket.io/" is appended to the stored address, so nothing may follow the path
    if (url.find_first_of("?#") != std::string::npos)
        return Refuse(why, "The address may not have a query or a fragment");
    std::string parseError;
    if (!net::ParseUrl(url, &parseError)) {
        // The message is chosen by the word "scheme" in the parser's error text; rewording that
        // text would make a bad scheme show the host and port message.
        const bool scheme = parseError.find("scheme") != std::string::npos;
        return Refuse(why, scheme ? kSchemeText : "The address needs a host name and a valid port");
    }
    return TrimOrigin(std::move(url));
}

void HomePanel::Awake() {
    if (setPortrait) setPortrait();
    if (!inptSocketURL) return;
    // Shows the address stored earlier, so it can be corrected instead of retyped; without a store
    // the field starts blank.
    inptSocketURL->SetText(prefs ? prefs->GetString(LudoAPI::kCustomUrlKey, "") : std::string());
}

void HomePanel::OnEnable() {
    // A refusal from an earlier showing must not greet the user again.
    if (txtError) txtError->SetText("");
}

void HomePanel::OnSubmit() {
    const std::string typed = inptSocketURL ? inptSocketURL->GetText() : std::string();
    std::string why;
    const std::optional<std::string> url = CheckUrl(typed, &why);
    if (!url) {
        // The log gets the reason but not the typed text.
        Log::Warning("HomePanel: custom server address refused (" + why + "); nothing stored");
        if (txtError) txtError->SetText(why);
        return;
    }
    if (txtError) txtError->SetText("");
    if (prefs)
        prefs->SetString(LudoAPI::kCustomUrlKey, *url);
    else
        Log::Warning("HomePanel: no preference store; the custom URL is not kept");
    if (setPortrait) setPortrait();
    if (loadScene)
        loadScene(kMainScene);
    else
        Log::Warning("HomePanel: nothing loads the main scene");
}

// Only the widgets are connected here. The caller still has to set prefs, setPortrait and
// loadScene; without prefs a valid address is not kept, and without loadScene submitting goes
// nowhere.
HomePanel* BuildHomePanel(eng::Node& parent) {
    using eng::Node;
    using eng::TextAnchor;
    Node* root = parent.AddChild("HomePanel");
    root->Stretch(0);
    root->SetActive(false);
    widgets::MakeBackground(*root);
    auto* panel = root->AddComponent<HomePanel>();
    widgets::MakeTitleBar(*root, "Custom server", nullptr, false);

    Node* card = widgets::MakeCard(*root, {640, 520}, true);
    card->SetName("Card");
    // Both anchors sit at the card's centre, so `y` is an offset from the middle: 196 places the
    // heading above it, -46 the error text below.
    auto label = [card](const char* name, float y, float height, const std::string& text, float size,
                        eng::Color color, bool bold) {
        eng::Text* t = widgets::MakeLabel(*card, text, size, color, TextAnchor::MiddleCenter, bold, name);
        t->GetNode().SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        t->GetNode().SetSize({560, height}).SetPosition({0, y});
        return t;
    };
    label("Heading", 196, 48, "Game server address", theme::kSection, theme::kTextOnLight, true);
    label("Hint", 146, 40, "The socket address to connect to, e.g. ws://192.168.1.5:3000", theme::kCaption,
          theme::kTextOnLightSecondary, false)
        ->bestFit = true;
    widgets::InputParts in = widgets::MakeInputField(*card, "ws://host:port");
    in.node->SetName("SocketURL");
    in.node->SetPosition({0, 48});
    // one more than allowed, so that a longer paste is refused rather than cut into another address
    in.field->characterLimit = int(HomePanel::kMaxUrlLength) + 1;
    panel->inptSocketURL = in.field;
    in.field->onSubmit = [panel](const std::string&) { panel->OnSubmit(); };
    panel->txtError = label("Error", -46, 64, "", theme::kCaption, theme::kDanger, false);
    panel->txtError->bestFit = true;
    widgets::ButtonParts go = widgets::MakePrimaryButton(*card, "Connect", 560);
    go.node->SetName("Connect");
    go.node->SetPosition({0, -170});
    go.button->AddListener([panel] { panel->OnSubmit(); });
    return panel;
}

}  // namespace qirova
