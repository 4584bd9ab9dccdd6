// The identity service against a key set served on loopback: which ID tokens stand for a user.
#include "platform/identity/OidcIdentityService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <thread>

#include "platform/identity/Base64Url.h"
#include "platform/identity/IdToken.h"
#include "platform/log/DebugLog.h"
#include "tests/http/LocalHttpServer.h"
#include "tests/identity/TestKeys.h"

using identity_test::KeySet;
using identity_test::TestKey;
using nlohmann::json;
using platform::SignInOutcome;
using platform::identity::OidcIdentityService;

namespace {

// Token times count whole seconds since the Unix epoch, so this uses the system clock; the waiting
// loops use the steady one.
std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Built on first use and shared by the tests of this process, so that each test does not need a
// new key.
const TestKey& MainKey() {
    static TestKey key("key-1");
    return key;
}

// Each test gets its own server and service, so request counts start at 0 and no keys are cached
// from an earlier test.
class IdentityServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DebugLog::Instance().SetStderrEnabled(false);
        ASSERT_TRUE(MainKey().Ok());
        // The issuer has to be set before ServeDiscovery, which builds the endpoint addresses from
        // it.
        issuer = server.Url("/oidc");
        ServeDiscovery(issuer);
        ServeKeys(KeySet({&MainKey()}));
        settings.identity.issuer = issuer;
        settings.identity.clientId = "qirova-test-client";
        // The callback reads the member each time it is called, so a test can still change the
        // nonce after SetUp.
        service.emplace(settings, [this] { return nonce; });
    }
    void TearDown() override { platform::DebugLog::Instance().SetStderrEnabled(true); }

    // Only the issuer name in the document varies. The endpoints keep pointing at this server, so
    // a test with a foreign name fails for the name alone.
    void ServeDiscovery(const std::string& named) {
        json doc = {{"issuer", named},
                    {"authorization_endpoint", issuer + "/authorize"},
                    {"token_endpoint", issuer + "/token"},
                    {"jwks_uri", issuer + "/jwks"}};
        server.Set("/oidc/.well-known/openid-configuration", {200, doc.dump(), "application/json", 0});
    }
    // Replaces the set served before; a service notices only when it fetches the keys again.
    void ServeKeys(const json& set) { server.Set("/oidc/jwks", {200, set.dump(), "application/json", 0}); }

    // Claims that pass every check, valid for an hour from now. Tests change one thing at a time,
    // so the outcome can be traced to that change.
    json Claims() const {
        const auto now = Now();
        return {{"iss", issuer},
                {"aud", "qirova-test-client"},
                {"sub", "g0123456789"},
                {"iat", now},
                {"exp", now + 3600},
                {"nonce", nonce},
                {"name", "Asha Dev"},
                {"email", "asha.dev@example.com"},
                {"phone_number", "9000000001"},
                {"picture", "http://127.0.0.1/p.png"}};
    }

    // Runs one token through the service and returns its answer, polling for up to ten seconds.
    // Without an answer it records a failure and returns a default Result, so the caller's own
    // checks still run.
    platform::IdentityService::Result Verify(const std::string& token) {
        std::optional<platform::IdentityService::Result> got;
        service->SignInWithCredential(token,
                                      [&](platform::IdentityService::Result r) { got = std::move(r); });
        // Completions must arrive through Poll, never from inside the call that starts the work.
        EXPECT_FALSE(got.has_value()) << "the completion ran inside SignInWithCredential";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!got && std::chrono::steady_clock::now() < deadline) {
            service->Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!got) {
            ADD_FAILURE() << "no completion";
            return {};
        }
        return *got;
    }

    // Declared before the service, so it outlives the service on destruction.
    testing_http::LocalHttpServer server;
    std::string issuer;
    std::string nonce = "n-0S6_WzA2Mj";
    platform::AppSettings settings;
    // Optional because it can be built only after SetUp has filled in the settings.
    std::optional<OidcIdentityService> service;
};

