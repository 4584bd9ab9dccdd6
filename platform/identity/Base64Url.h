#pragma once
// base64url without padding, the encoding of JSON Web Tokens and keys.
#include <optional>
#include <string>
#include <string_view>

namespace platform::identity {

std::string Base64UrlEncode(std::string_view bytes);
// Strict: only the URL alphabet, no padding, no leftover bits; nullopt otherwise.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace platform::identity
