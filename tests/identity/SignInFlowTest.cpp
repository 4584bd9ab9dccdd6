// The desktop Google sign-in end to end against the local game server's identity provider, with
// the test as the person at the browser.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

#include "IdentityTestSupport.h"
#include "platform/identity/DesktopGoogleSignIn.h"
#include "platform/identity/OidcIdentityService.h"
#include "platform/log/DebugLog.h"

using identity_test::LocalIdentityServer;
using identity_test::PumpUntil;
using identity_test::QueryField;
using identity_test::ScriptedBrowser;
using identity_test::ShellDouble;
using platform::GoogleAccountSignIn;
using platform::IdentityService;
using platform::SignInOutcome;
using platform::identity::DesktopGoogleSignIn;
using platform::identity::OidcIdentityService;

namespace {

// Whether something on this machine accepts connections on the loopback port.
bool Listening(int port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    // The kernel completes a loopback connection as soon as the port listens, before the owner
    // accepts it. The probe therefore works on the test's own thread, without a Pump in between.
    const bool open = ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(s);
    return open;
}

int RedirectPort(const std::string& url) {
    const std::string redirect = QueryField(url, "redirect_uri");
    return std::stoi(redirect.substr(std::string("http://127.0.0.1:").size()));
}

// Runs the sign-in adapter, the token verifier and the browser on the test's thread. None of them
// advances unless Pump is called, so a wait in a test goes through PumpUntil with Pump as its
// poll.
class SignInFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is shared by the whole process, so TearDown has to turn stderr back on for tests
        // that follow.
        platform::DebugLog::Instance().SetStderrEnabled(false);
        ASSERT_EQ(server.Error(), "");
        settings = server.ClientSettings();
        MakeAdapters({});
    }
    void TearDown() override { platform::DebugLog::Instance().SetStderrEnabled(true); }

    void MakeAdapters(DesktopGoogleSignIn::Options options) {
        // The verifier's nonce callback reads `google`, so the verifier is dropped first and built
        // last. Tests call this again after changing `settings` or to set other options.
        identity.reset();
        google.reset();
        google.emplace(settings, shell, options);
        // The nonce is asked for when the callback runs, so a token is held against the latest
        // sign-in, not the one in progress when the adapters were made.
        identity.emplace(settings, [this] { return google->LastNonce(); });
    }

    // The shell hands the page to the scripted browser, which makes this choice there.
    void BrowserChooses(ScriptedBrowser::Choice choice, bool closeAfterLoading = false) {
        // Open just starts the page request; the page and the button press follow in later Pumps.
        // Returning true tells the adapter that a browser took the address.
        shell.onOpen = [this, choice, closeAfterLoading](const std::string& url) {
            browser.Open(url, choice, closeAfterLoading);
            return true;
        };
    }

    void Pump() {
        google->Poll();
        identity->Poll();
        browser.Poll();
    }

    // Runs one sign-in to its completion. On a timeout the EXPECT fails and a default result is
    // returned, so callers can go on reading the result without touching an empty optional.
    GoogleAccountSignIn::Result SignIn(double seconds = 20) {
        std::optional<GoogleAccountSignIn::Result> got;
        google->SignIn([&](GoogleAccountSignIn::Result r) { got = std::move(r); });
        EXPECT_FALSE(got.has_value()) << "the completion ran inside SignIn";
        EXPECT_TRUE(PumpUntil([this] { Pump(); }, [&] { return got.has_value(); }, seconds)) << browser.error;
        return got.value_or(GoogleAccountSignIn::Result{});
    }

    // Verifies a token against google->LastNonce(). Call it before starting another sign-in if the
    // token is meant to be accepted.
    IdentityService::Result Verify(const std::string& token) {
        std::optional<IdentityService::Result> got;
        identity->SignInWithCredential(token, [&](IdentityService::Result r) { got = std::move(r); });
        EXPECT_TRUE(PumpUntil([this] { Pump(); }, [&] { return got.has_value(); }));
        return got.value_or(IdentityService::Result{});
    }

    // Joins the messages one to a line, for failure output and for searching them all with a
    // single find.
    static std::string Errors(const GoogleAccountSignIn::Result& r) {
        std::string all;
        for (const auto& e : r.errors) all += e + "\n";
        return all;
    }

    // Members are built in this order: `browser` needs the server's address, so `server` has to
    // come before it.
    LocalIdentityServer server;
    platform::AppSettings settings;
    ShellDouble shell;
    ScriptedBrowser browser{server.Origin()};
    std::optional<DesktopGoogleSignIn> google;
    std::optional<OidcIdentityService> identity;
};

