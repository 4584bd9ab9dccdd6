#pragma once
// The provider's OpenID Connect discovery document: where to authorise, exchange the code and
// fetch the signing keys.
#include <string>
#include <string_view>

#include "platform/log/Result.h"

namespace platform::identity {

struct ProviderMetadata {
    std::string issuer;  // as the provider names itself; ID tokens must carry exactly this
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::string jwksUri;
};

// issuer + "/.well-known/openid-configuration" (one slash between them).
std::string DiscoveryUrl(const std::string& issuer);
// Fails when a field is missing or not an http(s) address, or when the document names another
// issuer than the configured one (a trailing slash aside).
Result<ProviderMetadata> ParseDiscovery(std::string_view json, const std::string& configuredIssuer);

}  // namespace platform::identity
