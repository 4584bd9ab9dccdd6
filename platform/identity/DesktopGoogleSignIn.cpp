/*
 * Runs one browser sign-in at a time as a small state machine held in `attempt`. SignIn fetches
 * the provider's configuration when none is kept yet, OpenBrowser starts the loopback listener and
 * opens the authorisation page, OnRedirect takes the code from the answer, and OnTokenAnswer takes
 * the ID token from the exchange. Each of these steps ends the attempt through Finish when it
 * fails. Finish only queues the result; Poll drives the network, enforces the deadline and runs
 * the callbacks, so nothing completes unless Poll is called regularly.
 */
#include "platform/identity/DesktopGoogleSignIn.h"

#include <nlohmann/json.hpp>

#include "platform/identity/Pkce.h"
#include "platform/identity/UrlForm.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"

namespace platform::identity {

namespace {

constexpr const char* kCallbackPath = "/callback";

std::string PageHtml(const std::string& heading, const std::string& text) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>Qirova sign-in</title>"
           "<style>body{font-family:sans-serif;max-width:420px;margin:60px auto;padding:0 16px;"
           "text-align:center}</style></head><body><h2>" +
           heading + "</h2><p>" + text + "</p></body></html>";
}

// One pass over the input, so the ampersands of inserted entities are not escaped again: `<b>`
// becomes `&lt;b&gt;`.
std::string EscapeHtml(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The provider's error fields, cut short: they come from outside.
std::string Short(const std::string& s) {
    // A text of exactly 200 bytes stays whole; one of 250 comes back as 203, the dots included.
    return s.size() > 200 ? s.substr(0, 200) + "..." : s;
}

}  // namespace

DesktopGoogleSignIn::DesktopGoogleSignIn(const AppSettings& settings, SystemShell& shell_, Options options_)
    : identity(settings.identity), shell(shell_), options(std::move(options_)), http(options.http) {}

DesktopGoogleSignIn::~DesktopGoogleSignIn() = default;

// The issuer is looked at first, so when both settings are empty only the issuer is logged.
bool DesktopGoogleSignIn::CheckDependencies() {
    if (identity.issuer.empty()) {
        Log::Warning("Google sign-in: the setting identity.issuer is empty");
        return false;
    }
    if (identity.clientId.empty()) {
        Log::Warning("Google sign-in: the setting identity.clientId is empty");
        return false;
    }
    return true;
}

// A running attempt is cancelled first. Its `done` is only queued here and runs on a later Poll,
// so starting a new sign-in never calls back into the caller.
void DesktopGoogleSignIn::SignIn(std::function<void(Result)> done, std::function<void()> waiting) {
    if (attempt) Finish(SignInOutcome::Cancelled, "a new sign-in started");
    Attempt a;
    // Ids only grow, starting at 1. The network callbacks carry the id they were made for and so
    // recognise an answer to an attempt that has since been replaced.
    a.id = ++nextAttempt;
    a.done = std::move(done);
    a.waiting = std::move(waiting);
    // One deadline covers the whole attempt, from discovery to the token exchange. The steady
    // clock keeps it independent of changes to the system time.
    a.deadline = std::chrono::steady_clock::now() + options.timeout;
    // Stored before the checks below, because Finish does nothing without an attempt and their
    // failures would then never reach `done`.
    attempt = std::move(a);
    if (!CheckDependencies()) {
        Fail("Google sign-in is not configured (identity.issuer and identity.clientId)");
        return;
    }
    attempt->verifier = RandomUrlToken(32);
    attempt->state = RandomUrlToken(16);
    attempt->nonce = RandomUrlToken(16);
    if (attempt->verifier.empty() || attempt->state.empty() || attempt->nonce.empty()) {
        Fail("no random numbers for the sign-in request");
        return;
    }
    // Kept outside the attempt, which Finish destroys: the nonce is still needed afterwards to
    // check the token.
    lastNonce = attempt->nonce;
    Log::Info("Google sign-in: started with " + identity.issuer);
    // The configuration is kept after the first successful discovery. A failed one leaves
    // `provider` empty, so the next sign-in tries again.
    if (provider) {
        OpenBrowser();
        return;
    }
    const std::uint64_t id = attempt->id;
    attempt->request = http.Get(DiscoveryUrl(identity.issuer), [this, id](const HttpResponse& r) {
        // The attempt may have been cancelled or replaced while the request ran; its answer must
        // not touch the current one.
        if (!attempt || attempt->id != id) return;
        // Zero means no request is pending, so a Finish from here on does not cancel one that has
        // already completed.
        attempt->request = 0;
        if (!r.ok()) {
            Fail("the sign-in provider's configuration could not be read: " + r.error);
            return;
        }
        auto parsed = ParseDiscovery(std::string(r.body.begin(), r.body.end()), identity.issuer);
        if (!parsed) {
            Fail("the sign-in provider's configuration is unusable: " + parsed.error());
            return;
        }
        provider = std::move(parsed.value());
        OpenBrowser();
    });
}

// Needs both `attempt` and `provider` to be set. The listener starts before the address is built,
// because its port is part of the redirect address.
void DesktopGoogleSignIn::OpenBrowser() {
    auto port = listener.Start(kCallbackPath, [this](const auto& query) { return OnRedirect(query); });
    if (!port) {
        Fail("the sign-in answer cannot be received: " + port.error());
        return;
    }
    attempt->redirectUri = "http://127.0.0.1:" + std::to_string(*port) + kCallbackPath;
    // Set before the browser opens, since OnRedirect turns away answers in any other stage.
    attempt->stage = Stage::WaitingForBrowser;
    const std::string& endpoint = provider->authorizationEndpoint;
    // An endpoint that already has a query is extended with `&`: `/auth?x=1` becomes
    // `/auth?x=1&...`, while `/auth` becomes `/auth?...`. Only the hash of the verifier travels
    // here; the verifier itself waits for the token request.
    std::string url = endpoint + (endpoint.find('?') == std::string::npos ? '?' : '&') +
                      FormEncode({{"response_type", "code"},
                                  {"client_id", identity.clientId},
                                  {"redirect_uri", attempt->redirectUri},
                                  {"scope", options.scope},
                                  {"state", attempt->state},
                                  {"nonce", attempt->nonce},
                                  {"code_challenge", S256Challenge(attempt->verifier)},
                                  {"code_challenge_method", "S256"}});
    // Logs the endpoint rather than the full address, which carries the state and the nonce.
    Log::Info("Google sign-in: opening the browser at " + endpoint + ", answer expected on port " +
              std::to_string(*port));
    if (!shell.OpenUrl(url)) {
        Finish(SignInOutcome::Failed, "no browser could open the sign-in page", /*noBrowser=*/true);
        return;
    }
    // Only a flag: `waiting` runs from Poll, and not at all if the attempt ends before then.
    attempt->announceWaiting = true;
}

// Runs inside the listener's Poll, and the returned page is what the browser shows. Failures end
// the attempt and stop the listener, yet the page still goes out because its connection is already
// marked as answering.
LoopbackListener::Page DesktopGoogleSignIn::OnRedirect(const std::map<std::string, std::string>& query) {
    auto field = [&](const char* name) {
        auto it = query.find(name);
        return it == query.end() ? std::string{} : it->second;
    };
    // Escaping happens here, after the callers have shortened the text, so a cut cannot fall
    // inside an entity.
    auto failedPage = [](const std::string& why) {
        return LoopbackListener::Page{
            400, PageHtml("Sign-in not completed",
                          EscapeHtml(why) + " You can close this window and return to Qirova.")};
    };
    if (!attempt || attempt->stage != Stage::WaitingForBrowser) return failedPage("This sign-in has ended.");
    // Compared before anything else is read, so error and code are only taken from an answer to
    // this attempt. A missing state reads as empty and cannot match, since SignIn refuses an empty
    // one.
    if (field("state") != attempt->state) {
        Fail("the sign-in answer does not belong to this sign-in (state mismatch)");
        return failedPage("The answer did not belong to this sign-in.");
    }
    if (const std::string error = field("error"); !error.empty()) {
        const std::string description = field("error_description");
        Fail("the sign-in provider refused: " + Short(error) +
             (description.empty() ? "" : " (" + Short(description) + ")"));
        return failedPage("Sign-in was not completed (" + Short(error) + ").");
    }
    const std::string code = field("code");
    if (code.empty()) {
        Fail("the sign-in answer carries no authorisation code");
        return failedPage("The answer carried no authorisation code.");
    }
    // One code is enough; from here no further redirect is accepted, while this answer's page is
    // still sent.
    listener.Stop();
    attempt->stage = Stage::Exchanging;
    const std::uint64_t id = attempt->id;
    attempt->request = http.Post(provider->tokenEndpoint, "application/x-www-form-urlencoded",
                                 FormEncode({{"grant_type", "authorization_code"},
                                             {"code", code},
                                             {"redirect_uri", attempt->redirectUri},
                                             {"client_id", identity.clientId},
                                             {"code_verifier", attempt->verifier}}),
                                 [this, id](const HttpResponse& r) { OnTokenAnswer(id, r); });
    Log::Info("Google sign-in: authorisation code received (" + MaskValue(code) + "), exchanging it");
    return {200, PageHtml("Signed in", "You can close this window and return to Qirova.")};
}

void DesktopGoogleSignIn::OnTokenAnswer(std::uint64_t id, const HttpResponse& r) {
    if (!attempt || attempt->id != id) return;
    attempt->request = 0;
    // A body that is not JSON leaves a null value, for which `text` returns an empty string. An
    // HTML error page therefore falls back to the HTTP error below.
    auto read = ReadJson(std::string_view(reinterpret_cast<const char*>(r.body.data()), r.body.size()));
    nlohmann::json answer = read ? std::move(*read) : nlohmann::json();
    auto text = [&](const char* name) {
        return answer.is_object() && answer.contains(name) && answer[name].is_string()
                   ? answer[name].get<std::string>()
                   : std::string{};
    };
    if (!r.ok()) {
        std::string why = text("error").empty() ? r.error : Short(text("error"));
        if (!text("error_description").empty()) why += " (" + Short(text("error_description")) + ")";
        Fail("the token endpoint refused the code: " + why);
        return;
    }
    const std::string idToken = text("id_token");
    if (idToken.empty()) {
        Fail("the token endpoint's answer has no id_token");
        return;
    }
    Log::Info("Google sign-in: ID token received (" + MaskValue(idToken) + ")");
    // The token is handed on as received; its signature and claims are not examined here.
    Finish(SignInOutcome::Succeeded, idToken);
}

// The single way out of an attempt. `errorOrToken` is the ID token on success and the error text
// otherwise. Without an attempt it does nothing, so the first outcome stands and `done` is queued
// once.
void DesktopGoogleSignIn::Finish(SignInOutcome outcome, std::string errorOrToken, bool noBrowser) {
    if (!attempt) return;
    if (attempt->request) http.Cancel(attempt->request);
    listener.Stop();
    Result result;
    result.outcome = outcome;
    result.noBrowser = noBrowser;
    if (outcome == SignInOutcome::Succeeded) {
        result.idToken = std::move(errorOrToken);
    } else {
        Log::Warning(std::string("Google sign-in: ") +
                     (outcome == SignInOutcome::Cancelled ? "cancelled: " : "failed: ") + errorOrToken);
        result.errors.push_back(std::move(errorOrToken));
    }
    finished.emplace_back(std::move(attempt->done), std::move(result));
    attempt.reset();
}

void DesktopGoogleSignIn::Cancel() {
    Finish(SignInOutcome::Cancelled, "cancelled by the user");
}

// Ends a running attempt only; unlike Disconnect it leaves the last nonce in place.
void DesktopGoogleSignIn::SignOut() {
    Finish(SignInOutcome::Cancelled, "signed out");
}

void DesktopGoogleSignIn::Disconnect() {
    Finish(SignInOutcome::Cancelled, "disconnected");
    lastNonce.clear();
}

// The deadline is checked after both polls, so an attempt they have just finished is not cancelled
// as late.
void DesktopGoogleSignIn::Poll() {
    http.Poll();
    listener.Poll();
    if (attempt && std::chrono::steady_clock::now() >= attempt->deadline)
        Finish(SignInOutcome::Cancelled, "the sign-in was not finished in time");
    // still waiting after this poll's redirect and deadline: the screen may offer a cancel now
    if (attempt && attempt->stage == Stage::WaitingForBrowser && attempt->announceWaiting) {
        // Cleared first so that the announcement is made once. The callback is copied because it
        // may cancel or restart the sign-in, which would destroy the stored function while it
        // runs.
        attempt->announceWaiting = false;
        if (auto waiting = attempt->waiting) waiting();
    }
    // only what finished so far: a completion that starts a new sign-in hears of it on a later poll
    auto ready = std::move(finished);
    // A moved-from deque has unspecified contents, so it is emptied explicitly before callbacks
    // can add to it.
    finished.clear();
    for (auto& [done, result] : ready)
        if (done) done(std::move(result));
}

}  // namespace platform::identity