TEST_F(SignInFlowTest, ChoosingAnAccountYieldsAVerifiedTokenOfThatAccount) {
    ASSERT_TRUE(google->CheckDependencies());
    // On the page the angle brackets are entities; the browser decodes the label before comparing,
    // so plain text works here.
    BrowserChooses({.accountText = "Ravi Test <ravi.test@example.com>"});
    auto r = SignIn();
    ASSERT_EQ(r.outcome, SignInOutcome::Succeeded) << Errors(r) << browser.error;
    EXPECT_FALSE(r.idToken.empty());
    EXPECT_TRUE(r.errors.empty());
    EXPECT_NE(browser.Page().find("close this window"), std::string::npos) << browser.Page();
    EXPECT_EQ(browser.Status(), 200);

    // what went to the browser
    ASSERT_EQ(shell.opened.size(), 1u);
    const std::string& url = shell.opened[0];
    // rfind with position 0 can match at the very start alone, which makes this a "starts with"
    // test.
    EXPECT_EQ(url.rfind(server.Issuer() + "/authorize?", 0), 0u) << url;
    EXPECT_EQ(QueryField(url, "client_id"), LocalIdentityServer::kClientId);
    EXPECT_EQ(QueryField(url, "response_type"), "code");
    EXPECT_EQ(QueryField(url, "code_challenge_method"), "S256");
    // An S256 challenge is a 32-byte SHA-256 digest in base64url without padding: 256 bits at 6
    // per character need 43 characters.
    EXPECT_EQ(QueryField(url, "code_challenge").size(), 43u);
    EXPECT_GE(QueryField(url, "state").size(), 16u);
    // The same nonce must reach the provider and the verifier, or the token would not pass Verify
    // below.
    EXPECT_EQ(QueryField(url, "nonce"), google->LastNonce());
    EXPECT_EQ(QueryField(url, "redirect_uri").rfind("http://127.0.0.1:", 0), 0u);

    auto user = Verify(r.idToken);
    ASSERT_EQ(user.outcome, SignInOutcome::Succeeded) << user.error;
    EXPECT_EQ(user.user.displayName, "Ravi Test");
    EXPECT_EQ(user.user.email, "ravi.test@example.com");
    EXPECT_EQ(user.user.phoneNumber, "9000000002");
    EXPECT_EQ(user.user.userId.rfind("g", 0), 0u) << user.user.userId;
    EXPECT_GT(user.user.userId.size(), 10u);
}

TEST_F(SignInFlowTest, AnAccountTypedOnThePageSignsInWithWhatWasTyped) {
    BrowserChooses({.email = "meera.new@example.com", .name = "Meera New", .phone = "9123456780"});
    auto r = SignIn();
    ASSERT_EQ(r.outcome, SignInOutcome::Succeeded) << Errors(r) << browser.error;
    auto user = Verify(r.idToken);
    ASSERT_EQ(user.outcome, SignInOutcome::Succeeded) << user.error;
    EXPECT_EQ(user.user.displayName, "Meera New");
    EXPECT_EQ(user.user.email, "meera.new@example.com");
    EXPECT_EQ(user.user.phoneNumber, "9123456780");

    // the same person again gets the same subject, a fresh sign-in gets a fresh nonce
    const std::string firstNonce = google->LastNonce();
    // The shell hook is still in place, so the same person fills in the form again.
    auto again = SignIn();
    ASSERT_EQ(again.outcome, SignInOutcome::Succeeded) << Errors(again);
    EXPECT_NE(google->LastNonce(), firstNonce);
    EXPECT_EQ(Verify(again.idToken).user.userId, user.user.userId);
    // the first token answered the first sign-in, not this one
    auto replay = Verify(r.idToken);
    // This very token was accepted above. What changed is LastNonce, which now belongs to the
    // second sign-in.
    EXPECT_EQ(replay.outcome, SignInOutcome::Failed);
    EXPECT_NE(replay.error.find("nonce"), std::string::npos) << replay.error;
}

