/*
 * Makes random URL-ready tokens and PKCE challenges with OpenSSL, both as unpadded base64url text.
 */
#include "platform/identity/Pkce.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <vector>

#include "platform/identity/Base64Url.h"

namespace platform::identity {

// 32 bytes give 43 characters.
std::string RandomUrlToken(int bytes) {
    std::vector<unsigned char> buffer(static_cast<size_t>(bytes));
    if (bytes <= 0 || RAND_bytes(buffer.data(), bytes) != 1) return {};
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(buffer.data()), buffer.size()));
}

// Hashes the verifier's characters as they stand, not the bytes they encode; the 32-byte digest
// gives 43 characters.
std::string S256Challenge(std::string_view verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

}  // namespace platform::identity
