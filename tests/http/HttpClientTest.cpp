/*
 * Runs the HTTP client against a small server on the local machine and checks what reaches the
 * callbacks. Requests are only started by Get and Post; their callbacks run later, inside Poll or
 * PollWait, so each test must keep polling until its condition holds. An answer counts as ok only
 * when it succeeded, while an error status still delivers its code and body, and a request that
 * got no HTTP answer has status 0. The remaining tests cover cancelling, redirects, the size limit
 * and destroying the client while work is pending.
 */
#include "platform/http/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "tests/http/LocalHttpServer.h"

using platform::HttpClient;
using platform::HttpResponse;
using testing_http::LocalHttpServer;
using testing_http::Route;

namespace {

// Polls until pred holds or a generous deadline passes; returns pred().
bool PumpUntil(HttpClient& client, const std::function<bool()>& pred, int timeoutMs = 8000) {
    // Uses the steady clock, so a change of the system time cannot shorten or lengthen the limit.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred() && std::chrono::steady_clock::now() < deadline) client.PollWait(20);
    // Asks once more after the loop, so an answer delivered by the very last poll still counts.
    return pred();
}

// The order of the fields matters: members are destroyed in reverse, so the client goes before the
// server it may still be talking to.
class HttpClientTest : public ::testing::Test {
protected:
    LocalHttpServer server;
    HttpClient client;
};

TEST_F(HttpClientTest, GetDeliversStatusBodyAndTypeOnce) {
    // The length is given because the data contains a zero byte. Without it the string would end
    // after four bytes, and the test would not show that binary bodies survive.
    std::string binary("\x89PNG\0\x01\x02\xff", 8);
    server.Set("/pic.png", {200, binary, "image/png", 0});
    int calls = 0;
    HttpResponse got;
    client.Get(server.Url("/pic.png"), [&](const HttpResponse& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(PumpUntil(client, [&] { return calls > 0; }));
    // Keeps polling after the first call, so that a callback delivered twice would be counted.
    for (int i = 0; i < 5; ++i) client.PollWait(5);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(got.ok()) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(std::string(got.body.begin(), got.body.end()), binary);
    EXPECT_EQ(got.contentType, "image/png");
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, ErrorStatusesFailButKeepStatusAndBody) {
    server.Set("/gone", {404, "nothing here", "text/plain", 0});
    server.Set("/broken", {500, "oops", "text/plain", 0});
    std::map<std::string, HttpResponse> got;
    // The callback takes its own copy of path, since the loop variable is gone by the time the
    // answer arrives.
    for (std::string path : {"/gone", "/broken"})
        client.Get(server.Url(path), [&got, path](const HttpResponse& r) { got[path] = r; });
    ASSERT_TRUE(PumpUntil(client, [&] { return got.size() == 2; }));
    EXPECT_FALSE(got["/gone"].ok());
    EXPECT_EQ(got["/gone"].status, 404);
    EXPECT_EQ(std::string(got["/gone"].body.begin(), got["/gone"].body.end()), "nothing here");
    EXPECT_NE(got["/gone"].error.find("404"), std::string::npos);
    EXPECT_FALSE(got["/broken"].ok());
    EXPECT_EQ(got["/broken"].status, 500);
}

TEST_F(HttpClientTest, RefusedConnectionFailsWithoutStatus) {
    std::optional<HttpResponse> got;
    client.Get("http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/x",
               [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok());
    // No HTTP answer was received, so there is no status to report and the reason is found only in
    // error.
    EXPECT_EQ(got->status, 0);
    EXPECT_FALSE(got->error.empty());
}

TEST_F(HttpClientTest, CancelledRequestNeverCallsBack) {
    server.Set("/slow", {200, "late", "text/plain", 400});
    server.Set("/fast", {200, "soon", "text/plain", 0});
    bool slowCalled = false, fastCalled = false;
    auto slow = client.Get(server.Url("/slow"), [&](const HttpResponse&) { slowCalled = true; });
    client.Get(server.Url("/fast"), [&](const HttpResponse&) { fastCalled = true; });
    // Gives both transfers a chance to start, while the slow answer is still held back for 400 ms.
    client.PollWait(10);
    EXPECT_TRUE(client.IsPending(slow));
    EXPECT_TRUE(client.Cancel(slow));
    // Cancelling a second time reports false, because the request is no longer known.
    EXPECT_FALSE(client.Cancel(slow));
    EXPECT_FALSE(client.IsPending(slow));
    ASSERT_TRUE(PumpUntil(client, [&] { return fastCalled; }));
    // Polls on for 700 ms, well past the 400 ms delay, so a late answer would have had time to set
    // slowCalled.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(700);
    while (std::chrono::steady_clock::now() < until) client.PollWait(20);
    EXPECT_FALSE(slowCalled);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, ManyParallelRequestsEachGetTheirOwnAnswer) {
    constexpr int kCount = 48;
    for (int i = 0; i < kCount; ++i)
        server.Set("/r" + std::to_string(i), {200, "body-" + std::to_string(i), "text/plain", 150});
    std::map<int, std::string> got;
    std::map<int, int> calls;
    for (int i = 0; i < kCount; ++i)
        client.Get(server.Url("/r" + std::to_string(i)), [&, i](const HttpResponse& r) {
            ++calls[i];
            got[i] = r.ok() ? std::string(r.body.begin(), r.body.end()) : "error: " + r.error;
        });
    // Nothing has been polled yet, so all 48 requests must still be pending, even if the server
    // has already answered some.
    EXPECT_EQ(client.Pending(), size_t(kCount));
    ASSERT_TRUE(PumpUntil(
        client, [&] { return int(got.size()) == kCount; }, 20000));
    // Each path has its own body, so a mixed-up answer shows at once. The two counts rule out a
    // repeated callback and a repeated request.
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(got[i], "body-" + std::to_string(i));
        EXPECT_EQ(calls[i], 1);
        EXPECT_EQ(server.Hits("/r" + std::to_string(i)), 1);
    }
}

TEST_F(HttpClientTest, BadAddressesAnswerOnTheNextPollNotInsideGet) {
    std::vector<std::string> order;
    for (std::string url : {"ftp://example.org/a", "", "file:///etc/passwd", "http://"})
        client.Get(url, [&order, url](const HttpResponse& r) {
            EXPECT_FALSE(r.ok());
            EXPECT_EQ(r.status, 0);
            order.push_back(url);
        });
    // Calling back from inside Get would surprise a caller that has not yet stored the request id,
    // so nothing may have arrived before the poll.
    EXPECT_TRUE(order.empty());
    client.Poll();
    // A single Poll delivers all four failures, in the order in which the requests were made.
    EXPECT_EQ(order, (std::vector<std::string>{"ftp://example.org/a", "", "file:///etc/passwd", "http://"}));
}

TEST_F(HttpClientTest, CallbackMayCancelAFinishedNeighbourAndStartNewWork) {
    bool secondCalled = false, thirdCalled = false;
    // Declared before the first Get because its callback captures it by reference. The id is
    // filled in by the second Get, which works only because no callback runs before Poll.
    platform::HttpRequestId second = 0;
    client.Get("bad://one", [&](const HttpResponse&) {
        // The second request has already failed and is due in the same poll. Cancelling must still
        // succeed and suppress its callback, so the client may not go on with a list of deliveries
        // that ignores changes made by a callback.
        EXPECT_TRUE(client.Cancel(second));
        server.Set("/next", {200, "n", "text/plain", 0});
        // Starting a request from within a callback must work too, and later polls have to
        // complete it.
        client.Get(server.Url("/next"), [&](const HttpResponse& r) { thirdCalled = r.ok(); });
    });
    second = client.Get("bad://two", [&](const HttpResponse&) { secondCalled = true; });
    client.Poll();
    EXPECT_FALSE(secondCalled);
    ASSERT_TRUE(PumpUntil(client, [&] { return thirdCalled; }));
}

TEST_F(HttpClientTest, PostSendsBodyAndTypeAndDeliversTheAnswer) {
    // larger than curl's threshold for "Expect: 100-continue", which the test server never sends
    std::string body = "grant_type=authorization_code&code=" + std::string(3000, 'c') + "&x=%26%3D";
    server.Set("/token", {200, "{\"id_token\":\"t\"}", "application/json", 0});
    std::optional<HttpResponse> got;
    client.Post(server.Url("/token"), "application/x-www-form-urlencoded", body,
                [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PumpUntil(client, [&] { return got.has_value(); }));
    EXPECT_TRUE(got->ok()) << got->error;
    EXPECT_EQ(std::string(got->body.begin(), got->body.end()), "{\"id_token\":\"t\"}");
    auto seen = server.Last("/token");
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
    // The body must arrive byte for byte: the escapes %26 and %3D are neither decoded nor escaped
    // a second time.
    EXPECT_EQ(seen.body, body);
}

TEST_F(HttpClientTest, PostFollowsARedirectWithAGetAndKeepsErrorAnswers) {
    server.Set("/form", {302, "", "text/plain", 0});
    server.SetLocation("/form", "/landing");
    server.Set("/landing", {200, "landed", "text/html", 0});
    server.Set("/refuse", {400, "{\"error\":\"invalid_grant\"}", "application/json", 0});
    std::map<std::string, HttpResponse> got;
    for (std::string path : {"/form", "/refuse"})
        client.Post(server.Url(path), "application/x-www-form-urlencoded", "a=1",
                    [&got, path](const HttpResponse& r) { got[path] = r; });
    ASSERT_TRUE(PumpUntil(client, [&] { return got.size() == 2; }));
    EXPECT_TRUE(got["/form"].ok()) << got["/form"].error;
    EXPECT_EQ(std::string(got["/form"].body.begin(), got["/form"].body.end()), "landed");
    // After a 302 the client asks for the new address with GET, not by posting the form again.
    EXPECT_EQ(server.Last("/landing").method, "GET");
    EXPECT_FALSE(got["/refuse"].ok());
    // An error answer to a POST keeps its status and body, so the caller can read the reason from
    // the JSON.
    EXPECT_EQ(got["/refuse"].status, 400);
    EXPECT_EQ(std::string(got["/refuse"].body.begin(), got["/refuse"].body.end()),
              "{\"error\":\"invalid_grant\"}");
}

TEST_F(HttpClientTest, PostWithAHeaderBreakingContentTypeFailsOnTheNextPoll) {
    std::optional<HttpResponse> got;
    // The line break in the type would start a header of its own, so the request has to be refused
    // before anything is sent. The hit count of 0 below confirms that the server never saw it.
    client.Post(server.Url("/x"), "text/plain\r\nX-Evil: 1", "a", [&](const HttpResponse& r) { got = r; });
    EXPECT_FALSE(got.has_value());
    client.Poll();
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->ok());
    EXPECT_EQ(server.Hits("/x"), 0);
}

TEST_F(HttpClientTest, OversizedAnswerFails) {
    HttpClient small({.maxBodyBytes = 16});
    server.Set("/big", {200, std::string(1000, 'x'), "text/plain", 0});
    std::optional<HttpResponse> got;
    small.Get(server.Url("/big"), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(PumpUntil(small, [&] { return got.has_value(); }));
    EXPECT_FALSE(got->ok());
    // The 1000-byte answer must not be kept beyond the limit of 16, even as a partial body.
    EXPECT_LE(got->body.size(), 16u);
}

TEST_F(HttpClientTest, DestroyingTheClientDropsPendingCallbacks) {
    server.Set("/slow", {200, "late", "text/plain", 300});
    bool called = false;
    {
        // The block ends the client's life with two requests open: one transfer under way and one
        // failure not yet delivered. Neither callback may run, not even from the destructor.
        HttpClient local;
        local.Get(server.Url("/slow"), [&](const HttpResponse&) { called = true; });
        local.PollWait(10);  // the transfer is under way
        local.Get("bad://x", [&](const HttpResponse&) { called = true; });
    }
    EXPECT_FALSE(called);
}

}  // namespace