TEST_F(SignInFlowTest, ThePersonRefusingOrLeavingThePageEndsTheSignIn) {
    // the page refuses what was typed and nothing reaches the app; the person closes the window
    MakeAdapters({.timeout = std::chrono::milliseconds(2500)});
    BrowserChooses({.email = "not-an-address", .name = "X"});
    auto r = SignIn();
    EXPECT_EQ(r.outcome, SignInOutcome::Cancelled) << Errors(r);
    // The sign-in ends by the clock, not by the page, so the browser may still be waiting for the
    // answer to its form.
    EXPECT_TRUE(PumpUntil([this] { Pump(); }, [this] { return browser.Done(); })) << browser.error;
    EXPECT_NE(browser.Page().find("valid e-mail"), std::string::npos) << browser.Page();
    EXPECT_TRUE(r.idToken.empty());

    // the provider sends the person back with an error, as it does when they press "Cancel"
    MakeAdapters({});
    // The state is copied from the request because an answer with a wrong one fails for that
    // reason instead, and the provider's error would not be reported. The '+' signs must arrive as
    // spaces, as the description checked below shows.
    shell.onOpen = [this](const std::string& url) {
        browser.Visit(
            QueryField(url, "redirect_uri") +
            "?error=access_denied&error_description=The+user+denied&state=" + QueryField(url, "state"));
        return true;
    };
    r = SignIn();
    // A refusal sent by the provider counts as Failed, whereas the silence above counted as
    // Cancelled.
    EXPECT_EQ(r.outcome, SignInOutcome::Failed);
    EXPECT_NE(Errors(r).find("access_denied"), std::string::npos) << Errors(r);
    EXPECT_NE(Errors(r).find("The user denied"), std::string::npos) << Errors(r);
    EXPECT_NE(browser.Page().find("close this window"), std::string::npos) << browser.Page();
    EXPECT_TRUE(r.idToken.empty());
}

TEST_F(SignInFlowTest, AnswersThatDoNotFitTheSignInFail) {
    // `answer` builds the address the browser goes to from the real redirect address and state;
    // `error` is a piece of the message expected in return.
    struct Case {
        const char* name;
        std::function<std::string(const std::string& redirect, const std::string& state)> answer;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"another sign-in's state", [](auto& to, auto&) { return to + "?code=abc&state=forged"; }, "state"},
        {"no state", [](auto& to, auto&) { return to + "?code=abc"; }, "state"},
        {"no code", [](auto& to, auto& state) { return to + "?state=" + state; }, "no authorisation code"},
        {"a code the provider never gave",
         [](auto& to, auto& state) { return to + "?code=made-up&state=" + state; }, "invalid_grant"},
    };
    // The adapters are not rebuilt between rows, so a failed sign-in must also leave them ready
    // for the next one.
    for (const auto& c : cases) {
        browser.error.clear();
        // The hook refers to `c`, which is good for this pass of the loop; the next pass replaces
        // the hook before signing in.
        shell.onOpen = [&](const std::string& url) {
            browser.Visit(c.answer(QueryField(url, "redirect_uri"), QueryField(url, "state")));
            return true;
        };
        auto r = SignIn();
        EXPECT_EQ(r.outcome, SignInOutcome::Failed) << c.name;
        EXPECT_NE(Errors(r).find(c.error), std::string::npos) << c.name << ": " << Errors(r);
        EXPECT_TRUE(r.idToken.empty()) << c.name;
    }
}