TEST_F(IdentityServiceTest, AGoodTokenYieldsItsClaimsAsTheUser) {
    auto r = Verify(MainKey().Token(Claims()));
    ASSERT_EQ(r.outcome, SignInOutcome::Succeeded) << r.error;
    EXPECT_EQ(r.user.userId, "g0123456789");
    EXPECT_EQ(r.user.displayName, "Asha Dev");
    EXPECT_EQ(r.user.email, "asha.dev@example.com");
    EXPECT_EQ(r.user.phoneNumber, "9000000001");
    EXPECT_EQ(r.user.photoUrl, "http://127.0.0.1/p.png");
    EXPECT_TRUE(r.error.empty());
}

TEST_F(IdentityServiceTest, TokensWithinTheRulesAreAccepted) {
    struct Case {
        const char* name;
        // Takes the claims by value, so each case edits its own copy of a fresh set.
        std::function<std::string(json)> token;
    };
    const auto now = Now();
    const std::vector<Case> cases = {
        {"audience list naming us, issued to us",
         [&](json c) {
             c["aud"] = {"qirova-test-client", "other"};
             // The azp claim names the party the token was issued to. The test of refused tokens
             // has a similar list with azp set to another party.
             c["azp"] = "qirova-test-client";
             return MainKey().Token(c);
         }},
        {"audience list of one",
         [&](json c) {
             // With a single entry in the list, azp is not needed.
             c["aud"] = {"qirova-test-client"};
             return MainKey().Token(c);
         }},
        {"expired within the leeway",
         [&](json c) {
             // The issue time moves back too: a token issued after its expiry would be refused as
             // malformed, whatever the leeway.
             c["iat"] = now - 3600;
             c["exp"] = now - 20;
             return MainKey().Token(c);
         }},
        {"issued slightly ahead of this clock",
         [&](json c) {
             // 20 seconds ahead is tolerated here, while 3000 seconds ahead is refused in the next
             // test.
             c["iat"] = now + 20;
             return MainKey().Token(c);
         }},
        {"no key id, the issuer has one key",
         [&](json c) {
             // The second argument sets header fields. The served set holds one key, so there is
             // nothing to choose between.
             std::string t = MainKey().Token(c, {{"alg", "RS256"}, {"kid", ""}});
             return t;
         }},
        {"times as fractions",
         [&](json c) {
             // JSON numbers may carry fractions, so the service must not insist on integers.
             c["iat"] = double(now) + 0.5;
             c["exp"] = double(now) + 3600.5;
             return MainKey().Token(c);
         }},
        {"no optional claims",
         [&](json c) {
             // These claims only describe the user; the subject checked below is still required.
             for (const char* k : {"name", "email", "phone_number", "picture"}) c.erase(k);
             return MainKey().Token(c);
         }},
    };
    for (const auto& c : cases) {
        auto r = Verify(c.token(Claims()));
        EXPECT_EQ(r.outcome, SignInOutcome::Succeeded) << c.name << ": " << r.error;
        EXPECT_EQ(r.user.userId, "g0123456789") << c.name;
    }
}

