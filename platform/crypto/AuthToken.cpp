#include "platform/crypto/AuthToken.h"

#include <nlohmann/json.hpp>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Base64.h"

namespace platform {

std::string AuthTokenPlainText(std::string_view userId, std::int64_t unixSeconds) {
    nlohmann::ordered_json record;
    record["userId"] = std::string(userId);
    record["timestamp"] = unixSeconds;
    // Invalid UTF-8 becomes U+FFFD here and so a single '?' below, like any other non-ASCII character.
    std::string json = record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string ascii;
    ascii.reserve(json.size());
    for (char c : json) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ascii += c;
        } else if ((byte & 0xC0) != 0x80) {
            ascii += '?';  // the lead byte of a character; its continuation bytes are dropped
        }
    }
    return ascii;
}

Result<std::string> MakeAuthToken(std::string_view userId, std::int64_t unixSeconds, std::string_view aesKey,
                                  std::string_view aesIV) {
    Result<Bytes> cipher =
        Aes256CbcEncrypt(AsBytes(aesKey), AsBytes(aesIV), AsBytes(AuthTokenPlainText(userId, unixSeconds)));
    if (!cipher) return Result<std::string>::Fail("auth token: " + cipher.error());
    return Result<std::string>::Ok(Base64Encode(*cipher));
}

}  // namespace platform
