#pragma once
// The store version records of the remote configuration ("appVersionData"). Field names are the
// JSON keys.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qirova {

struct PlatformVersionData {
    float newVersion = 0;
    std::string link;
    bool request = true;  // true: offered with a choice; false: announced with one button
    std::string title = "New version is available";
    std::string message = "Update app for clean game experience. Visit store link to update app.";

    // Reads by field name over the defaults; a key of the wrong type keeps its default and is logged.
    static PlatformVersionData FromJson(const nlohmann::json& json);
};

struct AppVersionData {
    std::optional<PlatformVersionData> playStore;
    std::optional<PlatformVersionData> appStore;  // carried, not read

    static AppVersionData FromJson(const nlohmann::json& json);
};

}  // namespace qirova