// Each token is broken in one respect, and the reason must name that respect. This also pins down
// the order of the checks wherever a token could be refused on more than one ground.
TEST_F(IdentityServiceTest, EveryBadTokenIsRefusedWithItsReason) {
    TestKey forger("key-1");  // another key that claims the issuer's key id
    ASSERT_TRUE(forger.Ok());
    const auto now = Now();
    // Signs the changed claims with the real key, so the signature holds and only the claim can be
    // at fault.
    auto with = [&](auto change) {
        json c = Claims();
        change(c);
        return MainKey().Token(c);
    };
    // Splits at the first and last dot. For "h.c.s" these are at 1 and 3, which gives "h", "c" and
    // "s".
    auto parts = [](const std::string& token) {
        size_t a = token.find('.'), b = token.rfind('.');
        return std::array<std::string, 3>{token.substr(0, a), token.substr(a + 1, b - a - 1),
                                          token.substr(b + 1)};
    };
    using platform::identity::Base64UrlEncode;
    // The pieces of this token are recombined below with one part replaced or cut.
    const std::string good = MainKey().Token(Claims());
    const auto g = parts(good);
    // Goes out with the signature of the unchanged claims, which no longer matches.
    json tampered = Claims();
    tampered["sub"] = "g-someone-else";
    // The modulus is public, so an HMAC made with it proves nothing. A verifier that let the token
    // choose HS256 could take the modulus for a shared secret, which is why the algorithm itself
    // must be refused.
    const std::string publicN = MainKey().Jwk()["n"];

    struct Case {
        const char* name;
        std::string token;
        const char* reason;
    };
    // The two cut signatures differ in kind. 340 base64url characters decode cleanly to 255 bytes,
    // one less than a 2048-bit RSA signature, so the signature check refuses them. 341 characters
    // leave one over after groups of four, which no encoding produces, so that token is already
    // malformed.
    const std::vector<Case> cases = {
        {"signed by another key", forger.Token(Claims()), platform::identity::kBadSignature},
        {"claims changed after signing", g[0] + "." + Base64UrlEncode(tampered.dump()) + "." + g[2],
         platform::identity::kBadSignature},
        {"signature one byte short", g[0] + "." + g[1] + "." + g[2].substr(0, 340),
         platform::identity::kBadSignature},
        {"signature not base64url", g[0] + "." + g[1] + "." + g[2].substr(0, 341),
         platform::identity::kMalformedToken},
        {"wrong audience", with([](json& c) { c["aud"] = "someone-else"; }),
         platform::identity::kWrongAudience},
        {"audience list without us", with([](json& c) {
             c["aud"] = {"a", "b"};
         }),
         platform::identity::kWrongAudience},
        {"audience list issued to another party", with([](json& c) {
             // We are in the list, yet azp says the token was issued to someone else, and that
             // decides.
             c["aud"] = {"qirova-test-client", "b"};
             c["azp"] = "b";
         }),
         platform::identity::kWrongAudience},
        {"no audience", with([](json& c) { c.erase("aud"); }), platform::identity::kWrongAudience},
        {"audience of the wrong type", with([](json& c) { c["aud"] = 5; }),
         platform::identity::kWrongAudience},
        {"expired", with([&](json& c) {
             // The issue time stays before the expiry, so the token is expired and not malformed.
             c["iat"] = now - 7200;
             c["exp"] = now - 3600;
         }),
         platform::identity::kExpired},
        {"wrong issuer", with([](json& c) { c["iss"] = "https://accounts.example.org"; }),
         platform::identity::kWrongIssuer},
        {"issuer with a trailing slash", with([&](json& c) { c["iss"] = issuer + "/"; }),
         platform::identity::kWrongIssuer},
        {"no issuer", with([](json& c) { c.erase("iss"); }), platform::identity::kWrongIssuer},
        {"alg none", Base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + "." + g[1] + ".",
         platform::identity::kUnsupportedAlgorithm},
        {"alg none with the good signature",
         Base64UrlEncode(R"({"alg":"none","kid":"key-1"})") + "." + g[1] + "." + g[2],
         platform::identity::kUnsupportedAlgorithm},
        {"HS256 keyed with the public modulus", identity_test::Hs256Token(Claims(), publicN, "key-1"),
         platform::identity::kUnsupportedAlgorithm},
        {"RS512", MainKey().Token(Claims(), {{"alg", "RS512"}}), platform::identity::kUnsupportedAlgorithm},
        {"unknown key id", MainKey().Token(Claims(), {{"kid", "key-9"}}), platform::identity::kUnknownKey},
        {"issued in the future", with([&](json& c) {
             c["iat"] = now + 3000;
             // The expiry stays after the issue time, leaving the future issue time as the only
             // fault.
             c["exp"] = now + 7200;
         }),
         platform::identity::kNotYetValid},
        {"not valid before later", with([&](json& c) { c["nbf"] = now + 3000; }),
         platform::identity::kNotYetValid},
        {"nonce of another sign-in", with([](json& c) { c["nonce"] = "other"; }),
         platform::identity::kNonceMismatch},
        {"no nonce", with([](json& c) { c.erase("nonce"); }), platform::identity::kNonceMismatch},
        {"nonce of the wrong type", with([](json& c) { c["nonce"] = 7; }),
         platform::identity::kNonceMismatch},
        {"issued after it expires", with([&](json& c) {
             // One second past expiry lies within the leeway accepted above, so it is the
             // contradiction between the two times that gets this refused.
             c["iat"] = now;
             c["exp"] = now - 1;
         }),
         platform::identity::kMalformedToken},
        {"no expiry", with([](json& c) { c.erase("exp"); }), platform::identity::kMalformedToken},
        {"expiry as text", with([&](json& c) { c["exp"] = std::to_string(now + 3600); }),
         platform::identity::kMalformedToken},
        {"no issue time", with([](json& c) { c.erase("iat"); }), platform::identity::kMalformedToken},
        {"no subject", with([](json& c) { c.erase("sub"); }), platform::identity::kMalformedToken},
        {"empty subject", with([](json& c) { c["sub"] = ""; }), platform::identity::kMalformedToken},
        {"empty", "", platform::identity::kMalformedToken},
        {"one part", "abc", platform::identity::kMalformedToken},
        {"two parts", g[0] + "." + g[1], platform::identity::kMalformedToken},
        {"four parts", good + ".x", platform::identity::kMalformedToken},
        {"no signature", g[0] + "." + g[1] + ".", platform::identity::kMalformedToken},
        {"header not base64url", "@@." + g[1] + "." + g[2], platform::identity::kMalformedToken},
        {"padded base64", g[0] + "=." + g[1] + "." + g[2], platform::identity::kMalformedToken},
        {"header not JSON", Base64UrlEncode("{alg:RS256") + "." + g[1] + "." + g[2],
         platform::identity::kMalformedToken},
        {"header a list", Base64UrlEncode(R"(["RS256"])") + "." + g[1] + "." + g[2],
         platform::identity::kMalformedToken},
        {"header without alg", Base64UrlEncode(R"({"kid":"key-1"})") + "." + g[1] + "." + g[2],
         platform::identity::kMalformedToken},
        {"key id a number", Base64UrlEncode(R"({"alg":"RS256","kid":1})") + "." + g[1] + "." + g[2],
         platform::identity::kMalformedToken},
        {"claims not JSON", g[0] + "." + Base64UrlEncode("not json") + "." + g[2],
         platform::identity::kMalformedToken},
        {"claims a string", g[0] + "." + Base64UrlEncode("\"x\"") + "." + g[2],
         platform::identity::kMalformedToken},
        {"huge", std::string(20000, 'a') + ".b.c", platform::identity::kMalformedToken},
    };
    for (const auto& c : cases) {
        auto r = Verify(c.token);
        EXPECT_EQ(r.outcome, SignInOutcome::Failed) << c.name;
        // With position 0, rfind matches only at the start, so the error must begin with the
        // reason but may add details after it.
        EXPECT_EQ(r.error.rfind(c.reason, 0), 0u)
            << c.name << ": got \"" << r.error << "\", expected " << c.reason;
        // A refused token must not leak its subject into the result.
        EXPECT_TRUE(r.user.userId.empty()) << c.name;
    }
}

