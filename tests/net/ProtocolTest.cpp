// The client against the reference socket.io server (Node) on loopback, in real time with
// short intervals. Each test starts its own server from tests/sioserver/server.js.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "NodeServer.h"
#include "platform/net/Socket.h"

namespace net {
namespace {

using testing::NodeServer;
using testing::TestCertificates;

// The names that Record() subscribes to. Its handlers keep these pointers, which stay valid
// because they point to string literals.
const char* const kSessionEvents[] = {"connect",   "disconnect",        "connect_error",
                                      "error",     "reconnect_attempt", "reconnecting",
                                      "reconnect", "reconnect_failed"};

// Collects what the client reports while a test polls it. Handlers append to events and packets
// together, so the same index in both describes one event; clear them together wherever packets
// are read by index.
class ProtocolTest : public ::testing::Test {
protected:
    // Reconnection waits of 100 to 200 ms keep the real-time tests short. The log callback holds
    // this, so a connection made with these options must not outlive the fixture; the tests keep
    // theirs in local variables.
    Options FastOptions() {
        Options o;
        o.reconnectionDelayMs = 100;
        o.reconnectionDelayMaxMs = 200;
        o.timeoutMs = 2000;
        o.log = [this](const std::string& line) { logs.push_back(line); };
        return o;
    }
    // Subscribes to the root before the caller has a chance to poll, so the first "connect" is not
    // missed. Other namespaces leave no trace in events unless the test calls Record() on them.
    std::unique_ptr<Connection> Connect(const std::string& url, Options options) {
        auto c = MakeConnection(url, std::move(options));
        Record(c->Root());
        return c;
    }
    void Record(Socket& s) {
        for (const char* name : kSessionEvents)
            s.On(name, [this, &s, name](const std::string& packet) {
                // Entries look like "/ connect" or "/locked connect_error", which is the form
                // Count() expects.
                events.push_back(s.Namespace() + " " + name);
                packets.push_back(packet);
            });
    }
    // Polls in real time until `done` holds or `seconds` pass.
    static bool PollUntil(Connection& c, const std::function<bool()>& done, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // The condition is tested before the deadline and before polling, so one that already
        // holds returns true without another poll.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            c.Poll(0.01);
        }
        return true;
    }
    // Emits with an acknowledgement and waits for it; returns the acknowledgement's text.
    static std::string Request(Connection& c, Socket& s, const std::string& event,
                               const nlohmann::ordered_json& arg, double seconds = 10) {
        std::optional<std::string> answer;
        s.Emit(event, arg, [&](const std::string& a) { answer = a; });
        // The marker returned on a time-out cannot be mistaken for an answer, which is the text of
        // a JSON array, so the caller's comparison fails and shows it.
        if (!PollUntil(
                c, [&] { return answer.has_value(); }, seconds))
            return "<no answer>";
        return *answer;
    }
    // Compares whole entries, so "/ connect" does not count "/ connect_error".
    std::size_t Count(const std::string& event) const {
        return std::count(events.begin(), events.end(), event);
    }
    // Counts log lines, not occurrences: a line with the text twice adds one.
    std::size_t LogsContaining(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    std::vector<std::string> events;
    std::vector<std::string> packets;
    std::vector<std::string> logs;
};

// A macro because it declares the server in the caller's scope and ASSERT_TRUE returns from the
// calling function, which must therefore return void. Commas inside a braced argument list split
// it into several macro arguments; __VA_ARGS__ joins them again. With no arguments the server gets
// its default of none.
#define START_SERVER(server, ...)   \
    NodeServer server{__VA_ARGS__}; \
    ASSERT_TRUE(server.Error().empty()) << server.Error()

TEST_F(ProtocolTest, ConnectsAndMultiplexesNamespaces) {
    START_SERVER(server);
    auto c = Connect(server.Url(), FastOptions());
    std::vector<std::string> welcomes;
    c->Root().On("welcome", [&](const std::string& p) { welcomes.push_back(p); });
    ASSERT_TRUE(PollUntil(*c, [&] { return c->Root().IsConnected(); }));
    // The namespaces opened below add nothing to events, as Record() ran for the root alone.
    EXPECT_EQ(events, (std::vector<std::string>{"/ connect"}));

    Socket& computer = c->GetSocket("computer");
    Socket& game1 = c->GetSocket("/table-1");
    // Registered before the next poll, so a greeting cannot arrive ahead of its handler.
    computer.On("welcome", [&](const std::string& p) { welcomes.push_back(p); });
    game1.On("welcome", [&](const std::string& p) { welcomes.push_back(p); });
    Socket& game2 = c->GetSocket("/table-2");  // the game socket moves on; table-1 stays joined
    ASSERT_TRUE(
        PollUntil(*c, [&] { return computer.IsConnected() && game1.IsConnected() && game2.IsConnected(); }));
    EXPECT_EQ(&computer, &c->GetSocket("/computer"));
    // Three and not four: table-2 has no handler for its greeting.
    ASSERT_TRUE(PollUntil(*c, [&] { return welcomes.size() == 3; }));
    // The namespaces may be greeted in a different order from run to run, so the texts are sorted
    // before comparing.
    std::sort(welcomes.begin(), welcomes.end());
    EXPECT_EQ(welcomes,
              (std::vector<std::string>{R"(["welcome",{"nsp":"/"}])", R"(["welcome",{"nsp":"/computer"}])",
                                        R"(["welcome",{"nsp":"/table-1"}])"}));

    EXPECT_EQ(Request(*c, game1, "describe", 1),
              R"([{"nsp":"/table-1","event":"describe","json":"1","types":["integer"]}])");
    EXPECT_EQ(Request(*c, computer, "describe", 1),
              R"([{"nsp":"/computer","event":"describe","json":"1","types":["integer"]}])");
    // Nothing listens for "news" yet; the pushed event must pass without disturbing the
    // acknowledgement.
    EXPECT_EQ(Request(*c, c->Root(), "push", {{"event", "news"}, {"payload", {{"z", 1}, {"a", "b"}}}}),
              R"(["pushed"])");
    std::string news;
    c->Root().On("news", [&](const std::string& p) { news = p; });
    Request(*c, c->Root(), "push", {{"event", "news"}, {"payload", {{"z", 1}, {"a", "b"}}}});
    // No poll happens between the answer and this check, so the pushed event must have been
    // delivered by the time its acknowledgement is.
    EXPECT_EQ(news, R"(["news",{"z":1,"a":"b"}])");
}

TEST_F(ProtocolTest, AcknowledgementsArriveAsArgumentArrays) {
    START_SERVER(server);
    auto c = Connect(server.Url(), FastOptions());
    Socket& root = c->Root();
    // Made before the session is up: the emit waits inside the client and Request() polls until
    // both the connection and the answer are there.
    EXPECT_EQ(Request(*c, root, "echo", {{"status", "success"}, {"message", ""}}),
              R"([{"status":"success","message":""}])");
    // An acknowledgement with one null argument and one without arguments stay distinguishable, as
    // [null] and [].
    EXPECT_EQ(Request(*c, root, "nullack", 1), "[null]");
    EXPECT_EQ(Request(*c, root, "emptyack", 1), "[]");
    EXPECT_EQ(Request(*c, root, "multi", 1), R"([1,"two",{"three":3}])");

    // Answers out of order still find their callbacks.
    std::vector<std::string> order;
    root.Emit("delayack", {{"ms", 150}, {"tag", "slow"}}, [&](const std::string& a) { order.push_back(a); });
    root.Emit("delayack", {{"ms", 0}, {"tag", "fast"}}, [&](const std::string& a) { order.push_back(a); });
    ASSERT_TRUE(PollUntil(*c, [&] { return order.size() == 2; }));
    EXPECT_EQ(order,
              (std::vector<std::string>{R"([{"ms":0,"tag":"fast"}])", R"([{"ms":150,"tag":"slow"}])"}));
}

// A server that never answers (no handler) or answers too late: the callback runs once with
// TimedOut, the late answer is dropped with a log line and the session goes on.
TEST_F(ProtocolTest, UnansweredRequestsTimeOut) {
    START_SERVER(server);
    auto c = Connect(server.Url(), FastOptions());
    Socket& root = c->Root();
    // Connected first, so that both short-limit emits go out at once and the server really has a
    // request to answer late.
    ASSERT_TRUE(PollUntil(*c, [&] { return root.IsConnected(); }));
    std::vector<std::string> got;
    auto keep = [&](const char* tag) {
        return [&got, tag](const AckReply& a) {
            got.push_back(std::string(tag) + " " + (a.Answered() ? a.args : Describe(a.failure)));
        };
    };
    EmitOptions brief;
    brief.answerTimeoutSeconds = 0.1;
    root.Emit("noack", 1, keep("never"), brief);
    root.Emit("delayack", {{"ms", 400}}, keep("late"), brief);
    ASSERT_TRUE(PollUntil(*c, [&] { return got.size() == 2; }));
    // Both have the same limit, so they expire in the order they were emitted.
    EXPECT_EQ(got, (std::vector<std::string>{"never timed out", "late timed out"}));
    // The server answers after 400 ms, some 300 ms past the limit. The log line is the sign that
    // the answer did arrive, which gives the unchanged size below its meaning.
    ASSERT_TRUE(PollUntil(*c, [&] { return LogsContaining("late answer to \"delayack\"") == 1; }));
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(Request(*c, root, "echo", 3), "[3]");
}

TEST_F(ProtocolTest, FramesOfEveryLengthClass) {
    START_SERVER(server);
    auto c = Connect(server.Url(), FastOptions());
    // 7-bit, 16-bit and 64-bit WebSocket payload lengths, each side of the boundaries.
    for (std::size_t size : {0, 100, 125, 126, 65535, 65536, 300000}) {
        SCOPED_TRACE(size);
        const std::string text(size, 'q');
        // The frame is longer than the text, since it also holds the packet digits, the id and the
        // event name. With a one-digit id, 100 characters make 114 bytes and a 7-bit length, 125
        // make 139 bytes and a 16-bit one, and 65535 make 65549 bytes, which needs 64 bits.
        EXPECT_EQ(Request(*c, c->Root(), "echo", text), "[\"" + text + "\"]");
    }
    // A burst written in one go arrives complete and in order.
    std::vector<std::string> answers;
    // Nothing is polled inside the loop, so the emits pile up. Text i has i characters, so a lost
    // or swapped answer shows up by its length at its own index.
    for (int i = 0; i < 500; ++i)
        c->Root().Emit("echo", std::string(static_cast<std::size_t>(i), 'b'),
                       [&](const std::string& a) { answers.push_back(a); });
    ASSERT_TRUE(PollUntil(*c, [&] { return answers.size() == 500; }));
    for (std::size_t i = 0; i < answers.size(); ++i)
        ASSERT_EQ(answers[i], "[\"" + std::string(i, 'b') + "\"]");
}

TEST_F(ProtocolTest, PayloadsReachTheServerWithKeyOrderAndTypes) {
    START_SERVER(server);
    auto c = Connect(server.Url(), FastOptions());
    nlohmann::ordered_json payload;
    payload["playerId"] = "6512ab";
    payload["isGmail"] = false;
    payload["amount"] = 100;
    payload["price"] = 49.5;
    payload["totalPlayer"] = "4";
    payload["name"] = "Zoë \"Z\" \\ 🎲";
    payload["list"] = {3, 1, 2};
    payload["deviceId"] = "";
    const std::string answer = Request(*c, c->Root(), "describe", payload);
    // Parsing with exceptions turned off gives a discarded value for bad text; is_array() is then
    // false and the assertion prints the answer.
    const auto parsed = nlohmann::json::parse(answer, nullptr, false);
    ASSERT_TRUE(parsed.is_array()) << answer;
    // Compares JSON text, not values, so a changed key order or number format fails as well. The
    // type list after it catches a "4" that turns into a number on the way.
    EXPECT_EQ(parsed[0]["json"], payload.dump());
    EXPECT_EQ(parsed[0]["types"], nlohmann::json::array({"string", "boolean", "integer", "float", "string",
                                                         "string", "array", "string"}));
}

TEST_F(ProtocolTest, EmitsMadeBeforeConnectArriveInOrder) {
    START_SERVER(server);
    Options o = FastOptions();
    auto c = Connect(server.Url(), o);
    Socket& computer = c->GetSocket("computer");
    // The connection has not been polled yet, so these emits have to be held back until their
    // namespace has joined.
    for (int i = 0; i < 5; ++i) c->Root().Emit("step", i);
    computer.Emit("solo", "x");
    EXPECT_FALSE(c->Root().IsConnected());
    // The request queues behind the five steps, so an answer that lists all of them in order shows
    // that none was overtaken.
    const std::string history = Request(*c, c->Root(), "history", nullptr);
    EXPECT_EQ(
        history,
        R"([[{"event":"step","json":"[0]"},{"event":"step","json":"[1]"},{"event":"step","json":"[2]"},)"
        R"({"event":"step","json":"[3]"},{"event":"step","json":"[4]"}]])");
    // The server keeps a history per namespace: the root's steps must not appear here, nor "solo"
    // in the root's list above.
    EXPECT_EQ(Request(*c, computer, "history", nullptr), R"([[{"event":"solo","json":"[\"x\"]"}]])");
}

