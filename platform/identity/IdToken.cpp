/*
 * Turns a compact token and a published key set into a checked user. JsonWebKeySet::Parse builds
 * the usable RSA keys through OpenSSL, ParseCompactJws splits and decodes a token without judging
 * its claims, and CheckIdToken verifies the signature and then the claims. The caller joins the
 * steps: it looks up the key with Find, using the `kid` of the parsed token, and passes both on.
 * Failures come back as results with a text, not as exceptions of this code.
 */
#include "platform/identity/IdToken.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/identity/Base64Url.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"

namespace platform::identity {

namespace {

// Checked before any decoding, which bounds the work an oversized token can cause.
constexpr std::size_t kMaxTokenLength = 16 * 1024;
constexpr int kMinKeyBits = 2048;
constexpr std::size_t kMaxModulusBytes = 1024;  // 8192 bits

// The header holds the key as a void pointer and so needs no OpenSSL include; this is the way back
// to the real type.
EVP_PKEY* Pkey(const std::shared_ptr<void>& key) {
    return static_cast<EVP_PKEY*>(key.get());
}

std::optional<nlohmann::json> JsonObject(std::string_view text) {
    auto value = ReadJson(text);
    if (!value || !value->is_object()) return std::nullopt;
    return std::move(*value);
}

// A NumericDate claim as whole seconds; nullopt when absent or not a number.
std::optional<std::int64_t> Seconds(const nlohmann::json& claims, const char* name) {
    auto it = claims.find(name);
    if (it == claims.end()) return std::nullopt;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    // Unsigned is tested first because is_number_integer is also true for unsigned values.
    // Anything above the signed maximum is clamped to it instead of wrapping to a negative time.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        return v > std::uint64_t(kMax) ? kMax : std::int64_t(v);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_float()) {
        double v = it->get<double>();
        // Converting a double outside the integer range is undefined, so NaN and infinity are
        // refused and large values clamped; 9.0e18 lies just below the 64-bit limit of about
        // 9.22e18. The rest rounds down: 1700000000.9 gives 1700000000.
        if (!std::isfinite(v)) return std::nullopt;
        if (v >= 9.0e18) return kMax;
        if (v <= -9.0e18) return -kMax;
        return std::int64_t(std::floor(v));
    }
    return std::nullopt;
}

// Absent and not a string look the same to callers: both give an empty text.
std::string Text(const nlohmann::json& claims, const char* name) {
    auto it = claims.find(name);
    return it != claims.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

// Quotes text from tokens and key sets for messages, cut to 80 bytes so that it cannot flood the
// log.
std::string Quoted(const std::string& s) {
    return "\"" + (s.size() > 80 ? s.substr(0, 80) + "..." : s) + "\"";
}

// Puts the kind first, as callers compare the start of the text: kMalformedToken with "empty"
// gives "malformed token: empty".
template <class T>
Result<T> Fail(const char* kind, const std::string& detail = {}) {
    return Result<T>::Fail(detail.empty() ? std::string(kind) : std::string(kind) + ": " + detail);
}

}  // namespace

Result<RsaPublicKey> RsaPublicKey::FromJwk(std::string_view n, std::string_view e) {
    auto nb = Base64UrlDecode(n);
    auto eb = Base64UrlDecode(e);
    if (!nb || !eb || nb->empty() || eb->empty())
        return Result<RsaPublicKey>::Fail("n or e is not base64url");
    // The usual exponent 65537 takes 3 bytes, so 8 leave ample room. The modulus limit keeps
    // verification from becoming very slow.
    if (nb->size() > kMaxModulusBytes || eb->size() > 8) return Result<RsaPublicKey>::Fail("key too large");
    auto bytes = [](const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); };
    // Both numbers are unsigned and big-endian, in a JWK as in BN_bin2bn, so the bytes need no
    // reordering.
    BIGNUM* bn = BN_bin2bn(bytes(*nb), int(nb->size()), nullptr);
    BIGNUM* be = BN_bin2bn(bytes(*eb), int(eb->size()), nullptr);
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* ctx = nullptr;
    EVP_PKEY* pkey = nullptr;
    // Each step runs only if the one before it worked. Any failure leaves `pkey` null, which is
    // the one thing tested after the cleanup.
    if (bn && be && build && OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, bn) == 1 &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, be) == 1 &&
        (params = OSSL_PARAM_BLD_to_param(build)) != nullptr &&
        (ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr)) != nullptr &&
        EVP_PKEY_fromdata_init(ctx) == 1)
        EVP_PKEY_fromdata(ctx, &pkey, EVP_PKEY_PUBLIC_KEY, params);
    // These free functions accept null, so success and every partial failure share one cleanup.
    // The finished key does not depend on the freed parts.
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(build);
    BN_free(bn);
    BN_free(be);
    // OpenSSL's error queue belongs to the thread; entries left here could be mistaken for the
    // failure of a later, unrelated call.
    ERR_clear_error();
    if (!pkey) return Result<RsaPublicKey>::Fail("not a usable RSA key");
    RsaPublicKey key;
    // Copies of an RsaPublicKey share one EVP_PKEY, freed with the last of them.
    key.key = std::shared_ptr<void>(pkey, [](void* p) { EVP_PKEY_free(static_cast<EVP_PKEY*>(p)); });
    // Measured on the built key, so leading zero bytes in the modulus do not count towards its
    // length.
    if (key.Bits() < kMinKeyBits)
        return Result<RsaPublicKey>::Fail("RSA key of " + std::to_string(key.Bits()) + " bits is too short");
    return Result<RsaPublicKey>::Ok(std::move(key));
}

