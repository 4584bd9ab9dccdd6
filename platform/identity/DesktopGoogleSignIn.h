#pragma once
// Google account sign-in on the desktop: the OpenID Connect authorisation code flow of a native
// app (PKCE S256, state, nonce) in the system browser, with the answer coming back to a loopback
// listener. The issuer and client id are settings (identity.issuer, identity.clientId).
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "platform/http/HttpClient.h"
#include "platform/identity/LoopbackListener.h"
#include "platform/identity/OidcDiscovery.h"
#include "platform/interfaces/GoogleSignIn.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/storage/AppSettings.h"

namespace platform::identity {

struct DesktopGoogleSignInOptions {
    // A sign-in the browser has not finished by then is cancelled.
    std::chrono::milliseconds timeout = std::chrono::minutes(5);
    std::string scope = "openid email profile";
    HttpOptions http{};
};

class DesktopGoogleSignIn final : public platform::GoogleAccountSignIn {
public:
    using Options = DesktopGoogleSignInOptions;
    // The shell opens the authorisation page; it must outlive this object.
    DesktopGoogleSignIn(const AppSettings& settings, SystemShell& shell, Options options = {});
    ~DesktopGoogleSignIn() override;

    bool CheckDependencies() override;
    using GoogleAccountSignIn::SignIn;
    void SignIn(std::function<void(Result)> done, std::function<void()> waiting) override;
    // Stops the loopback listener at once.
    void Cancel() override;
    void SignOut() override;
    void Disconnect() override;
    void Poll() override;

    // The nonce sent with the latest sign-in (empty before the first and after Disconnect); the
    // identity service checks that the ID token carries it.
    std::string LastNonce() const { return lastNonce; }
    bool Busy() const { return attempt.has_value(); }

private:
    enum class Stage { Discovering, WaitingForBrowser, Exchanging };
    struct Attempt {
        std::uint64_t id = 0;
        std::function<void(Result)> done;
        std::function<void()> waiting;
        bool announceWaiting = false;  // the browser opened; `waiting` runs on the next Poll
        std::string verifier;          // never logged
        std::string state;
        std::string nonce;
        std::string redirectUri;
        Stage stage = Stage::Discovering;
        std::chrono::steady_clock::time_point deadline;
        HttpRequestId request = 0;
    };

    void OpenBrowser();
    LoopbackListener::Page OnRedirect(const std::map<std::string, std::string>& query);
    void OnTokenAnswer(std::uint64_t id, const HttpResponse& response);
    void Finish(SignInOutcome outcome, std::string errorOrToken, bool noBrowser = false);
    void Fail(const std::string& error) { Finish(SignInOutcome::Failed, error); }

    IdentitySettings identity;
    SystemShell& shell;
    Options options;
    HttpClient http;
    LoopbackListener listener;
    std::optional<ProviderMetadata> provider;
    std::optional<Attempt> attempt;
    std::uint64_t nextAttempt = 0;
    std::string lastNonce;
    std::deque<std::pair<std::function<void(Result)>, Result>> finished;
};

}  // namespace platform::identity
