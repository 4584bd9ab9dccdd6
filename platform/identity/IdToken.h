#pragma once
// ID tokens: the JWS compact form, the issuer's RSA key set (JWKS) and the checks that make a
// token's claims trustworthy (RS256 signature, issuer, audience, lifetime, nonce).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/interfaces/GoogleSignIn.h"
#include "platform/log/Result.h"

namespace platform::identity {

// The error texts start with one of these, so callers and tests can tell the cases apart.
inline constexpr const char* kMalformedToken = "malformed token";
inline constexpr const char* kUnsupportedAlgorithm = "unsupported algorithm";
inline constexpr const char* kUnknownKey = "unknown key";
inline constexpr const char* kBadSignature = "bad signature";
inline constexpr const char* kWrongIssuer = "wrong issuer";
inline constexpr const char* kWrongAudience = "wrong audience";
inline constexpr const char* kExpired = "expired";
inline constexpr const char* kNotYetValid = "issued in the future";
inline constexpr const char* kNonceMismatch = "nonce mismatch";

// One RSA public key of the issuer, usable for RS256.
class RsaPublicKey {
public:
    // From the base64url modulus and exponent of a JWK.
    static Result<RsaPublicKey> FromJwk(std::string_view n, std::string_view e);
    // PKCS#1 v1.5 with SHA-256.
    bool VerifyRs256(std::string_view signedData, std::string_view signature) const;
    int Bits() const;

private:
    std::shared_ptr<void> key;  // EVP_PKEY
};

class JsonWebKeySet {
public:
    // Keys that are not RSA signing keys, or cannot be read, are left out (one log line each).
    static Result<JsonWebKeySet> Parse(std::string_view json);
    // The key with this id; with an empty id, the set's only key. Null when there is none.
    const RsaPublicKey* Find(const std::string& kid) const;
    std::size_t Size() const { return keys.size(); }

private:
    std::map<std::string, RsaPublicKey> keys;
};

// A token split into its parts; nothing is trusted yet.
struct CompactJws {
    std::string alg;
    std::string kid;
    std::string signingInput;  // header.payload as sent
    std::string signature;     // raw bytes
    nlohmann::json claims;     // an object
};

// Fails with kMalformedToken or kUnsupportedAlgorithm (only RS256 is taken: never "none" or HS*).
Result<CompactJws> ParseCompactJws(std::string_view token);

struct IdTokenExpectations {
    std::string issuer;
    std::string audience;  // the client id
    std::string nonce;     // empty: the sign-in sent none, so any is accepted
    std::int64_t now = 0;  // seconds since the epoch
    std::int64_t leewaySeconds = 60;
};

// Checks the signature with `key`, then the claims; the user they describe on success.
Result<platform::IdentityUser> CheckIdToken(const CompactJws& token, const RsaPublicKey& key,
                                            const IdTokenExpectations& expect);

}  // namespace platform::identity