int RsaPublicKey::Bits() const {
    return key ? EVP_PKEY_get_bits(Pkey(key)) : 0;
}

bool RsaPublicKey::VerifyRs256(std::string_view signedData, std::string_view signature) const {
    if (!key) return false;
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    // Compared with exactly 1, because OpenSSL may report errors as negative values, which would
    // count as true.
    bool ok =
        md && EVP_DigestVerifyInit(md, nullptr, EVP_sha256(), nullptr, Pkey(key)) == 1 &&
        EVP_DigestVerify(md, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                         reinterpret_cast<const unsigned char*>(signedData.data()), signedData.size()) == 1;
    EVP_MD_CTX_free(md);
    ERR_clear_error();
    return ok;
}

// Fails only when the document itself has the wrong shape. Unusable entries are skipped, so the
// result can be an empty set.
Result<JsonWebKeySet> JsonWebKeySet::Parse(std::string_view json) {
    auto doc = JsonObject(json);
    if (!doc || !doc->contains("keys") || !(*doc)["keys"].is_array())
        return Result<JsonWebKeySet>::Fail("the key set is not a JSON object with a \"keys\" list");
    JsonWebKeySet set;
    for (const auto& jwk : (*doc)["keys"]) {
        if (!jwk.is_object()) continue;
        const std::string kid = Text(jwk, "kid");
        auto skip = [&](const std::string& why) {
            Log::Warning("JWKS: key " + Quoted(kid) + " left out: " + why);
        };
        if (Text(jwk, "kty") != "RSA") {
            skip("not an RSA key");
            continue;
        }
        // `use` and `alg` are optional in a JWK: a key without them is taken, and only a differing
        // value rules it out.
        if (jwk.contains("use") && Text(jwk, "use") != "sig") {
            skip("not a signing key");
            continue;
        }
        if (jwk.contains("alg") && Text(jwk, "alg") != "RS256") {
            skip("not for RS256");
            continue;
        }
        auto key = RsaPublicKey::FromJwk(Text(jwk, "n"), Text(jwk, "e"));
        if (!key) {
            skip(key.error());
            continue;
        }
        // When two usable keys share an id, the later one replaces the earlier. Keys without an id
        // are all stored under the empty one.
        set.keys.insert_or_assign(kid, std::move(key.value()));
    }
    return Result<JsonWebKeySet>::Ok(std::move(set));
}

// A token without a key id is matched only if there is no choice to make; with two or more keys
// the result is null. The pointer refers into this set and must not outlive it.
const RsaPublicKey* JsonWebKeySet::Find(const std::string& kid) const {
    if (kid.empty()) return keys.size() == 1 ? &keys.begin()->second : nullptr;
    auto it = keys.find(kid);
    return it == keys.end() ? nullptr : &it->second;
}