TEST_F(ProtocolTest, RestartedServerBringsEveryNamespaceBack) {
    START_SERVER(server);
    auto c = Connect(server.Url(), FastOptions());
    Socket& computer = c->GetSocket("computer");
    Socket& game = c->GetSocket("/table-9");
    ASSERT_TRUE(PollUntil(
        *c, [&] { return computer.IsConnected() && game.IsConnected() && c->Root().IsConnected(); }));

    // The server stays down for 700 ms, long enough for at least one attempt to fail.
    ASSERT_TRUE(server.Command("restart 700"));
    // Requests made while the server is down wait for the new session.
    ASSERT_TRUE(PollUntil(*c, [&] { return !c->Root().IsConnected(); }));
    std::optional<std::string> queued;
    // Emitted while disconnected and on a namespace other than the root, so it has to wait until
    // table-9 itself has joined again.
    game.Emit("echo", {{"boardId", "b1"}}, [&](const std::string& a) { queued = a; });
    ASSERT_TRUE(PollUntil(
        *c, [&] { return Count("/ reconnect") == 1 && c->Root().IsConnected(); }, 15));
    ASSERT_TRUE(
        PollUntil(*c, [&] { return computer.IsConnected() && game.IsConnected() && queued.has_value(); }));
    EXPECT_EQ(*queued, R"([{"boardId":"b1"}])");

    // disconnect, then per attempt "reconnect_attempt" before "reconnecting" (and the failure),
    // then "reconnect" and "connect".
    std::vector<std::string> expected{"/ connect", "/ disconnect"};
    std::vector<std::string> expectedPackets{R"(["connect"])", R"(["disconnect","transport close"])"};
    // How many attempts fit into the outage depends on timing, so the expected lists are built
    // from the count seen; the order and the numbering are still checked strictly.
    const int attempts = static_cast<int>(Count("/ reconnect_attempt"));
    for (int n = 1; n <= attempts; ++n) {
        const std::string count = std::to_string(n);
        expected.insert(expected.end(), {"/ reconnect_attempt", "/ reconnecting"});
        expectedPackets.insert(expectedPackets.end(),
                               {"[\"reconnect_attempt\"," + count + "]", "[\"reconnecting\"," + count + "]"});
        if (n < attempts) {
            // The error texts may differ between runs, so they are copied from the recording and
            // just the event names are checked. For n = 1 expected has grown from 4 to 6 entries,
            // and the copies are packets 4 and 5.
            expected.insert(expected.end(), {"/ error", "/ connect_error"});
            expectedPackets.insert(expectedPackets.end(),
                                   {packets[expected.size() - 2], packets[expected.size() - 1]});
        }
    }
    // The last attempt is the one that succeeds, so it has no failure pair, and "reconnect"
    // carries its number.
    expected.insert(expected.end(), {"/ reconnect", "/ connect"});
    expectedPackets.insert(expectedPackets.end(),
                           {"[\"reconnect\"," + std::to_string(attempts) + "]", R"(["connect"])"});
    EXPECT_EQ(events, expected);
    EXPECT_EQ(packets, expectedPackets);
    EXPECT_GE(attempts, 2) << "the server was down for 700 ms, attempts are 100-200 ms apart";
    EXPECT_EQ(Request(*c, computer, "echo", 7), "[7]");
}

