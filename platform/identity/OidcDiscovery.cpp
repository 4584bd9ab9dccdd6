/*
 * Builds the address of an issuer's OpenID Connect discovery document and turns the downloaded
 * text into a ProviderMetadata or a failure with its reason. Parsing goes from syntax to the four
 * required fields and ends with the issuer comparison, so metadata is handed out only once all of
 * these have passed. Nothing is kept between calls.
 */
#include "platform/identity/OidcDiscovery.h"

#include <nlohmann/json.hpp>

#include "platform/json/JsonReader.h"

namespace platform::identity {

namespace {

std::string WithoutTrailingSlash(std::string s) {
    while (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

bool IsWebAddress(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

}  // namespace

std::string DiscoveryUrl(const std::string& issuer) {
    return WithoutTrailingSlash(issuer) + "/.well-known/openid-configuration";
}

Result<ProviderMetadata> ParseDiscovery(std::string_view json, const std::string& configuredIssuer) {
    using R = Result<ProviderMetadata>;
    auto read = ReadJson(json);
    if (!read) return R::Fail("the discovery document is " + read.error());
    const nlohmann::json& doc = *read;
    if (!doc.is_object()) return R::Fail("the discovery document is not a JSON object");
    ProviderMetadata m;
    const std::pair<const char*, std::string*> fields[] = {
        {"issuer", &m.issuer},
        {"authorization_endpoint", &m.authorizationEndpoint},
        {"token_endpoint", &m.tokenEndpoint},
        {"jwks_uri", &m.jwksUri}};
    for (const auto& [name, target] : fields) {
        auto it = doc.find(name);
        if (it == doc.end() || !it->is_string() || !IsWebAddress(it->get<std::string>()))
            return R::Fail(std::string("the discovery document has no usable \"") + name + "\"");
        *target = it->get<std::string>();
    }
    // The slashes are dropped for the comparison only: a configured issuer ending in "/" matches a
    // document without it, while m.issuer keeps the provider's own spelling for the token check.
    if (WithoutTrailingSlash(m.issuer) != WithoutTrailingSlash(configuredIssuer))
        return R::Fail("the discovery document names the issuer \"" + m.issuer + "\", not \"" +
                       configuredIssuer + "\"");
    return R::Ok(std::move(m));
}

}  // namespace platform::identity
