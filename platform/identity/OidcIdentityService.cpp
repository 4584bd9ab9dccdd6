/*
 * Verifies ID tokens against one configured issuer, as a small state machine. SignInWithCredential
 * parses the token into a Job and passes its id to Continue, which either parks the job in a
 * waiting list and starts a download, or checks the token and ends in Finish. The download
 * callbacks call Continue again for each parked job, which repeats its steps from the top with
 * more data cached. Finish only queues the result; Poll drives the HTTP client and then delivers
 * what is queued. The provider metadata and keys are shared by all jobs and outlive them.
 */
#include "platform/identity/OidcIdentityService.h"

#include <chrono>

#include "platform/log/DebugLog.h"

namespace platform::identity {

// http is built from the member options, since options_ has been moved from by then; this relies
// on options being declared before http in the class.
OidcIdentityService::OidcIdentityService(const AppSettings& settings,
                                         std::function<std::string()> expectedNonce_, Options options_)
    : identity(settings.identity),
      expectedNonce(std::move(expectedNonce_)),
      options(std::move(options_)),
      http(options.http) {}

OidcIdentityService::~OidcIdentityService() = default;

void OidcIdentityService::SignInWithCredential(const std::string& idToken, std::function<void(Result)> done) {
    const std::uint64_t id = ++nextJob;
    // Adding other jobs to the map leaves this reference valid, but Finish erases the job, so
    // nothing may use it after that call.
    Job& job = jobs[id];
    job.done = std::move(done);
    if (identity.issuer.empty() || identity.clientId.empty()) {
        Finish(id, SignInOutcome::Failed,
               "the identity service is not configured (identity.issuer, identity.clientId)");
        return;
    }
    auto parsed = ParseCompactJws(idToken);
    if (!parsed) {
        Finish(id, SignInOutcome::Failed, parsed.error());
        return;
    }
    job.token = std::move(parsed.value());
    // Read now and not at the check: downloads can come in between, and expectedNonce could by
    // then name a later sign-in.
    job.nonce = expectedNonce ? expectedNonce() : std::string{};
    Continue(id);
}

void OidcIdentityService::Continue(std::uint64_t id) {
    auto it = jobs.find(id);
    if (it == jobs.end()) return;
    Job& job = it->second;
    if (!provider) {
        waitingForDiscovery.push_back(id);
        FetchDiscovery();
        return;
    }
    const RsaPublicKey* key = keys ? keys->Find(job.token.kid) : nullptr;
    if (!key) {
        // One download per job: a token with kid "k2" against a cached set holding only "k1" waits
        // for a new set, and if that lacks "k2" too, the job fails here instead of fetching again.
        if (!job.keysFetched) {
            waitingForKeys.push_back(id);
            FetchKeys();
            return;
        }
        Finish(id, SignInOutcome::Failed,
               std::string(kUnknownKey) + ": the issuer has no key \"" + job.token.kid.substr(0, 80) + "\"");
        return;
    }
    IdTokenExpectations expect;
    // The provider's own spelling, because the configured issuer may differ from it by a trailing
    // slash.
    expect.issuer = provider->issuer;
    expect.audience = identity.clientId;
    expect.nonce = job.nonce;
    expect.now = options.now ? options.now()
                             : std::chrono::duration_cast<std::chrono::seconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count();
    expect.leewaySeconds = options.leewaySeconds;
    auto user = CheckIdToken(job.token, *key, expect);
    if (!user) {
        Finish(id, SignInOutcome::Failed, user.error());
        return;
    }
    Finish(id, SignInOutcome::Succeeded, {}, std::move(user.value()));
}

void OidcIdentityService::FetchDiscovery() {
    // Jobs arriving during a download share it; they are already in the waiting list when this
    // returns.
    if (discovering) return;
    discovering = true;
    http.Get(DiscoveryUrl(identity.issuer), [this](const HttpResponse& r) {
        discovering = false;
        auto waiting = std::move(waitingForDiscovery);
        waitingForDiscovery.clear();
        std::string error;
        // On failure provider stays empty, so the next sign-in tries the download again.
        if (!r.ok()) {
            error = "the issuer's configuration could not be read: " + r.error;
        } else if (auto parsed = ParseDiscovery(std::string(r.body.begin(), r.body.end()), identity.issuer);
                   !parsed) {
            error = "the issuer's configuration is unusable: " + parsed.error();
        } else {
            provider = std::move(parsed.value());
        }
        for (auto id : waiting) {
            if (error.empty())
                Continue(id);
            else
                Finish(id, SignInOutcome::Failed, error);
        }
    });
}

void OidcIdentityService::FetchKeys() {
    if (fetchingKeys) return;
    fetchingKeys = true;
    // Continue comes here only with provider set, which makes this dereference valid.
    http.Get(provider->jwksUri, [this](const HttpResponse& r) {
        fetchingKeys = false;
        auto waiting = std::move(waitingForKeys);
        waitingForKeys.clear();
        std::string error;
        if (!r.ok()) {
            error = "the issuer's keys could not be read: " + r.error;
        } else if (auto parsed = JsonWebKeySet::Parse(std::string(r.body.begin(), r.body.end())); !parsed) {
            error = "the issuer's keys are unusable: " + parsed.error();
        } else {
            // The new set replaces the old one whole; after a failed download the old set stays
            // for later tokens.
            keys = std::move(parsed.value());
            Log::Info("identity: " + std::to_string(keys->Size()) + " signing key(s) of the issuer loaded");
        }
        for (auto id : waiting) {
            auto it = jobs.find(id);
            if (it == jobs.end()) continue;
            it->second.keysFetched = true;
            if (error.empty())
                Continue(id);
            else
                Finish(id, SignInOutcome::Failed, error);
        }
    });
}

void OidcIdentityService::Finish(std::uint64_t id, SignInOutcome outcome, std::string error,
                                 IdentityUser user) {
    auto it = jobs.find(id);
    if (it == jobs.end()) return;
    Result result;
    result.outcome = outcome;
    result.error = std::move(error);
    result.user = std::move(user);
    if (outcome == SignInOutcome::Succeeded)
        Log::Info("identity: ID token verified for subject " + result.user.userId);
    else
        Log::Warning("identity: ID token refused: " + result.error);
    finished.emplace_back(std::move(it->second.done), std::move(result));
    jobs.erase(it);
}

void OidcIdentityService::Poll() {
    http.Poll();
    // Moved aside first because a done callback may start a sign-in that fails at once and appends
    // to finished, which would disturb the loop; that result waits for the next Poll.
    auto ready = std::move(finished);
    finished.clear();
    for (auto& [done, result] : ready)
        if (done) done(std::move(result));
}

}  // namespace platform::identity
