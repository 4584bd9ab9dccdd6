#include "session/HomePanel.h"

#include "engine/InputField.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/PreferenceStore.h"
#include "session/LudoAPI.h"

namespace qirova {

void HomePanel::Awake() {
    if (setPortrait) setPortrait();
    if (!inptSocketURL) return;
    inptSocketURL->SetText(prefs ? prefs->GetString(LudoAPI::kCustomUrlKey, "") : std::string());
}

void HomePanel::OnSubmit() {
    const std::string url = inptSocketURL ? inptSocketURL->GetText() : std::string();
    if (prefs)
        prefs->SetString(LudoAPI::kCustomUrlKey, url);
    else
        platform::Log::Warning("HomePanel: no preference store; the custom URL is not kept");
    if (setPortrait) setPortrait();
    if (loadScene)
        loadScene(kMainScene);
    else
        platform::Log::Warning("HomePanel: nothing loads the main scene");
}

}  // namespace qirova
