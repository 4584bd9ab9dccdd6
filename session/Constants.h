#pragma once
// The asset origin per server choice, to which the relative picture paths of the server are added.
#include <string>

#include "shell/ShellTypes.h"

namespace platform {
struct AppSettings;
}

namespace qirova::Constants {

// The asset origin of a server choice; Custom uses the staging origin.
std::string GetBaseUrl(const platform::AppSettings& settings, SERVER server);
// The asset origin followed by "/admin/images/icon/".
std::string GetImageUrl(const platform::AppSettings& settings, SERVER server);

// The same for the registry's settings and server choice; empty (with a log line) without a registry.
std::string GetBaseUrl();
std::string GetImageUrl();

}  // namespace qirova::Constants
