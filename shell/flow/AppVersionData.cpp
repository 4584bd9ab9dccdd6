/*
 * Turns the store version part of the remote configuration into structs. AppVersionData::FromJson
 * passes each store key to ReadPlatform, which hands an object on to
 * PlatformVersionData::FromJson, and that fills the struct field by field through Read. A missing
 * key leaves the struct's default, and a missing store record leaves its optional empty.
 */
#include "shell/flow/AppVersionData.h"

#include "platform/log/DebugLog.h"

namespace qirova {

using platform::Log;

namespace {

template <class T>
void Read(const nlohmann::json& json, const char* key, T& field) {
    auto it = json.find(key);
    if (it == json.end()) return;
    bool fits = false;
    // The type is tested before get, which would throw on text where a number is wanted;
    // newVersion given as "1.5" in quotes stays 0.
    if constexpr (std::is_same_v<T, bool>)
        fits = it->is_boolean();
    else if constexpr (std::is_same_v<T, float>)
        fits = it->is_number();
    else
        fits = it->is_string();
    if (!fits) {
        Log::Warning(std::string("PlatformVersionData: \"") + key + "\" has the wrong type; default kept");
        return;
    }
    field = it->get<T>();
}

std::optional<PlatformVersionData> ReadPlatform(const nlohmann::json& json, const char* key) {
    auto it = json.find(key);
    // An explicit null counts as a missing record, so it brings no warning.
    if (it == json.end() || it->is_null()) return std::nullopt;
    if (!it->is_object()) {
        Log::Warning(std::string("AppVersionData: \"") + key + "\" is not an object; left out");
        return std::nullopt;
    }
    return PlatformVersionData::FromJson(*it);
}

}  // namespace

PlatformVersionData PlatformVersionData::FromJson(const nlohmann::json& json) {
    PlatformVersionData d;
    if (!json.is_object()) return d;
    Read(json, "newVersion", d.newVersion);
    Read(json, "link", d.link);
    Read(json, "request", d.request);
    Read(json, "title", d.title);
    Read(json, "message", d.message);
    return d;
}

AppVersionData AppVersionData::FromJson(const nlohmann::json& json) {
    AppVersionData d;
    if (!json.is_object()) return d;
    d.playStore = ReadPlatform(json, "playStore");
    d.appStore = ReadPlatform(json, "appStore");
    return d;
}

}  // namespace qirova