TEST_F(ProtocolTest, SilentServerIsNoticedByTheHeartbeat) {
    // With both values at 200 ms the client may wait 400 ms for a ping before it gives up the
    // session.
    START_SERVER(server, {"--proxy", "--ping-interval", "200", "--ping-timeout", "200"});
    auto c = Connect(server.Url(), FastOptions());
    ASSERT_TRUE(PollUntil(*c, [&] { return c->Root().IsConnected(); }));
    // Longer than those 400 ms, so still being connected afterwards shows that arriving pings
    // restart the wait.
    c->Poll(0.5);  // pings come and go
    ASSERT_TRUE(c->Root().IsConnected());

    ASSERT_TRUE(server.Command("freeze"));
    const auto frozenAt = std::chrono::steady_clock::now();
    // Our own traffic must not hide the silence.
    for (int i = 0; i < 20 && c->Root().IsConnected(); ++i) {
        // Sending goes on for up to 20 times 50 ms, well past the 400 ms, so a client that took
        // its own writes for a sign of life would still be connected after the loop.
        c->Root().Emit("noack", i);
        c->Poll(0.05);
    }
    ASSERT_TRUE(PollUntil(
        *c, [&] { return Count("/ disconnect") == 1; }, 5));
    const double silent = std::chrono::duration<double>(std::chrono::steady_clock::now() - frozenAt).count();
    // The newest entry in events has its packet at the same index, here the disconnect just waited
    // for.
    EXPECT_EQ(packets[events.size() - 1], R"(["disconnect","ping timeout"])");
    EXPECT_LT(silent, 2.0);
    EXPECT_EQ(LogsContaining("no ping"), 1u);

    ASSERT_TRUE(server.Command("thaw"));
    // Two, because the connect from the start of the test is still in the list.
    ASSERT_TRUE(PollUntil(
        *c, [&] { return Count("/ connect") == 2; }, 15));
    EXPECT_EQ(Request(*c, c->Root(), "echo", "back"), R"(["back"])");
}

