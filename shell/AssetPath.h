#pragma once
// Picture addresses built from what the server names (a player's "profilePic"): the value is
// added to the asset origin, so it must not be able to point the download at another host.
#include <optional>
#include <string>
#include <string_view>

namespace qirova {

// The path to append to the asset origin: the value itself when it starts with "/", otherwise
// the value behind a "/". Nothing for a value that could leave the origin's host or that is not
// a plain path: empty, a scheme ("https:", "data:"), "//" anywhere, a backslash, or a control
// character. Callers show their fallback picture then.
std::optional<std::string> SafeAssetPath(std::string_view value);

}  // namespace qirova
