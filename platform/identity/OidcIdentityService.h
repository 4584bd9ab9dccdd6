#pragma once
// The identity service on the desktop: an ID token from the sign-in stands for the user only
// after it verifies against the issuer (RS256 signature with a key from the issuer's JWKS, issuer,
// audience = identity.clientId, lifetime, nonce). The discovery document and key set are cached;
// a token naming an unknown key makes one fresh fetch of the key set.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/http/HttpClient.h"
#include "platform/identity/IdToken.h"
#include "platform/identity/OidcDiscovery.h"
#include "platform/interfaces/GoogleSignIn.h"
#include "platform/storage/AppSettings.h"

namespace platform::identity {

struct OidcIdentityServiceOptions {
    std::int64_t leewaySeconds = 60;    // clock difference tolerated on exp, iat and nbf
    std::function<std::int64_t()> now;  // seconds since the epoch; the system clock when empty
    HttpOptions http{};
};

class OidcIdentityService final : public platform::IdentityService {
public:
    using Options = OidcIdentityServiceOptions;
    // expectedNonce names the nonce of the sign-in whose token is checked next
    // (DesktopGoogleSignIn::LastNonce); when it is empty or returns "", no nonce is required.
    OidcIdentityService(const AppSettings& settings, std::function<std::string()> expectedNonce = {},
                        Options options = {});
    ~OidcIdentityService() override;

    void SignInWithCredential(const std::string& idToken, std::function<void(Result)> done) override;
    void Poll() override;

private:
    struct Job {
        std::function<void(Result)> done;
        CompactJws token;
        std::string nonce;
        bool keysFetched = false;  // the key set was fetched for this job already
    };

    void Continue(std::uint64_t id);
    void FetchDiscovery();
    void FetchKeys();
    void Finish(std::uint64_t id, SignInOutcome outcome, std::string error, IdentityUser user = {});

    IdentitySettings identity;
    std::function<std::string()> expectedNonce;
    Options options;
    HttpClient http;
    std::optional<ProviderMetadata> provider;
    std::optional<JsonWebKeySet> keys;
    bool discovering = false;
    bool fetchingKeys = false;
    std::map<std::uint64_t, Job> jobs;
    std::vector<std::uint64_t> waitingForDiscovery;
    std::vector<std::uint64_t> waitingForKeys;
    std::uint64_t nextJob = 0;
    std::deque<std::pair<std::function<void(Result)>, Result>> finished;
};

}  // namespace platform::identity