TEST_F(ProtocolTest, RefusedNamespaceIsReported) {
    START_SERVER(server, {"--refuse", "/locked"});
    auto c = Connect(server.Url(), FastOptions());
    Socket& locked = c->GetSocket("locked");
    // Subscribed before the first poll, as the refusal may arrive right after the session opens.
    Record(locked);
    ASSERT_TRUE(PollUntil(*c, [&] { return Count("/locked connect_error") == 1; }));
    EXPECT_EQ(packets.back(), R"(["connect_error",{"message":"refused by test"}])");
    EXPECT_FALSE(locked.IsConnected());
    // Longer than the 200 ms maximum between reconnection attempts, so a retry would show as a
    // second connect_error.
    c->Poll(0.3);
    EXPECT_EQ(Count("/locked connect_error"), 1u);  // not retried behind our back
    // The refusal concerns one namespace; the session and the root go on.
    EXPECT_EQ(Request(*c, c->Root(), "echo", 1), "[1]");
}

TEST_F(ProtocolTest, ServerLeavingANamespace) {
    START_SERVER(server);
    auto c = Connect(server.Url(), FastOptions());
    Socket& computer = c->GetSocket("computer");
    Record(computer);
    // The acknowledgement still arrives although the server then takes the socket out of the
    // namespace.
    EXPECT_EQ(Request(*c, computer, "disconnectMe", 1), R"(["bye"])");
    ASSERT_TRUE(PollUntil(*c, [&] { return Count("/computer disconnect") == 1; }));
    EXPECT_EQ(packets.back(), R"(["disconnect","io server disconnect"])");
    EXPECT_TRUE(c->Root().IsConnected());
    // Called for its effect: on a namespace the server has left, GetSocket() joins again, and the
    // existing reference computer becomes connected.
    c->GetSocket("computer");  // asking again joins again
    ASSERT_TRUE(PollUntil(*c, [&] { return computer.IsConnected(); }));
}