// Counts requests at the server to show when the service goes back to the issuer.
TEST_F(IdentityServiceTest, KeySetIsCachedAndFetchedAgainOnceForAnUnknownKey) {
    ASSERT_EQ(Verify(MainKey().Token(Claims())).outcome, SignInOutcome::Succeeded);
    ASSERT_EQ(Verify(MainKey().Token(Claims())).outcome, SignInOutcome::Succeeded);
    // Two tokens were verified with one fetch of each document, so the second was served from the
    // cache.
    EXPECT_EQ(server.Hits("/oidc/jwks"), 1);
    EXPECT_EQ(server.Hits("/oidc/.well-known/openid-configuration"), 1);

    // the issuer rotates in a new key
    TestKey next("key-2");
    ASSERT_TRUE(next.Ok());
    // The old key stays in the set beside the new one. The service still holds the earlier copy
    // and learns of the new key only because the token names an id it does not know.
    ServeKeys(KeySet({&MainKey(), &next}));
    auto r = Verify(next.Token(Claims()));
    EXPECT_EQ(r.outcome, SignInOutcome::Succeeded) << r.error;
    EXPECT_EQ(server.Hits("/oidc/jwks"), 2);

    // a key nobody has: one more fetch, then refused
    r = Verify(MainKey().Token(Claims(), {{"kid", "key-3"}}));
    EXPECT_EQ(r.error.rfind(platform::identity::kUnknownKey, 0), 0u) << r.error;
    EXPECT_EQ(server.Hits("/oidc/jwks"), 3);
    // Fetching the keys again does not fetch the discovery document again.
    EXPECT_EQ(server.Hits("/oidc/.well-known/openid-configuration"), 1);
}

