/*
 * Makes RSA keys and signed tokens so that token verification can be tested without a real
 * provider. A TestKey signs claims with its private half and gives out the public half as a JWK,
 * and KeySet gathers such JWKs into the document a verifier reads. Token leaves room for headers
 * that do not match the key, and Hs256Token signs with a shared secret instead, which gives tests
 * tokens to be refused.
 */
#pragma once
// An RSA key made for one test run, and tokens signed with it (or tampered with).
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rsa.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/identity/Base64Url.h"

namespace identity_test {

using platform::identity::Base64UrlEncode;

class TestKey {
public:
    // Key generation can fail and leave `key` null. Check Ok() before using the other methods,
    // which need a key.
    explicit TestKey(std::string kid_, unsigned bits = 2048)
        : kid(std::move(kid_)), key(EVP_RSA_gen(bits), EVP_PKEY_free) {}

    bool Ok() const { return key != nullptr; }

    // The public half as a JWK.
    nlohmann::json Jwk() const {
        return {{"kty", "RSA"},
                {"kid", kid},
                {"alg", "RS256"},
                {"use", "sig"},
                {"n", Base64UrlEncode(Param(OSSL_PKEY_PARAM_RSA_N))},
                {"e", Base64UrlEncode(Param(OSSL_PKEY_PARAM_RSA_E))}};
    }

    // The first EVP_DigestSign has no buffer and reports the largest size; the second signs and
    // sets the real length, hence the second resize. If the setup or size query fails, the result
    // is empty.
    std::string Sign(const std::string& input) const {
        EVP_MD_CTX* md = EVP_MD_CTX_new();
        size_t length = 0;
        std::string sig;
        if (EVP_DigestSignInit(md, nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
            EVP_DigestSign(md, nullptr, &length, reinterpret_cast<const unsigned char*>(input.data()),
                           input.size()) == 1) {
            sig.resize(length);
            EVP_DigestSign(md, reinterpret_cast<unsigned char*>(sig.data()), &length,
                           reinterpret_cast<const unsigned char*>(input.data()), input.size());
            sig.resize(length);
        }
        EVP_MD_CTX_free(md);
        return sig;
    }

    // header.payload.signature with this key; `header` gets alg RS256 and this kid unless given.
    std::string Token(const nlohmann::json& claims, nlohmann::json header = nlohmann::json::object()) const {
        // Values given by the caller stay, so a test can claim another algorithm or key id. The
        // signature is RS256 regardless.
        if (!header.contains("alg")) header["alg"] = "RS256";
        if (!header.contains("kid")) header["kid"] = kid;
        header["typ"] = "JWT";
        // The signature covers the encoded text, not the JSON.
        std::string input = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(claims.dump());
        return input + "." + Base64UrlEncode(Sign(input));
    }

    std::string kid;

private:
    std::string Param(const char* name) const {
        // Must start as null so that OpenSSL allocates the number, which is then freed here.
        BIGNUM* bn = nullptr;
        EVP_PKEY_get_bn_param(key.get(), name, &bn);
        std::string bytes(size_t(BN_num_bytes(bn)), '\0');
        // Writes big-endian bytes without leading zeros, the form a JWK needs: an exponent of
        // 65537 becomes 01 00 01, "AQAB" once encoded.
        BN_bn2bin(bn, reinterpret_cast<unsigned char*>(bytes.data()));
        BN_free(bn);
        return bytes;
    }

    // Copies of a TestKey share one key, freed with the last of them.
    std::shared_ptr<EVP_PKEY> key;
};

inline nlohmann::json KeySet(const std::vector<const TestKey*>& keys) {
    nlohmann::json list = nlohmann::json::array();
    for (auto* k : keys) list.push_back(k->Jwk());
    return {{"keys", list}};
}

// An HS256 token whose secret is the given text (an attacker using the public key as the secret).
inline std::string Hs256Token(const nlohmann::json& claims, const std::string& secret,
                              const std::string& kid) {
    nlohmann::json header = {{"alg", "HS256"}, {"typ", "JWT"}, {"kid", kid}};
    std::string input = Base64UrlEncode(header.dump()) + "." + Base64UrlEncode(claims.dump());
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    HMAC(EVP_sha256(), secret.data(), int(secret.size()),
         reinterpret_cast<const unsigned char*>(input.data()), input.size(), mac, &length);
    // The MAC is binary and may hold zero bytes, so the string is built with its length.
    return input + "." + Base64UrlEncode(std::string(reinterpret_cast<char*>(mac), length));
}

}  // namespace identity_test
