#pragma once
// The authentication token that goes with every request to the game server.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/log/Result.h"

namespace platform {

// The plain text: {"userId":"...","timestamp":N} as compact JSON, keys in that order, every
// character outside ASCII written as '?'.
std::string AuthTokenPlainText(std::string_view userId, std::int64_t unixSeconds);

// Base64 of the plain text encrypted with AES-256-CBC and PKCS#7. The key is the 32 characters of
// aesKey and the IV the 16 characters of aesIV, used as text (not hex-decoded). Wrong lengths are
// an error.
Result<std::string> MakeAuthToken(std::string_view userId, std::int64_t unixSeconds, std::string_view aesKey,
                                  std::string_view aesIV);

}  // namespace platform
