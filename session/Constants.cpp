/*
 * Finds the origin for server pictures by turning the server choice into a name and looking that
 * name up in the settings. Failures are logged and give an empty origin.
 */
#include "session/Constants.h"

#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "session/LudoAPI.h"
#include "shell/UIManager.h"

namespace qirova::Constants {

// With Custom chosen, the name looked up is Staging's, so the settings need no origin entry for
// Custom.
std::string GetBaseUrl(const platform::AppSettings& settings, SERVER server) {
    // Custom builds take their pictures from staging.
    const std::string name(platform::AppSettings::ServerName(
        static_cast<int>(server == SERVER::Custom ? SERVER::Staging : server)));
    if (name.empty()) {
        platform::Log::Warning("Custom Error: unknown server choice " +
                               std::to_string(static_cast<int>(server)));
        return "";
    }
    auto it = settings.assetOrigins.find(name);
    // An entry that is present but blank is treated like a missing one.
    if (it == settings.assetOrigins.end() || it->second.empty()) {
        platform::Log::Warning("Custom Error: no asset origin for \"" + name + "\" in the settings");
        return "";
    }
    return TrimOrigin(it->second);
}

// The path is added even to an empty origin, so test GetBaseUrl, not this result, to detect a
// failure.
std::string GetImageUrl(const platform::AppSettings& settings, SERVER server) {
    return GetBaseUrl(settings, server) + "/admin/images/icon/";
}

std::string GetBaseUrl() {
    UIManager* registry = UIManager::instance;
    if (!registry || !registry->services.settings) {
        platform::Log::Warning("Custom Error: GetBaseUrl without the registry's settings");
        return "";
    }
    return GetBaseUrl(*registry->services.settings, registry->server);
}

std::string GetImageUrl() {
    return GetBaseUrl() + "/admin/images/icon/";
}

}  // namespace qirova::Constants