TEST_F(ProtocolTest, MalformedFramesAreDroppedAndTheSessionSurvives) {
    START_SERVER(server);
    Options o = FastOptions();
    // Puts the limit between the two sizes used below: 100 * 1024 bytes is over it, 1000 bytes is
    // under.
    o.maxFrameBytes = 64 * 1024;
    auto c = Connect(server.Url(), o);
    Socket& root = c->Root();
    // Counts both "hello" and "big", so one counter shows whether anything from a bad frame
    // reached a handler.
    int hello = 0;
    root.On("hello", [&](const std::string&) { ++hello; });
    root.On("big", [&](const std::string&) { ++hello; });
    ASSERT_TRUE(PollUntil(*c, [&] { return root.IsConnected(); }));

    // Each entry fails at a different stage: no Engine.IO digit, an unknown type, broken JSON, a
    // namespace not joined, an id nobody waits for, a binary packet, text after the array.
    const std::vector<std::string> frames{"",
                                          "not engine.io",
                                          "9",
                                          "4",
                                          "4x",
                                          "42",
                                          R"(42{"a":1})",
                                          "42[]",
                                          "42[1]",
                                          R"(42["hello",)",
                                          R"(42/nowhere,["hello"])",
                                          R"(4377["x"])",
                                          R"(43["x"])",
                                          R"(451-["hello",{"_placeholder":true,"num":0}])",
                                          R"(42["hello"]x)"};
    // Drops the lines written while connecting, so the counts below cover the injected frames
    // alone.
    logs.clear();
    EXPECT_EQ(Request(*c, root, "inject", {{"frames", frames}, {"binary", {"abc"}}}), R"(["injected"])");
    EXPECT_EQ(Request(*c, root, "big", {{"bytes", 100 * 1024}}), R"(["sent"])");
    // 15 text frames, one binary frame and one oversized frame give 17 lines.
    EXPECT_EQ(LogsContaining("dropped"), frames.size() + 2)
        << "one line per bad frame, binary and oversized too";
    EXPECT_EQ(LogsContaining("binary frame"), 1u);
    EXPECT_EQ(LogsContaining("over the limit"), 1u);
    EXPECT_EQ(hello, 0);

    // The same handlers do run for valid frames, so the zero above came from dropping and not from
    // a missing subscription.
    EXPECT_EQ(Request(*c, root, "inject", {{"frames", {R"(42["hello",1])"}}}), R"(["injected"])");
    EXPECT_EQ(hello, 1);
    EXPECT_EQ(Request(*c, root, "big", {{"bytes", 1000}}), R"(["sent"])");
    EXPECT_EQ(hello, 2);
    // No disconnect and no second connect: the session at the end is the one from the start.
    EXPECT_EQ(events, (std::vector<std::string>{"/ connect"}));
}