TEST_F(SignInFlowTest, ASupersededOrStoppedSignInIsCancelled) {
    // The page loads but no button is pressed, so the sign-ins below stay pending until something
    // else ends them.
    BrowserChooses({.accountText = "Asha Dev"}, /*closeAfterLoading=*/true);
    std::vector<std::pair<int, SignInOutcome>> outcomes;
    google->SignIn([&](GoogleAccountSignIn::Result r) { outcomes.emplace_back(1, r.outcome); });
    // Waits until the first sign-in has sent out its address, so that there is a real page and
    // listener to supersede.
    ASSERT_TRUE(PumpUntil([this] { Pump(); }, [&] { return !shell.opened.empty(); }));
    google->SignIn([&](GoogleAccountSignIn::Result r) { outcomes.emplace_back(2, r.outcome); });
    EXPECT_TRUE(outcomes.empty()) << "completions wait for Poll";
    // One Pump delivers the first sign-in's cancellation. The second must still be pending, hence
    // a single outcome.
    Pump();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0], std::make_pair(1, SignInOutcome::Cancelled));

    // the first sign-in's page is dead now: its answer reaches nobody
    const std::string firstRedirect = QueryField(shell.opened[0], "redirect_uri");
    ASSERT_TRUE(PumpUntil([this] { Pump(); }, [&] { return shell.opened.size() == 2; }));
    EXPECT_NE(QueryField(shell.opened[1], "redirect_uri"), firstRedirect);
    // A browser of its own keeps this request's page and status apart from those of the second
    // sign-in's browser.
    ScriptedBrowser late(server.Origin());
    late.Visit(firstRedirect + "?code=x&state=" + QueryField(shell.opened[0], "state"));
    // Both are pumped, so the second sign-in keeps running while the late answer is tried. The
    // result of the wait is dropped because the status below decides.
    PumpUntil([&] { Pump(), late.Poll(); }, [&] { return late.Done(); }, 5);
    // The status starts at 0 and stays there when no HTTP response arrives.
    EXPECT_EQ(late.Status(), 0) << "the old listener should be closed";

    google->SignOut();
    Pump();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[1], std::make_pair(2, SignInOutcome::Cancelled));

    google->SignIn([&](GoogleAccountSignIn::Result r) { outcomes.emplace_back(3, r.outcome); });
    ASSERT_TRUE(PumpUntil([this] { Pump(); }, [&] { return shell.opened.size() == 3; }));
    // Shows there is a nonce to lose, so that finding it empty after Disconnect means something.
    EXPECT_FALSE(google->LastNonce().empty());
    google->Disconnect();
    Pump();
    ASSERT_EQ(outcomes.size(), 3u);
    EXPECT_EQ(outcomes[2], std::make_pair(3, SignInOutcome::Cancelled));
    EXPECT_TRUE(google->LastNonce().empty());
    EXPECT_FALSE(google->Busy());
}

TEST_F(SignInFlowTest, IdleAndJunkConnectionsToTheListenerDoNotDisturbTheSignIn) {
    // The connections stay open until the sign-in is over, so the listener has to serve the
    // browser with these peers still attached.
    std::vector<int> sockets;
    shell.onOpen = [&](const std::string& url) {
        const std::string redirect = QueryField(url, "redirect_uri");
        const int port = std::stoi(redirect.substr(std::string("http://127.0.0.1:").size()));
        for (const char* junk : {"", "\x16\x03\x01 not http\r\n\r\n", "POST /callback HTTP/1.1\r\n\r\n",
                                 "GET /favicon.ico HTTP/1.1\r\n\r\n"}) {
            int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(uint16_t(port));
            // The kernel queues the connections, so connect succeeds here without waiting for the
            // listener to accept them.
            EXPECT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
            // MSG_NOSIGNAL turns a connection already closed by the listener into a failed send
            // instead of a SIGPIPE that would end the test program.
            if (*junk) ::send(s, junk, strlen(junk), MSG_NOSIGNAL);
            sockets.push_back(s);
        }
        // The browser comes after the junk, so its answer reaches a listener that has already been
        // given the other connections.
        browser.Open(url, {.accountText = "Asha Dev"});
        return true;
    };
    auto r = SignIn();
    // Closed before the ASSERT, which returns from the test on failure and would leave them open.
    for (int s : sockets) ::close(s);
    ASSERT_EQ(r.outcome, SignInOutcome::Succeeded) << Errors(r) << browser.error;
    EXPECT_EQ(Verify(r.idToken).user.displayName, "Asha Dev");
}