// One bad entry must not spoil the set: the main key has to keep working beside entries that are
// too short, of another type, undecodable or not even objects.
TEST_F(IdentityServiceTest, UnusableKeysInTheSetAreLeftOut) {
    TestKey weak("weak", 1024);
    ASSERT_TRUE(weak.Ok());
    json set = KeySet({&MainKey(), &weak});
    set["keys"].push_back({{"kty", "EC"}, {"kid", "ec"}, {"crv", "P-256"}, {"x", "AA"}, {"y", "AA"}});
    set["keys"].push_back({{"kty", "RSA"}, {"kid", "broken"}, {"n", "!!"}, {"e", "AQAB"}});
    set["keys"].push_back("not a key");
    // Served before the first Verify, so the first fetch already gets the mixed set.
    ServeKeys(set);
    EXPECT_EQ(Verify(MainKey().Token(Claims())).outcome, SignInOutcome::Succeeded);
    // The weak key's signature is genuine, but the key was dropped on loading, so its id counts as
    // unknown.
    auto r = Verify(weak.Token(Claims()));
    EXPECT_EQ(r.error.rfind(platform::identity::kUnknownKey, 0), 0u) << r.error;
}

TEST_F(IdentityServiceTest, NoNonceIsRequiredWhenTheSignInSentNone) {
    // The service sees the empty nonce through the callback given to it in SetUp.
    nonce.clear();
    json c = Claims();
    // Claims() would otherwise still include the claim, with an empty value.
    c.erase("nonce");
    EXPECT_EQ(Verify(MainKey().Token(c)).outcome, SignInOutcome::Succeeded);
}

