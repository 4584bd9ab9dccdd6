#pragma once
// The developer panel of the start scene: a socket URL typed here is used by builds whose server
// choice is Custom.
#include <functional>
#include <string>

#include "engine/Component.h"

namespace eng {
class InputField;
}
namespace platform {
class PreferenceStore;
}

namespace qirova {

class HomePanel : public eng::Component {
public:
    static constexpr const char* kMainScene = "_Main";

    eng::InputField* inptSocketURL = nullptr;
    platform::PreferenceStore* prefs = nullptr;
    // The window is portrait already on the desktop; a phone build turns the screen here.
    std::function<void()> setPortrait;
    std::function<void(const std::string& scene)> loadScene;

    // The submit button.
    void OnSubmit();

protected:
    void Awake() override;
};

}  // namespace qirova