TEST_F(ProtocolTest, TlsChecksCertificateAndHostName) {
    TestCertificates certs;
    ASSERT_TRUE(certs.error.empty()) << certs.error;
    struct Case {
        const char* name;
        std::string cert, key, trusted, host;
        bool accepted;
        const char* logPart;
    };
    const Case cases[] = {
        {"self-signed", certs.selfCert, certs.selfKey, "", "localhost", false, "self-signed certificate"},
        {"unknown issuer", certs.serverCert, certs.serverKey, "", "localhost", false, "local issuer"},
        {"trusted CA", certs.serverCert, certs.serverKey, certs.caCert, "localhost", true, ""},
        {"wrong host", certs.serverCert, certs.serverKey, certs.caCert, "127.0.0.1", false, "mismatch"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        events.clear();
        packets.clear();
        logs.clear();
        START_SERVER(server, {"--tls-cert", k.cert, "--tls-key", k.key});
        Options o = FastOptions();
        // Without reconnection a refused certificate gives exactly one pair of error events and
        // one log line, which the counts below rely on.
        o.reconnection = false;
        o.extraCaFile = k.trusted;
        auto c = Connect(server.Url("https", k.host), o);
        // Stops at the first event. A refusal must therefore deliver "error" and "connect_error"
        // within the same poll, or the comparison below would see half of it.
        ASSERT_TRUE(PollUntil(*c, [&] { return !events.empty(); }));
        if (k.accepted) {
            EXPECT_EQ(events, (std::vector<std::string>{"/ connect"}));
            EXPECT_EQ(Request(*c, c->Root(), "echo", "secure"), R"(["secure"])");
            // More than the 16384 bytes a TLS record can carry, so the message has to be put
            // together from several records.
            const std::string big(70000, 't');
            EXPECT_EQ(Request(*c, c->Root(), "echo", big), "[\"" + big + "\"]");
        } else {
            EXPECT_EQ(events, (std::vector<std::string>{"/ error", "/ connect_error"}));
            EXPECT_EQ(LogsContaining("not accepted"), 1u);
            EXPECT_EQ(LogsContaining(k.logPart), 1u);
            EXPECT_FALSE(c->IsOpen());
        }
    }
}

TEST_F(ProtocolTest, ClosingOrDestroyingAtAnyMomentIsClean) {
    START_SERVER(server, {"--proxy"});
    // The stages at which the connection is closed, in the order a session goes through them. One
    // server serves them all, so each round must leave it ready for the next.
    enum Moment { kResolving, kConnecting, kHandshakeHangs, kConnected, kReconnecting };
    for (Moment moment : {kResolving, kConnecting, kHandshakeHangs, kConnected, kReconnecting}) {
        SCOPED_TRACE(moment);
        events.clear();
        packets.clear();
        // Frozen before the client starts, so the opening handshake gets no reply and stays
        // unfinished.
        if (moment == kHandshakeHangs) {
            ASSERT_TRUE(server.Command("freeze"));
        }
        // A host name has to be looked up, while the numeric address used for the other moments
        // does not.
        const std::string url = moment == kResolving ? server.Url("http", "localhost") : server.Url();
        auto c = Connect(url, FastOptions());
        std::vector<std::string> acks;
        // The answer would take 300 ms, so in the connected case Close() comes while the request
        // is still waiting.
        c->Root().Emit("delayack", {{"ms", 300}}, [&](const AckReply& a) {
            acks.push_back(a.Answered() ? a.args : Describe(a.failure));
        });
        // A single poll starts the work without waiting for it; in the kResolving round the client
        // is closed before any poll.
        if (moment == kConnecting) c->Poll();
        if (moment == kHandshakeHangs) c->Poll(0.2);
        if (moment == kConnected || moment == kReconnecting) {
            ASSERT_TRUE(PollUntil(*c, [&] { return c->Root().IsConnected(); }));
        }
        if (moment == kReconnecting) {
            ASSERT_TRUE(server.Command("kick"));
            ASSERT_TRUE(PollUntil(*c, [&] { return Count("/ disconnect") == 1; }));
        }
        // Taken before Close(), which must add no events of its own, not even a disconnect.
        const std::size_t seen = events.size();
        // Kicked with the request on the wire, the loss answered it; otherwise Close() does.
        const std::vector<std::string> failed{moment == kReconnecting ? "connection lost"
                                                                      : "connection closed"};
        if (moment == kReconnecting) {
            EXPECT_EQ(acks, failed);
        }
        c->Close();
        EXPECT_EQ(acks, failed);
        // Outlasts both the 300 ms answer and the longest reconnection wait of 200 ms, so a late
        // answer or a revived session would be noticed.
        c->Poll(0.5);
        EXPECT_EQ(events.size(), seen);
        EXPECT_EQ(acks, failed);
        const auto start = std::chrono::steady_clock::now();
        c.reset();
        // Destruction must not wait for a lookup, connect or handshake that is still under way;
        // such a wait would exceed the second allowed here.
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
        // Undoes the freeze, or the following rounds could not connect.
        if (moment == kHandshakeHangs) {
            ASSERT_TRUE(server.Command("thaw"));
        }
    }
    // And destroyed without Close(), in the middle of a reconnection.
    events.clear();
    auto c = Connect(server.Url(), FastOptions());
    ASSERT_TRUE(PollUntil(*c, [&] { return c->Root().IsConnected(); }));
    // Kicked first and frozen afterwards: the client has to see the loss before its next attempt
    // can get stuck.
    ASSERT_TRUE(server.Command("kick"));
    ASSERT_TRUE(PollUntil(*c, [&] { return Count("/ disconnect") == 1; }));
    ASSERT_TRUE(server.Command("freeze"));  // the next attempt hangs in its handshake
    ASSERT_TRUE(PollUntil(*c, [&] { return Count("/ reconnecting") >= 1; }));
    c->Poll(0.05);
    // Runs while that attempt is open; the test passes if destruction neither crashes nor hangs.
    c.reset();
}

TEST_F(ProtocolTest, UnreachableServerKeepsRetryingWithinTheAttempts) {
    int port = 0;
    {
        // Started just to obtain a port number that nothing listens on once the block ends.
        START_SERVER(server);
        port = server.Port();
    }  // the port is free again: connections are refused
    Options o = FastOptions();
    o.reconnectionAttempts = 3;
    auto c = Connect("http://127.0.0.1:" + std::to_string(port) + "/socket.io/", o);
    ASSERT_TRUE(PollUntil(*c, [&] { return Count("/ reconnect_failed") == 1; }));
    EXPECT_EQ(Count("/ reconnect_attempt"), 3u);
    // The first connection fails too but is not counted as a reconnection attempt: 1 + 3 = 4
    // errors, and as many "refused" log lines.
    EXPECT_EQ(Count("/ connect_error"), 4u);
    EXPECT_EQ(LogsContaining("refused"), 4u);
}

}  // namespace
}  // namespace net