TEST_F(SignInFlowTest, MissingSettingsOrBrowserOrProviderFail) {
    // `dependencies` is what CheckDependencies must say before the sign-in. It is false for
    // missing settings; a browser that does not open or a provider that does not fit shows up in
    // the sign-in itself.
    struct Case {
        const char* name;
        std::function<void(platform::AppSettings&)> change;
        bool browserOpens;
        const char* error;
        bool dependencies;
    };
    const std::vector<Case> cases = {
        {"no issuer", [](auto& s) { s.identity.issuer.clear(); }, true, "not configured", false},
        {"no client id", [](auto& s) { s.identity.clientId.clear(); }, true, "not configured", false},
        {"no browser", [](auto&) {}, false, "no browser", true},
        {"provider unreachable", [](auto& s) { s.identity.issuer = "http://127.0.0.1:1/oidc"; }, true,
         "configuration", true},
        {"provider names another issuer", [&](auto& s) { s.identity.issuer = server.Origin() + "/oidc/x"; },
         true, "configuration", true},
    };
    for (const auto& c : cases) {
        // Starts from good settings again, since the previous row changed them, and the adapters
        // are rebuilt after this row's change.
        settings = server.ClientSettings();
        c.change(settings);
        MakeAdapters({});
        BrowserChooses({.accountText = "Asha Dev"});
        // Has to follow BrowserChooses, which sets the same hook.
        if (!c.browserOpens) shell.onOpen = [](const std::string&) { return false; };
        EXPECT_EQ(google->CheckDependencies(), c.dependencies) << c.name;
        auto r = SignIn();
        EXPECT_EQ(r.outcome, SignInOutcome::Failed) << c.name;
        EXPECT_NE(Errors(r).find(c.error), std::string::npos) << c.name << ": " << Errors(r);
        // the screen names a missing browser on its own
        EXPECT_EQ(r.noBrowser, !c.browserOpens) << c.name;
        if (!c.browserOpens) {
            // The shell double records the address before it asks the hook, so the port is known
            // even though no browser opened.
            ASSERT_EQ(shell.opened.size(), 1u);
            EXPECT_FALSE(Listening(RedirectPort(shell.opened[0]))) << "the answer's listener stays open";
            EXPECT_FALSE(google->Busy());
        }
        // Keeps the count of one above true for whichever row comes next.
        shell.opened.clear();
    }
}

// While the page is open in the browser the screen hears of it once and may cancel; cancelling
// closes the listener at once and ends the sign-in as cancelled.
TEST_F(SignInFlowTest, WaitingForTheBrowserIsAnnouncedOnceAndCanBeCancelled) {
    shell.onOpen = [](const std::string&) { return true; };  // a browser that shows the page and waits
    std::optional<GoogleAccountSignIn::Result> got;
    int waiting = 0;
    google->SignIn([&](GoogleAccountSignIn::Result r) { got = std::move(r); }, [&] { ++waiting; });
    EXPECT_EQ(waiting, 0) << "announced from Poll only";
    ASSERT_TRUE(PumpUntil([this] { Pump(); }, [&] { return waiting > 0; }));
    ASSERT_EQ(shell.opened.size(), 1u);
    const int port = RedirectPort(shell.opened[0]);
    // The probe is itself a connection that sends nothing; the sign-in must go on waiting through
    // the Pumps that follow.
    EXPECT_TRUE(Listening(port));
    for (int i = 0; i < 5; ++i) Pump();
    EXPECT_EQ(waiting, 1);
    EXPECT_FALSE(got.has_value());

    google->Cancel();
    // The listener closes inside Cancel, before the next Pump, while the completion is held back
    // until then.
    EXPECT_FALSE(Listening(port));
    EXPECT_FALSE(google->Busy());
    EXPECT_FALSE(got.has_value()) << "completions wait for Poll";
    Pump();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->outcome, SignInOutcome::Cancelled);
    EXPECT_FALSE(got->noBrowser);
    EXPECT_EQ(waiting, 1);

    // a browser that cannot be opened ends the sign-in unannounced
    shell.onOpen = [](const std::string&) { return false; };
    waiting = 0;
    got.reset();
    google->SignIn([&](GoogleAccountSignIn::Result r) { got = std::move(r); }, [&] { ++waiting; });
    ASSERT_TRUE(PumpUntil([this] { Pump(); }, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->noBrowser);
    EXPECT_EQ(waiting, 0);

    // a cancel from inside the announcement
    shell.onOpen = [](const std::string&) { return true; };
    got.reset();
    google->SignIn([&](GoogleAccountSignIn::Result r) { got = std::move(r); },
                   [&] {
                       ++waiting;
                       // Cancel is called here while the adapter is still inside its own Poll, so
                       // it must cope with being re-entered. The completion still has to arrive,
                       // with one announcement counted.
                       google->Cancel();
                   });
    ASSERT_TRUE(PumpUntil([this] { Pump(); }, [&] { return got.has_value(); }));
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(got->outcome, SignInOutcome::Cancelled);
    // Addresses pile up over the three sign-ins of this test, the refused one included, so the
    // last entry belongs to this one.
    EXPECT_FALSE(Listening(RedirectPort(shell.opened.back())));
}

}  // namespace
