#pragma once
// AES-256 in CBC mode with PKCS#7 padding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/crypto/Bytes.h"
#include "platform/log/Result.h"

namespace platform {

inline constexpr std::size_t kAes256KeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;

// A key that is not 32 bytes or an IV that is not 16 bytes is an error, as is a cipher text that
// is empty, not whole blocks, or whose padding is wrong. Never throws.
Result<Bytes> Aes256CbcEncrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               std::span<const std::uint8_t> plaintext);
Result<Bytes> Aes256CbcDecrypt(std::span<const std::uint8_t> key, std::span<const std::uint8_t> iv,
                               std::span<const std::uint8_t> ciphertext);

}  // namespace platform