// Walks one service through three failures and then a success. This works only if a failed fetch
// is not remembered, so that each Verify asks the issuer again.
TEST_F(IdentityServiceTest, AnUnreachableOrForeignIssuerFailsAndIsAskedAgainNextTime) {
    // The document comes from our issuer's address but names another issuer. The error has to
    // quote that name.
    ServeDiscovery("https://impostor.example.org");
    auto r = Verify(MainKey().Token(Claims()));
    EXPECT_EQ(r.outcome, SignInOutcome::Failed);
    EXPECT_NE(r.error.find("impostor"), std::string::npos) << r.error;

    // The HTTP status must show up in the error.
    server.Set("/oidc/.well-known/openid-configuration", {500, "down", "text/plain", 0});
    r = Verify(MainKey().Token(Claims()));
    EXPECT_EQ(r.outcome, SignInOutcome::Failed);
    EXPECT_NE(r.error.find("500"), std::string::npos) << r.error;

    // The key set is cut off in the middle of its JSON. Discovery is restored on the next line, so
    // this time the failure comes from the keys.
    server.Set("/oidc/jwks", {200, "{\"keys\":", "application/json", 0});
    ServeDiscovery(issuer);
    r = Verify(MainKey().Token(Claims()));
    EXPECT_EQ(r.outcome, SignInOutcome::Failed);
    EXPECT_NE(r.error.find("keys"), std::string::npos) << r.error;

    // With both documents in order, the same service recovers without being rebuilt.
    ServeKeys(KeySet({&MainKey()}));
    r = Verify(MainKey().Token(Claims()));
    EXPECT_EQ(r.outcome, SignInOutcome::Succeeded) << r.error;
}

// All three tokens are handed over before the first Poll, so they wait together, with a malformed
// one in the middle.
TEST_F(IdentityServiceTest, SeveralTokensAtOnceEachGetTheirOwnAnswer) {
    json other = Claims();
    other["sub"] = "g-second";
    std::vector<std::pair<std::string, std::string>> sent = {
        {MainKey().Token(Claims()), "g0123456789"}, {"garbage", ""}, {MainKey().Token(other), "g-second"}};
    // Keyed by position in sent, so the answers may arrive in any order.
    std::map<int, platform::IdentityService::Result> got;
    for (int i = 0; i < int(sent.size()); ++i)
        service->SignInWithCredential(sent[i].first,
                                      [&got, i](platform::IdentityService::Result r) { got[i] = r; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (got.size() < sent.size() && std::chrono::steady_clock::now() < deadline) {
        service->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(got.size(), sent.size());
    // The malformed token is paired with an empty id, because a failure carries no user.
    for (int i = 0; i < int(sent.size()); ++i) EXPECT_EQ(got[i].user.userId, sent[i].second) << i;
    EXPECT_EQ(got[1].outcome, SignInOutcome::Failed);
    // The waiting tokens share one fetch of the key set.
    EXPECT_EQ(server.Hits("/oidc/jwks"), 1);
}

TEST_F(IdentityServiceTest, GarbageNeverCrashesAndIsAlwaysRefused) {
    // The fixed seed gives the same sequence on every run, so a failing index can be reproduced.
    std::mt19937 random(20240611);
    const std::string good = MainKey().Token(Claims());
    // Mixes base64url characters, dots, JSON punctuation and two bytes outside printable ASCII.
    const std::string alphabet = "ABCxyz019-_.=+/{}\":, \x01\xff";
    for (int i = 0; i < 300; ++i) {
        std::string t;
        // The three kinds take turns, 100 tokens each: a good token with some characters replaced,
        // random text wrapped as a token, and plain random text.
        if (i % 3 == 0) {
            t = good;
            // The limit is drawn again on each pass, so between one and four characters are
            // replaced.
            for (int k = 0; k < 1 + int(random() % 4); ++k)
                t[random() % t.size()] = alphabet[random() % alphabet.size()];
        } else {
            // A length of 0 can come up, which also covers an empty token.
            int length = int(random() % 200);
            for (int k = 0; k < length; ++k) t += alphabet[random() % alphabet.size()];
            // Encoding the text gives header and claims that decode properly, so the noise gets
            // past the base64url step and reaches the JSON parsing.
            if (i % 3 == 1)
                t = platform::identity::Base64UrlEncode(t) + "." + platform::identity::Base64UrlEncode(t) +
                    ".AAAA";
        }
        // A replacement can put back the character that was there, leaving a good token that would
        // rightly be accepted.
        if (t == good) continue;
        auto r = Verify(t);
        EXPECT_EQ(r.outcome, SignInOutcome::Failed) << i;
        EXPECT_FALSE(r.error.empty()) << i;
    }
}

}  // namespace
