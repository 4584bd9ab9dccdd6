/*
 * Turns the settings' origin table into four cleaned socket origins and picks one of them by
 * server choice. FromSettings looks each one up by name, and BaseUrl then answers from those
 * copies, except for the custom choice, which is read from the preferences at the time of the
 * call. An empty string is the one sign of failure, so a caller has to check for it.
 */
#include "session/LudoAPI.h"

#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"

namespace qirova {

namespace {
std::string Origin(const std::map<std::string, std::string>& origins, const char* name, const char* what) {
    auto it = origins.find(name);
    if (it == origins.end() || it->second.empty()) {
        platform::Log::Warning(std::string("Custom Error: no ") + what + " origin for \"" + name +
                               "\" in the settings");
        return "";
    }
    return TrimOrigin(it->second);
}
}  // namespace

std::string TrimOrigin(std::string origin) {
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return origin;
}

LudoAPI LudoAPI::FromSettings(const platform::AppSettings& settings) {
    LudoAPI api;
    api.ProductionBaseUrl = Origin(settings.origins, "Production", "socket");
    api.infoServer = Origin(settings.origins, "info", "socket");
    api.StagingUrl = Origin(settings.origins, "Staging", "socket");
    api.DevelopmentBaseUrl = Origin(settings.origins, "Developer", "socket");
    return api;
}

std::string LudoAPI::BaseUrl(SERVER server, const platform::PreferenceStore* prefs) const {
    switch (server) {
        case SERVER::Production:
            return ProductionBaseUrl;
        case SERVER::info:
            return infoServer;
        case SERVER::Staging:
            return StagingUrl;
        case SERVER::Developer:
            return DevelopmentBaseUrl;
        case SERVER::Custom:
            return prefs ? TrimOrigin(prefs->GetString(kCustomUrlKey, "")) : std::string();
    }
    // Reached only by a number cast to SERVER that matches none of the cases above, since each
    // case returns.
    platform::Log::Warning("Custom Error: unknown server choice " + std::to_string(static_cast<int>(server)));
    return "";
}

}  // namespace qirova
