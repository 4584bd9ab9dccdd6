#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding, no line breaks).
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/Bytes.h"
#include "platform/log/Result.h"

namespace platform {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Strict: the length must be a multiple of 4, only the alphabet and trailing padding are allowed,
// and the bits the padding leaves over must be zero. No whitespace.
Result<Bytes> Base64Decode(std::string_view text);

}  // namespace platform
