/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, fed in chunks because
 * they take int lengths. The decoder checks the whole text itself first, which also lets its
 * errors name an offset, and only then has OpenSSL convert it.
 */
#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace platform {
namespace {

// Multiples of 3 input bytes and 4 characters, so chunks join without padding in between.
constexpr std::size_t kEncodeChunk = 3 * 4096;
constexpr std::size_t kDecodeChunk = 4 * 4096;

// Gives 0 to 63 for the alphabet and -1 for anything else, '=' included, so a stray '=' in the
// body is refused.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    // The extra byte holds the NUL that EVP_EncodeBlock writes after the characters.
    std::string buffer(kEncodeChunk / 3 * 4 + 1, '\0');
    for (std::size_t at = 0; at < bytes.size(); at += kEncodeChunk) {
        std::size_t n = std::min(kEncodeChunk, bytes.size() - at);
        int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buffer.data()), bytes.data() + at,
                                      static_cast<int>(n));
        out.append(buffer.data(), static_cast<std::size_t>(written));
    }
    return out;
}

Result<Bytes> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return Result<Bytes>::Fail("Base64: length " + std::to_string(text.size()) +
                                   " is not a multiple of 4");
    }
    std::size_t padding = 0;
    if (!text.empty() && text.back() == '=') ++padding;
    // Two '=' at most count as padding: "A===" keeps one in its body and fails at offset 1.
    if (padding == 1 && text.size() >= 2 && text[text.size() - 2] == '=') ++padding;
    const std::size_t body = text.size() - padding;
    for (std::size_t i = 0; i < body; ++i) {
        if (Sextet(text[i]) < 0) {
            return Result<Bytes>::Fail("Base64: bad character at offset " + std::to_string(i));
        }
    }
    if (padding > 0) {
        // "xx==" carries one byte and "xxx=" two; the bits left over must be zero.
        int lastSextet = Sextet(text[body - 1]);
        // In "TQ==" the Q is 16 and 16 & 0x0F is 0, so it passes; in "TR==" the R is 17, which
        // leaves 1 and is refused.
        int spare = padding == 2 ? 0x0F : 0x03;
        if ((lastSextet & spare) != 0) return Result<Bytes>::Fail("Base64: non-zero bits before the padding");
    }

    Bytes out(text.size() / 4 * 3);
    std::size_t written = 0;
    for (std::size_t at = 0; at < text.size(); at += kDecodeChunk) {
        std::size_t n = std::min(kDecodeChunk, text.size() - at);
        int got =
            EVP_DecodeBlock(out.data() + written, reinterpret_cast<const unsigned char*>(text.data() + at),
                            static_cast<int>(n));
        if (got < 0) return Result<Bytes>::Fail("Base64: decoding failed");
        written += static_cast<std::size_t>(got);
    }
    // EVP_DecodeBlock counts '=' as zero bits and yields 3 bytes per 4 characters, so "TQ==" gives
    // 3 bytes, of which 3 - 2 = 1 stays.
    out.resize(written - padding);
    return Result<Bytes>::Ok(std::move(out));
}

}  // namespace platform