Result<CompactJws> ParseCompactJws(std::string_view token) {
    using R = CompactJws;
    if (token.empty()) return Fail<R>(kMalformedToken, "empty");
    if (token.size() > kMaxTokenLength) return Fail<R>(kMalformedToken, "longer than 16 KiB");
    // In `aa.bb.cc` the dots are at 2 and 5. The payload is then the 2 characters from position 3,
    // and the signed part is `aa.bb`. A third dot is refused.
    size_t first = token.find('.');
    size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return Fail<R>(kMalformedToken, "not three dot-separated parts");
    auto headerText = Base64UrlDecode(token.substr(0, first));
    auto header = headerText ? JsonObject(*headerText) : std::nullopt;
    if (!header) return Fail<R>(kMalformedToken, "the header is not base64url JSON");
    auto alg = header->find("alg");
    if (alg == header->end() || !alg->is_string())
        return Fail<R>(kMalformedToken, "the header names no algorithm");
    // Exact comparison: the token's own header cannot choose another way of verifying.
    if (*alg != "RS256") return Fail<R>(kUnsupportedAlgorithm, Quoted(alg->get<std::string>()));
    auto kid = header->find("kid");
    if (kid != header->end() && !kid->is_string()) return Fail<R>(kMalformedToken, "the key id is not text");
    // The standard requires a token to be refused when it marks an extension as critical that the
    // reader does not understand.
    if (header->contains("crit"))
        return Fail<R>(kMalformedToken, "critical header extensions are not understood");
    auto payloadText = Base64UrlDecode(token.substr(first + 1, second - first - 1));
    auto claims = payloadText ? JsonObject(*payloadText) : std::nullopt;
    if (!claims) return Fail<R>(kMalformedToken, "the claims are not base64url JSON");
    auto signature = Base64UrlDecode(token.substr(second + 1));
    if (!signature) return Fail<R>(kMalformedToken, "the signature is not base64url");
    if (signature->empty()) return Fail<R>(kMalformedToken, "no signature");
    CompactJws out;
    out.alg = alg->get<std::string>();
    out.kid = kid != header->end() ? kid->get<std::string>() : std::string{};
    // Copied as sent, since the signature covers the encoded text; encoding the parsed JSON again
    // could give different bytes.
    out.signingInput = std::string(token.substr(0, second));
    out.signature = std::move(*signature);
    out.claims = std::move(*claims);
    return Result<R>::Ok(std::move(out));
}

// The signature comes first, so claims are only read from a token the key has signed. The first
// check that fails decides the error kind.
Result<platform::IdentityUser> CheckIdToken(const CompactJws& token, const RsaPublicKey& key,
                                            const IdTokenExpectations& expect) {
    using R = platform::IdentityUser;
    if (!key.VerifyRs256(token.signingInput, token.signature))
        return Fail<R>(kBadSignature, "the token was not signed by the issuer's key");
    const nlohmann::json& c = token.claims;

    auto iss = c.find("iss");
    if (iss == c.end() || !iss->is_string() || *iss != expect.issuer)
        return Fail<R>(kWrongIssuer,
                       (iss != c.end() && iss->is_string() ? Quoted(iss->get<std::string>()) : "none") +
                           ", expected " + Quoted(expect.issuer));

    // `aud` may be one string or a list. For the audience `app`, the list `app`, `api` passes,
    // unless `azp` is present and names something other than `app`.
    bool audienceOk = false;
    if (auto aud = c.find("aud"); aud != c.end()) {
        if (aud->is_string()) {
            audienceOk = *aud == expect.audience;
        } else if (aud->is_array()) {
            for (const auto& a : *aud) audienceOk = audienceOk || (a.is_string() && a == expect.audience);
            // with several audiences the token must have been issued to us
            if (audienceOk && aud->size() > 1 && c.contains("azp"))
                audienceOk = Text(c, "azp") == expect.audience;
        }
    }
    if (!audienceOk) return Fail<R>(kWrongAudience, "the token is not for client " + Quoted(expect.audience));

    // With now at 1000 and 60 seconds of leeway, an `exp` of 940 still passes and 939 is expired;
    // an `iat` of 1060 passes and 1061 is too early.
    auto exp = Seconds(c, "exp");
    auto iat = Seconds(c, "iat");
    if (!exp) return Fail<R>(kMalformedToken, "no expiry time (exp)");
    if (!iat) return Fail<R>(kMalformedToken, "no issue time (iat)");
    // compared against now -/+ leeway so that extreme claim values cannot overflow
    if (*exp < expect.now - expect.leewaySeconds) return Fail<R>(kExpired, "at " + std::to_string(*exp));
    if (*iat > *exp) return Fail<R>(kMalformedToken, "issued after it expires");
    if (*iat > expect.now + expect.leewaySeconds)
        return Fail<R>(kNotYetValid, "at " + std::to_string(*iat) + ", ahead of this clock");
    // Optional, unlike the two times above: an absent or non-numeric `nbf` is passed over.
    if (auto nbf = Seconds(c, "nbf"); nbf && *nbf > expect.now + expect.leewaySeconds)
        return Fail<R>(kNotYetValid, "not valid before " + std::to_string(*nbf));

    if (!expect.nonce.empty()) {
        auto nonce = c.find("nonce");
        if (nonce == c.end() || !nonce->is_string() || *nonce != expect.nonce)
            return Fail<R>(kNonceMismatch, "the token does not answer this sign-in");
    }

    platform::IdentityUser user;
    // The subject is the only required user field; the others stay empty when the token lacks
    // them.
    user.userId = Text(c, "sub");
    if (user.userId.empty()) return Fail<R>(kMalformedToken, "no subject (sub)");
    user.displayName = Text(c, "name");
    user.phoneNumber = Text(c, "phone_number");
    user.email = Text(c, "email");
    user.photoUrl = Text(c, "picture");
    return Result<R>::Ok(std::move(user));
}

}  // namespace platform::identity
