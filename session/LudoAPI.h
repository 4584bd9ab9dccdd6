#pragma once
// The socket origins per server choice, from the settings file.
#include <string>

#include "shell/ShellTypes.h"

namespace platform {
struct AppSettings;
class PreferenceStore;
}  // namespace platform

namespace qirova {

struct LudoAPI {
    static constexpr const char* kCustomUrlKey = "CUSTOM_URL";

    std::string ProductionBaseUrl;
    std::string infoServer;
    std::string StagingUrl;
    std::string DevelopmentBaseUrl;

    // Origins are kept without a trailing slash; a missing one is logged and stays empty.
    static LudoAPI FromSettings(const platform::AppSettings& settings);

    // The socket origin of a server choice. Custom is the string stored under "CUSTOM_URL" (empty
    // when unset or without a store).
    std::string BaseUrl(SERVER server, const platform::PreferenceStore* prefs) const;
};

// "http://host:3000/" -> "http://host:3000"
std::string TrimOrigin(std::string origin);

}  // namespace qirova
