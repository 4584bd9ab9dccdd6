/*
 * Turns a named picture into a path with a leading slash, or nothing; every check runs on the
 * value as received.
 */
#include "shell/AssetPath.h"

#include <cctype>

namespace qirova {

namespace {

// "name:" at the start, where name is a letter followed by letters, digits, "+", "-" or ".".
bool StartsWithScheme(std::string_view value) {
    if (value.empty() || !std::isalpha(static_cast<unsigned char>(value[0]))) return false;
    // The first non-scheme character decides: "data:x" reaches its colon and is true, "a/b:c"
    // stops at the slash and is false.
    for (char c : value) {
        if (c == ':') return true;
        const bool schemeChar =
            std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
        if (!schemeChar) return false;
    }
    return false;
}

}  // namespace

std::optional<std::string> SafeAssetPath(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.find("//") != std::string_view::npos) return std::nullopt;
    for (char c : value) {
        // Without the cast, UTF-8 bytes would be negative where char is signed and be rejected as
        // below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\' || u < 0x20 || u == 0x7F) return std::nullopt;
    }
    if (StartsWithScheme(value)) return std::nullopt;
    if (value.front() == '/') return std::string(value);
    return "/" + std::string(value);
}

}  // namespace qirova
