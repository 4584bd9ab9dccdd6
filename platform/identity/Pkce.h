#pragma once
// The secrets of one authorisation request: PKCE verifier and challenge, state and nonce.
#include <string>
#include <string_view>

namespace platform::identity {

// base64url (no padding) of `bytes` bytes from OpenSSL's random generator; empty when it fails.
std::string RandomUrlToken(int bytes);
// The S256 code challenge: base64url(SHA-256(verifier)).
std::string S256Challenge(std::string_view verifier);

}  // namespace platform::identity
