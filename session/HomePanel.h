#pragma once
// The developer panel that comes before sign-in when the server choice is Custom: the socket
// address typed here is checked, stored, and used for the connection.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"

namespace eng {
class InputField;
class Node;
class Text;
}  // namespace eng
namespace platform {
class PreferenceStore;
}

namespace qirova {

class HomePanel : public eng::Component {
public:
    static constexpr const char* kMainScene = "_Main";
    // Far beyond any host name and port; a longer text is a paste gone wrong.
    static constexpr std::size_t kMaxUrlLength = 512;

    eng::InputField* inptSocketURL = nullptr;
    eng::Text* txtError = nullptr;  // why the typed address was refused; empty otherwise
    platform::PreferenceStore* prefs = nullptr;
    // The window is portrait already on the desktop; a phone build turns the screen here.
    std::function<void()> setPortrait;
    std::function<void(const std::string& scene)> loadScene;

    // The submit button: stores the address and loads the main scene, or says why it cannot.
    void OnSubmit();

    // The address to store for what was typed (blanks around it and a trailing slash dropped):
    // http, https, ws or wss, a host, no spaces, query or fragment, at most kMaxUrlLength
    // characters. Otherwise nullopt and a short reason for the player in `why`.
    static std::optional<std::string> CheckUrl(const std::string& typed, std::string* why = nullptr);

protected:
    void Awake() override;
    void OnEnable() override;
};

// The panel as a full-screen page under `parent`, hidden.
HomePanel* BuildHomePanel(eng::Node& parent);

}  // namespace qirova
