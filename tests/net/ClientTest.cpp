// The client's session logic over a scripted transport and a manual clock.
#include "platform/net/Client.h"

#include <gtest/gtest.h>

#include <deque>

namespace net {
// GoogleTest finds this overload by argument-dependent lookup, so it sits in net itself and not in
// the unnamed namespace below. None has its own word because Describe() is used here for real
// failures only.
void PrintTo(AckFailure f, std::ostream* os) {
    *os << (f == AckFailure::None ? "none" : Describe(f));
}
namespace {

// One scripted WebSocket: what the client sent, and whether the client dropped it.
struct Link {
    // The callbacks the client passed to Connect(). The test plays the server by invoking them,
    // from actions queued on the factory.
    TransportEvents events;
    std::vector<std::string> sent;
    // Set by the handle's destructor. ScriptedFactory::Poll() reads it to discard frames meant for
    // a socket the client has let go.
    bool destroyed = false;
    // Stays false when the client merely destroys the handle, so tests can tell an orderly Close()
    // from a plain drop.
    bool closedGracefully = false;
};

// The client owns this handle while the test holds the same Link through links. What was sent and
// how the socket ended can therefore still be read after the client has destroyed its transport.
class ScriptedHandle final : public Transport {
public:
    explicit ScriptedHandle(std::shared_ptr<Link> link) : link_(std::move(link)) {}
    ~ScriptedHandle() override { link_->destroyed = true; }
    void Send(std::string text) override { link_->sent.push_back(std::move(text)); }
    void Close() override { link_->closedGracefully = true; }

private:
    std::shared_ptr<Link> link_;
};

// Server frames are queued and delivered on the next Poll(), as a real transport would.
class ScriptedFactory final : public TransportFactory {
public:
    // Connecting only records the link; it stays in the opening state until the test queues onOpen
    // or onClosed for it. One entry is added per attempt, so links.size() counts the connections
    // the client has tried.
    std::unique_ptr<Transport> Connect(const Url&, TransportEvents events) override {
        auto link = std::make_shared<Link>();
        link->events = std::move(events);
        links.push_back(link);
        return std::make_unique<ScriptedHandle>(link);
    }
    void Poll(double maxWaitSeconds) override {
        lastWait = maxWaitSeconds;
        // The queue is emptied before any action runs, so something queued by a callback waits for
        // the next Poll() and cannot disturb this loop. The clear() is there because a moved-from
        // deque has no guaranteed content.
        auto pending = std::move(queue_);
        queue_.clear();
        // The destroyed check is made just before each action, not once for the batch: if the
        // first frame makes the client drop the link, the remaining frames for it are skipped. The
        // shared_ptr in the pair keeps the Link alive meanwhile.
        for (auto& [link, action] : pending)
            if (!link->destroyed) action(*link);
    }

    // Needs at least one earlier Connect(), as back() on an empty vector is undefined.
    Link& Last() { return *links.back(); }
    // The action is bound to the newest link at the time of queuing, not of delivery. A frame
    // queued before a reconnection still belongs to the old socket and is dropped with it.
    void Queue(std::function<void(Link&)> action) { queue_.emplace_back(links.back(), std::move(action)); }
    void Text(const std::string& text) {
        Queue([text](Link& l) { l.events.onText(text); });
    }
    // Queues two steps that arrive in the same Poll(): the socket opens, then the Engine.IO open
    // packet (type 0) announces the heartbeat. The defaults let 45 s pass without a ping before
    // the connection counts as lost.
    void Handshake(int intervalMs = 25000, int timeoutMs = 20000) {
        Queue([](Link& l) { l.events.onOpen(); });
        Text("0{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":" + std::to_string(intervalMs) +
             ",\"pingTimeout\":" + std::to_string(timeoutMs) + ",\"maxPayload\":1000000}");
    }
    // The true flag marks a failure, and the client passes the reason on as the message of error
    // and connect_error. ServerClose() passes false, and an established session then reports
    // "transport close" instead of the text given there.
    void Fail(const std::string& why) {
        Queue([why](Link& l) { l.events.onClosed(true, why); });
    }
    void ServerClose() {
        Queue([](Link& l) { l.events.onClosed(false, "connection closed by the server"); });
    }

    std::vector<std::shared_ptr<Link>> links;
    double lastWait = -1;

private:
    std::deque<std::pair<std::shared_ptr<Link>, std::function<void(Link&)>>> queue_;
};

// Record() subscribes to exactly these names. Tests that compare the whole events vector depend on
// the list, so a name added here can add entries to their expected sequences.
const char* const kSessionEvents[] = {"connect",   "disconnect",        "connect_error",
                                      "error",     "reconnect_attempt", "reconnecting",
                                      "reconnect", "reconnect_failed"};

class ClientTest : public ::testing::Test {
protected:
    Options BaseOptions() {
        Options o;
        o.now = [this] { return now; };
        // With a draw of 0.5, floor(0.5 * 10) = 5 is odd, so the deviation is added. The third
        // delay, 4000 + 1000, meets the 5000 maximum exactly and is therefore not replaced by a
        // spread-out capped value.
        o.random = [] { return 0.5; };  // +25 %: 1250, 2500, 5000 ms
        o.log = [this](const std::string& line) { logs.push_back(line); };
        o.reconnectionDelayMs = 1000;
        o.reconnectionDelayMaxMs = 5000;
        o.timeoutMs = 5000;
        return o;
    }
    // The client takes ownership of the factory; the raw pointer is taken before the move so the
    // test can go on scripting it. It is valid only as long as this client, so nothing may use
    // factory after client.reset(). The constructor already starts connecting, which is why
    // Handshake() may follow at once.
    void Make(Options options, const std::string& url = "http://127.0.0.1:3000/socket.io/") {
        auto f = std::make_unique<ScriptedFactory>();
        factory = f.get();
        client = std::make_unique<Client>(url, std::move(options), std::move(f));
    }
    // Each entry is the namespace, a space and the packet's array text, such as / ["connect"]. The
    // handler keeps a reference to the socket, which has to stay valid as long as its handlers can
    // run.
    void Record(Socket& s) {
        for (const char* name : kSessionEvents)
            s.On(name,
                 [this, &s](const std::string& packet) { events.push_back(s.Namespace() + " " + packet); });
    }
    void Handshake(int intervalMs = 25000, int timeoutMs = 20000) {
        factory->Handshake(intervalMs, timeoutMs);
        client->Poll();
    }
    // Queues one frame and polls at once, so its effects are visible when the call returns. Frames
    // that should still be in flight are queued with factory->Text() instead.
    void Server(const std::string& frame) {
        factory->Text(frame);
        client->Poll();
    }
    // The clock moves before the poll, so timers that fall due within the step fire in this call.
    // Tests that need time to pass unnoticed assign now directly.
    void Advance(double seconds) {
        now += seconds;
        client->Poll();
    }
    // Open, handshake and root namespace joined.
    void Connect(Options options) {
        Make(std::move(options));
        Record(client->Root());
        Handshake();
        Server("40{\"sid\":\"r\"}");
        // ASSERT_TRUE leaves the function with a plain return, so this helper has to return void.
        ASSERT_TRUE(client->Root().IsConnected());
    }
    // An acknowledgement that notes "tag answer" or "tag (failure)" in `acks`.
    AckCallback Keep(std::string tag) {
        return [this, tag](const AckReply& r) {
            acks.push_back(tag + " " +
                           (r.Answered() ? r.args : "(" + std::string(Describe(r.failure)) + ")"));
        };
    }
    std::size_t LogsContaining(const std::string& part) const {
        std::size_t n = 0;
        // Adds one per matching line, however often the text occurs in it.
        for (const auto& l : logs) n += l.find(part) != std::string::npos;
        return n;
    }

    // Manual clock in seconds, read by the client through Options::now. Time stands still unless a
    // test moves it, so steps between two changes happen at the same instant.
    double now = 1000;
    std::vector<std::string> logs;
    std::vector<std::string> events;
    std::vector<std::string> acks;
    ScriptedFactory* factory = nullptr;
    // Declared last so that it is destroyed first: the client's destructor can still run
    // acknowledgement and log callbacks, which write to the vectors above and read the clock.
    std::unique_ptr<Client> client;
};

TEST_F(ClientTest, NamespacesShareOneConnectionAndStayJoined) {
    Make(BaseOptions());
    Record(client->Root());
    client->Poll();
    ASSERT_EQ(factory->links.size(), 1u);
    Handshake();
    EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40"}));

    Socket& computer = client->GetSocket("computer");
    // A name without its leading slash means the same namespace. The second request returns the
    // same Socket and sends no second join, as the list of sent frames below shows with a single
    // 40/computer.
    EXPECT_EQ(&computer, &client->GetSocket("/computer"));
    EXPECT_EQ(computer.Namespace(), "/computer");
    Socket& game1 = client->GetSocket("/game1");
    Socket& game2 = client->GetSocket("/game2");  // pointing the game socket elsewhere
    // Once the handshake is done a new namespace is joined inside GetSocket(), without waiting for
    // a Poll().
    EXPECT_EQ(factory->Last().sent,
              (std::vector<std::string>{"40", "40/computer,", "40/game1,", "40/game2,"}));

    Server("40{\"sid\":\"r\"}");
    Server("40/computer,{\"sid\":\"c\"}");
    Server("40/game1,{\"sid\":\"g1\"}");
    Server("40/game2,{\"sid\":\"g2\"}");
    EXPECT_TRUE(client->Root().IsConnected());
    EXPECT_TRUE(computer.IsConnected());
    EXPECT_TRUE(game1.IsConnected());
    EXPECT_TRUE(game2.IsConnected());
    // All four namespaces have connected, but only the root socket was passed to Record(), so one
    // entry is expected.
    EXPECT_EQ(events, (std::vector<std::string>{"/ [\"connect\"]"}));
    EXPECT_EQ(factory->links.size(), 1u);

    // Broadcasts reach the socket of their namespace only, as the array text.
    std::vector<std::string> got;
    client->Root().On("tick", [&](const std::string& p) { got.push_back("/ " + p); });
    game1.On("tick", [&](const std::string& p) { got.push_back("game1 " + p); });
    game1.On("tick", [&](const std::string& p) { got.push_back("game1b " + p); });
    Server(R"(42/game1,["tick",{"b":2,"a":1}])");
    Server(R"(42["tick",3])");
    // Both game1 handlers run, in the order they were registered. The object keeps "b" before "a",
    // so handlers see the keys in the order the server sent them and not sorted.
    EXPECT_EQ(got, (std::vector<std::string>{R"(game1 ["tick",{"b":2,"a":1}])",
                                             R"(game1b ["tick",{"b":2,"a":1}])", R"(/ ["tick",3])"}));
}

TEST_F(ClientTest, OffRemovesOneHandlerOrAll) {
    Connect(BaseOptions());
    int a = 0, b = 0;
    const HandlerId first = client->Root().On("e", [&](const std::string&) { ++a; });
    client->Root().On("e", [&](const std::string&) { ++b; });
    // Off() with an id removes that one handler and leaves the second in place, so the first
    // broadcast raises b only. Off() with just the name removes what is left, and b stays at 1
    // after the second broadcast.
    client->Root().Off("e", first);
    Server(R"(42["e"])");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    client->Root().Off("e");
    Server(R"(42["e"])");
    EXPECT_EQ(b, 1);
}

TEST_F(ClientTest, EmitsBeforeConnectGoOutInOrderBeforeConnectRuns) {
    Make(BaseOptions());
    Socket& root = client->Root();
    std::vector<std::string> acked;
    root.Emit("a", {{"k", 1}});
    root.Emit("b", 2, [&](const std::string& args) { acked.push_back(args); });
    Socket& computer = client->GetSocket("computer");
    computer.Emit("c", "x");
    std::vector<std::string> sentWhenConnectRan;
    root.On("connect", [&](const std::string&) { sentWhenConnectRan = factory->Last().sent; });

    Handshake();
    // The handshake alone releases no events: a packet waits until the server has confirmed its
    // own namespace. The root's confirmation below therefore flushes a and b, while c stays behind
    // until /computer is confirmed.
    EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40", "40/computer,"}));
    Server("40{\"sid\":\"r\"}");
    // Only packets with a callback take an id. The first has none and goes out as 42[...], the
    // second gets id 0 and becomes 420[...].
    const std::vector<std::string> expected{"40", "40/computer,", R"(42["a",{"k":1}])", R"(420["b",2])"};
    EXPECT_EQ(factory->Last().sent, expected);
    // The waiting packets are written before the connect handlers run, so anything a handler emits
    // comes after them.
    EXPECT_EQ(sentWhenConnectRan, expected);

    root.Emit("d", nullptr);  // connected now: straight out
    EXPECT_EQ(factory->Last().sent.back(), R"(42["d",null])");
    Server("40/computer,{\"sid\":\"c\"}");
    EXPECT_EQ(factory->Last().sent.back(), R"(42/computer,["c","x"])");
    Server(R"(430["done"])");
    EXPECT_EQ(acked, (std::vector<std::string>{R"(["done"])"}));
}

TEST_F(ClientTest, AckIdsAreCountedPerSocket) {
    Connect(BaseOptions());
    Socket& computer = client->GetSocket("computer");
    Server("40/computer,{\"sid\":\"c\"}");
    std::vector<std::string> got;
    auto keep = [&](const char* tag) {
        return [&got, tag](const std::string& a) { got.push_back(tag + a); };
    };
    client->Root().Emit("r", 1, keep("r0 "));
    client->Root().Emit("r", 2, keep("r1 "));
    computer.Emit("c", 3, keep("c0 "));
    const auto& sent = factory->Last().sent;
    // The frames read as type 42, then the namespace with its comma unless it is the root, then
    // the id. Root uses 0 and 1 while computer starts at 0 again, so an answer is matched by
    // namespace and id together.
    EXPECT_EQ(std::vector<std::string>(sent.end() - 3, sent.end()),
              (std::vector<std::string>{R"(420["r",1])", R"(421["r",2])", R"(42/computer,0["c",3])"}));

    // The answers come back in a different order from the requests. Each is matched by its id, so
    // r1 is noted before r0.
    Server(R"(431[{"status":"success"}])");
    Server("43/computer,0[null]");
    Server("430[]");
    EXPECT_EQ(got, (std::vector<std::string>{R"(r1 [{"status":"success"}])", "c0 [null]", "r0 []"}));

    // An answer uses up its id, so a repeated answer for id 1 reaches no callback and is only
    // logged.
    Server(R"(431["again"])");  // already answered
    EXPECT_EQ(got.size(), 3u);
    EXPECT_EQ(LogsContaining("unknown id"), 1u);
}

TEST_F(ClientTest, DisconnectFailsAcksOfSentPacketsAndKeepsBufferedOnes) {
    Connect(BaseOptions());
    Socket& root = client->Root();
    std::vector<std::string> got;
    // The callback reads events.back() to pin the order: the disconnect handlers run first, then
    // the lost acknowledgements fail.
    root.Emit("sent", 1, [&](const AckReply& a) {
        got.push_back("sent " + (a.Answered() ? a.args : Describe(a.failure)) + " after " + events.back());
    });
    factory->ServerClose();
    client->Poll();
    EXPECT_EQ(events.back(), R"(/ ["disconnect","transport close"])");
    EXPECT_FALSE(root.IsConnected());
    EXPECT_EQ(got,
              (std::vector<std::string>{R"(sent connection lost after / ["disconnect","transport close"])"}));
    // Emitted while disconnected, so it waits and its acknowledgement stays pending. The root
    // socket's counter is not reset by the loss, which makes this id 1 and the later frame 421.
    root.Emit("later", 2, [&](const std::string& a) { got.push_back("later " + a); });

    Advance(1.25);
    ASSERT_EQ(factory->links.size(), 2u);
    Handshake();
    Server("40{\"sid\":\"r2\"}");
    EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40", R"(421["later",2])"}));
    // Id 0 belonged to the lost session. Because numbering carries on, this stale answer cannot be
    // taken for the answer to "later", which has id 1.
    Server(R"(430["stale"])");
    Server(R"(431["fresh"])");
    EXPECT_EQ(got,
              (std::vector<std::string>{R"(sent connection lost after / ["disconnect","transport close"])",
                                        R"(later ["fresh"])"}));
    EXPECT_EQ(LogsContaining("unknown id"), 1u);
}

TEST_F(ClientTest, HeartbeatAnswersPingsAndOnlyPingsKeepItAlive) {
    Make(BaseOptions());
    Record(client->Root());
    // The connection is lost when interval plus time-out pass without a ping, here 1.0 + 0.5 = 1.5
    // s after the last one. Checks at 1.49 s and 1.51 s bracket that limit. If the traffic at 1.4
    // s counted as a sign of life, the limit would move to 2.9 s and the second check would fail.
    Handshake(1000, 500);
    Server("40{\"sid\":\"r\"}");
    Server("2");
    EXPECT_EQ(factory->Last().sent.back(), "3");
    const double lastPing = now;

    now = lastPing + 1.4;
    client->Root().Emit("busy", 1);  // our own traffic says nothing about the server
    EXPECT_EQ(factory->Last().sent.back(), R"(42["busy",1])");
    Server(R"(42["news",1])");  // nor does a broadcast
    now = lastPing + 1.49;
    client->Poll();
    EXPECT_TRUE(client->Root().IsConnected());
    now = lastPing + 1.51;
    client->Poll();
    EXPECT_FALSE(client->Root().IsConnected());
    EXPECT_EQ(events.back(), R"(/ ["disconnect","ping timeout"])");
    EXPECT_TRUE(factory->links[0]->destroyed);
    EXPECT_EQ(LogsContaining("no ping"), 1u);
}

// The announced heartbeat is held to [0.1 s, 30 s] each, so a server that announces an endless
// one and falls silent is noticed within a minute, and one that announces none does not make the
// connection drop at once.
TEST_F(ClientTest, AnnouncedHeartbeatIsHeldToSaneBounds) {
    struct Case {
        int intervalMs, timeoutMs;
        double stillUpAt, lostBy;  // seconds of silence after the handshake
        bool clamped;
    };
    // Interval and time-out are clamped separately and then added: 30 + 30 = 60 s, 30 + 20 = 50 s,
    // 0.1 + 0.1 = 0.2 s. The last case lies within the bounds, keeps its 45 s and must log nothing
    // about the heartbeat.
    const Case cases[] = {
        {2000000000, 2000000000, 59.9, 60.01, true},
        {1000000000, 20000, 49.9, 50.01, true},
        {0, 0, 0.19, 0.21, true},
        {25000, 20000, 44.9, 45.01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.intervalMs) + "/" + std::to_string(c.timeoutMs));
        logs.clear();
        Make(BaseOptions());
        Handshake(c.intervalMs, c.timeoutMs);
        Server("40{\"sid\":\"r\"}");
        // The clock runs on from case to case, so the limits are measured from here. Nothing has
        // moved it since the handshake, which makes this the start of the silence too.
        const double start = now;
        EXPECT_EQ(LogsContaining("heartbeat"), c.clamped ? 1u : 0u);
        now = start + c.stillUpAt;
        client->Poll();
        EXPECT_TRUE(client->Root().IsConnected());
        now = start + c.lostBy;
        client->Poll();
        EXPECT_FALSE(client->Root().IsConnected());
        EXPECT_EQ(LogsContaining("no ping"), 1u);
    }
}

TEST_F(ClientTest, SuspendedProcessNoticesTheMissedHeartbeatFirst) {
    Make(BaseOptions());
    Record(client->Root());
    Handshake(1000, 500);
    Server("40{\"sid\":\"r\"}");
    factory->Text("2");  // a ping that sat in the socket while the process slept
    // The clock jumps without a poll, far beyond the 1.5 s heartbeat limit, while a ping is still
    // queued. Emit() has to notice the missed heartbeat by itself and hold the packet back.
    now += 60;
    std::vector<std::string> got;
    client->Root().Emit("afterWake", 1, [&](const std::string& a) { got.push_back(a); });
    EXPECT_EQ(factory->links[0]->sent.back(), "40");  // not written to the dead session
    // Poll() checks the heartbeat before it takes frames from the transport. In the other order
    // the old ping would renew the dead session and be answered with a 3.
    client->Poll();
    EXPECT_EQ(events.back(), R"(/ ["disconnect","ping timeout"])");
    EXPECT_EQ(factory->links[0]->sent.back(), "40");  // the stale ping got no pong

    Advance(1.25);
    Handshake();
    Server("40{\"sid\":\"r2\"}");
    EXPECT_EQ(factory->Last().sent.back(), R"(420["afterWake",1])");
    Server(R"(430["ok"])");
    EXPECT_EQ(got, (std::vector<std::string>{R"(["ok"])"}));
}

TEST_F(ClientTest, ReconnectionFollowsTheBackoffAndReportsEachAttemptInOrder) {
    Options o = BaseOptions();
    // More than the three attempts used here, so the limit plays no part in this test.
    o.reconnectionAttempts = 5;
    Connect(o);
    client->GetSocket("game");
    Server("40/game,{\"sid\":\"g\"}");
    factory->ServerClose();
    client->Poll();

    const double delays[] = {1.25, 2.5, 5.0};
    const double justBefore = 1.0 / 128;  // exact in binary, so the sums below are too
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each delay is approached in two steps: just short of it no new link may exist, and
        // exactly at it there must be one. In the first round that means 1 link, then 2. A
        // rounding error in the clock could make the second step miss the deadline.
        Advance(delays[attempt] - justBefore);
        ASSERT_EQ(factory->links.size(), static_cast<std::size_t>(attempt + 1))
            << "attempt " << attempt << " early";
        Advance(justBefore);
        ASSERT_EQ(factory->links.size(), static_cast<std::size_t>(attempt + 2));
        // The first two attempts are refused at the moment they start, so the next delay counts
        // from the same clock value. The third is left open for the handshake below.
        if (attempt < 2) {
            factory->Fail("connection refused");
            client->Poll();
        }
    }
    Handshake();
    // The client joins the root and game again by itself; nothing asked for them after the loss.
    EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40", "40/game,"}));
    Server("40{\"sid\":\"r2\"}");
    Server("40/game,{\"sid\":\"g2\"}");
    EXPECT_TRUE(client->GetSocket("game").IsConnected());

    const std::string refused = R"({"message":"connection refused"})";
    // The order is part of the contract: reconnect_attempt before reconnecting, error before
    // connect_error, and reconnect before the new connect. The game socket is not recorded, so
    // these are root events only.
    EXPECT_EQ(events, (std::vector<std::string>{
                          R"(/ ["connect"])",
                          R"(/ ["disconnect","transport close"])",
                          R"(/ ["reconnect_attempt",1])",
                          R"(/ ["reconnecting",1])",
                          "/ [\"error\"," + refused + "]",
                          "/ [\"connect_error\"," + refused + "]",
                          R"(/ ["reconnect_attempt",2])",
                          R"(/ ["reconnecting",2])",
                          "/ [\"error\"," + refused + "]",
                          "/ [\"connect_error\"," + refused + "]",
                          R"(/ ["reconnect_attempt",3])",
                          R"(/ ["reconnecting",3])",
                          R"(/ ["reconnect",3])",
                          R"(/ ["connect"])",
                      }));

    // The next loss starts the back-off over at the first delay.
    factory->ServerClose();
    client->Poll();
    Advance(1.25);
    // One first link, three attempts and this one make five. Had the back-off gone on from the
    // earlier attempts, 1.25 s would be too short for a new link.
    EXPECT_EQ(factory->links.size(), 5u);
}

TEST_F(ClientTest, ReconnectFailedAfterTheLastAttempt) {
    Options o = BaseOptions();
    o.reconnectionAttempts = 2;
    Make(o);
    Record(client->Root());
    factory->Fail("connection refused");  // the first connection fails too
    client->Poll();
    for (int i = 0; i < 2; ++i) {
        // Longer than the 5 s maximum delay, so the next attempt is certain to start. It is
        // refused without moving the clock, so the connect time-out cannot interfere.
        Advance(10);
        factory->Fail("connection refused");
        client->Poll();
    }
    Advance(100);
    Advance(100);
    // The first connection does not count as a reconnection: 1 + 2 attempts give three links, and
    // a further 200 s add none.
    EXPECT_EQ(factory->links.size(), 3u);
    EXPECT_EQ(std::count(events.begin(), events.end(), R"(/ ["reconnect_failed"])"), 1);
    EXPECT_EQ(events.back(), R"(/ ["reconnect_failed"])");

    client->Open();  // a later Open() starts again
    EXPECT_EQ(factory->links.size(), 4u);
}

TEST_F(ClientTest, ConnectTimeoutFailsTheAttempt) {
    Make(BaseOptions());
    Record(client->Root());
    // The link is never opened or closed by the script, so only the 5 s connect time-out can end
    // it: nothing at 4.9 s, failure by 5.1 s.
    Advance(4.9);
    EXPECT_TRUE(events.empty());
    Advance(0.2);
    EXPECT_EQ(events, (std::vector<std::string>{R"(/ ["error",{"message":"timeout"}])",
                                                R"(/ ["connect_error",{"message":"timeout"}])"}));
    EXPECT_TRUE(factory->links[0]->destroyed);
    Advance(1.25);
    EXPECT_EQ(factory->links.size(), 2u);
}

TEST_F(ClientTest, MalformedFramesAreLoggedOnceAndDropped) {
    Connect(BaseOptions());
    Socket& computer = client->GetSocket("computer");
    Server("40/computer,{\"sid\":\"c\"}");
    int evt = 0;
    client->Root().On("evt", [&](const std::string&) { ++evt; });
    computer.On("a", [&](const std::string&) { ++evt; });
    std::string acked;
    // Left unanswered on purpose. Its id 0 must survive the bad frames below, and the valid 430 at
    // the end shows that it did.
    client->Root().Emit("q", 1, [&](const std::string& a) { acked = a; });

    // Besides broken syntax, the list has well-formed frames that do not fit the session: ids
    // nobody is waiting for, a namespace never asked for, a binary event, a second open packet, a
    // second join confirmation, and a refusal for a joined namespace. Events named connect or
    // disconnect are dropped too, so a server cannot imitate the client's own session events.
    const char* const frames[] = {"",
                                  "hello",
                                  "9",
                                  "4",
                                  "4x",
                                  "47",
                                  "42",
                                  R"(42{"a":1})",
                                  "42[]",
                                  "42[1]",
                                  R"(42["evt")",
                                  R"(42/computer["a"])",
                                  R"(42/nowhere,["a"])",
                                  R"(43["a"])",
                                  R"(4399["a"])",
                                  R"(4312345678901234567["a"])",
                                  R"(451-["evt",{"_placeholder":true,"num":0}])",
                                  "40",
                                  R"(0{"sid":"x","pingInterval":1,"pingTimeout":1})",
                                  R"(42["connect"])",
                                  R"(42["disconnect","x"])",
                                  R"(44{"message":"x"})",
                                  R"(41{"a":1})",
                                  R"(43/computer,5["x"])",
                                  R"(42["evt"]garbage)"};
    for (const char* frame : frames) {
        SCOPED_TRACE(frame);
        // Cleared for each frame so that the count below means exactly one line per frame, neither
        // silence nor repeated reports.
        logs.clear();
        Server(frame);
        EXPECT_EQ(logs.size(), 1u);
        if (!logs.empty()) {
            EXPECT_NE(logs[0].find("dropped"), std::string::npos) << logs[0];
        }
    }
    EXPECT_EQ(evt, 0);
    EXPECT_TRUE(acked.empty());
    EXPECT_EQ(events, (std::vector<std::string>{R"(/ ["connect"])"}));

    Server(R"(42["evt",1])");
    Server(R"(42/computer,["a"])");
    Server(R"(430[true])");
    EXPECT_EQ(evt, 2);
    EXPECT_EQ(acked, "[true]");
    EXPECT_TRUE(client->Root().IsConnected());
    EXPECT_TRUE(computer.IsConnected());
}

TEST_F(ClientTest, RefusedNamespaceIsReportedAndNotRetriedSilently) {
    Connect(BaseOptions());
    Socket& locked = client->GetSocket("locked");
    Record(locked);
    Server(R"(44/locked,{"message":"nope"})");
    EXPECT_EQ(events.back(), R"(/locked ["connect_error",{"message":"nope"}])");
    EXPECT_FALSE(locked.IsConnected());
    // A refused socket still accepts packets and keeps them, but emitting does not ask for the
    // namespace again: the last frame is still the earlier join.
    locked.Emit("waiting", 1);
    EXPECT_EQ(factory->Last().sent.back(), "40/locked,");

    factory->ServerClose();
    client->Poll();
    Advance(1.25);
    Handshake();
    // The reconnection leaves out the refused namespace, unlike those that were joined or still
    // waiting for an answer.
    EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40"}));

    client->GetSocket("locked");  // asking again is an explicit retry
    EXPECT_EQ(factory->Last().sent.back(), "40/locked,");
    Server("40/locked,{\"sid\":\"l\"}");
    // The packet emitted after the refusal has outlived a whole reconnection and leaves once the
    // explicit retry is confirmed.
    EXPECT_EQ(factory->Last().sent.back(), R"(42/locked,["waiting",1])");
}

TEST_F(ClientTest, ServerLeavingANamespaceDisconnectsOnlyThatSocket) {
    Connect(BaseOptions());
    Socket& computer = client->GetSocket("computer");
    Record(computer);
    Server("40/computer,{\"sid\":\"c\"}");
    computer.Emit("c", 1, Keep("computer"));
    client->Root().Emit("r", 2, Keep("root"));
    // Both requests have id 0, each in its own socket. Leaving /computer fails only that one, and
    // the root's request is still answered by 430 below.
    Server("41/computer,");
    EXPECT_EQ(events.back(), R"(/computer ["disconnect","io server disconnect"])");
    EXPECT_FALSE(computer.IsConnected());
    EXPECT_TRUE(client->Root().IsConnected());
    EXPECT_EQ(acks, (std::vector<std::string>{"computer (connection lost)"}));
    Server(R"(430["ok"])");
    EXPECT_EQ(acks.back(), R"(root ["ok"])");
}

TEST_F(ClientTest, EngineCloseFromTheServerReconnects) {
    Connect(BaseOptions());
    // An Engine.IO close packet is handled like a lost transport, with the same reason and a
    // normal reconnection. A 41 packet, in contrast, ends one namespace only.
    Server("1");
    EXPECT_EQ(events.back(), R"(/ ["disconnect","transport close"])");
    Advance(1.25);
    EXPECT_EQ(factory->links.size(), 2u);
}

// Close() at each moment: the pending acknowledgement fails with Closed inside Close(); nothing
// runs afterwards, no new connection, nothing leaks.
TEST_F(ClientTest, CloseIsSilentAtAnyMoment) {
    // The order matters, as the steps below compare with >=: each later moment includes the setup
    // of those before it, and everything from kWaitingToReconnect on has lost its session.
    enum Moment {
        kOpening,
        kHandshaking,
        kOpen,
        kWaitingToReconnect,
        kInsideDisconnectHandler,
        kInsideAttemptHandler
    };
    for (Moment moment : {kOpening, kHandshaking, kOpen, kWaitingToReconnect, kInsideDisconnectHandler,
                          kInsideAttemptHandler}) {
        SCOPED_TRACE(moment);
        events.clear();
        Make(BaseOptions());
        Record(client->Root());
        // Registered after Record(), so the event is noted before the handler closes the client.
        // Close() then runs in the middle of handling the loss, yet the request that was on the
        // wire is still answered with ConnectionLost and not Closed. The Close() further down is
        // then a repeated call and must change nothing.
        if (moment == kInsideDisconnectHandler)
            client->Root().On("disconnect", [this](const std::string&) { client->Close(); });
        if (moment == kInsideAttemptHandler)
            client->Root().On("reconnect_attempt", [this](const std::string&) { client->Close(); });
        std::vector<AckFailure> acks;
        client->Root().Emit("q", 1, [&](const AckReply& a) { acks.push_back(a.failure); });
        if (moment != kOpening) Handshake();
        if (moment >= kOpen) Server("40{\"sid\":\"r\"}");
        if (moment >= kWaitingToReconnect) {
            factory->ServerClose();
            client->Poll();
        }
        if (moment == kInsideAttemptHandler) Advance(1.25);
        const std::size_t links = factory->links.size();
        const std::size_t seen = events.size();
        // These frames are in flight when Close() is called. The first would answer the request
        // and the second names a session event; neither may reach a callback afterwards.
        factory->Text(R"(430["late"])");
        factory->Text(R"(42["connect"])");
        client->Close();
        // Once the request was on the wire of a lost session, the loss has already answered it.
        EXPECT_EQ(acks, (std::vector<AckFailure>{moment >= kWaitingToReconnect ? AckFailure::ConnectionLost
                                                                               : AckFailure::Closed}));
        EXPECT_TRUE(factory->Last().destroyed);
        // An orderly close is expected only where the handshake is done and the link still up. A
        // socket that is still opening is just destroyed, and in the later moments the server has
        // already ended it.
        EXPECT_EQ(factory->Last().closedGracefully, moment == kHandshaking || moment == kOpen);
        Advance(100);
        Advance(100);
        EXPECT_EQ(factory->links.size(), links);
        EXPECT_EQ(events.size(), seen);
        EXPECT_EQ(acks.size(), 1u);
        // The acknowledgement callback refers to this round's local acks, so the client has to go
        // before that vector does.
        client.reset();
    }
}

TEST_F(ClientTest, OpenAfterCloseJoinsTheSameNamespacesAgain) {
    Connect(BaseOptions());
    client->GetSocket("game");
    client->Close();
    client->Open();
    ASSERT_EQ(factory->links.size(), 2u);
    Handshake();
    // Close() ends the connection but keeps the set of namespaces. Game is joined again although
    // its first join was never confirmed.
    EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40", "40/game,"}));
}

TEST_F(ClientTest, BadAddressFailsLikeAnyOtherAttempt) {
    Make(BaseOptions(), "ftp://nowhere/");
    Record(client->Root());
    EXPECT_EQ(LogsContaining("bad address"), 1u);
    // The bad address is logged before any poll, but the failure event waits for Poll(), so
    // handlers registered after construction still hear it. No transport is ever asked for.
    client->Poll();
    EXPECT_EQ(events.back(), R"(/ ["connect_error",{"message":"bad address"}])");
    EXPECT_TRUE(factory->links.empty());
}

// Close() and the destructor answer every pending acknowledgement, sent or waiting, with Closed,
// once, before they return; waiting packets never leave afterwards.
TEST_F(ClientTest, EndingTheSessionFailsEveryPendingAckOnce) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "close");
        acks.clear();
        Connect(BaseOptions());
        Socket& game = client->GetSocket("game");  // asked for, not joined yet
        client->Root().Emit("onWire", 1, Keep("onWire"));
        game.Emit("waiting", 2, Keep("waiting"));
        game.Emit("noAck", 3);
        // Queued but not polled: an answer that has not been delivered when the session ends must
        // not replace the Closed failure.
        factory->Text(R"(430["late"])");
        if (destroy) {
            client.reset();
        } else {
            client->Close();
        }
        EXPECT_EQ(acks,
                  (std::vector<std::string>{"onWire (connection closed)", "waiting (connection closed)"}));
        // The client is gone in this round and the factory with it, so the steps below apply to
        // Close() only.
        if (destroy) continue;
        // The two packets of the game socket, counted whether or not they carry an
        // acknowledgement. Both are discarded, so the next session sends only its joins.
        EXPECT_EQ(LogsContaining("2 packets unsent"), 1u);

        client->Open();
        Handshake();
        Server("40{\"sid\":\"r2\"}");
        Server("40/game,{\"sid\":\"g\"}");
        EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40", "40/game,"}));
        Server(R"(430["late"])");
        EXPECT_EQ(acks.size(), 2u);
    }
}

// Close() names every request still waiting for its answer, how long ago it was asked and
// whether it left; answered requests and ones without an acknowledgement are not counted.
TEST_F(ClientTest, ClosingNamesTheRequestsLeftUnanswered) {
    Connect(BaseOptions());
    Socket& game = client->GetSocket("game");  // asked for, not joined yet
    client->Root().Emit("answered", 1, Keep("answered"));
    client->Root().Emit("forgotten", 2, Keep("forgotten"));
    client->Root().Emit("noAck", 3);
    Advance(1.5);
    game.Emit("waiting", 4, Keep("waiting"));
    Advance(2);
    Server(R"(430["yes"])");
    client->Close();
    std::vector<std::string> lines;
    for (const std::string& l : logs)
        if (l.find("unanswered") != std::string::npos) lines.push_back(l);
    // The ages follow the clock: "forgotten" left at 1000 and "waiting" was asked at 1001.5, and
    // Close() comes at 1003.5. That gives 3.5 s and 2.0 s. The word "asked" marks a packet that
    // never left.
    EXPECT_EQ(lines, (std::vector<std::string>{"socket.io: closing with 2 requests unanswered: \"forgotten\" "
                                               "(sent 3.5 s ago), \"waiting\" (asked 2.0 s ago)"}));

    // nothing waits: the close says so
    logs.clear();
    client->Open();
    Handshake();
    Server("40{\"sid\":\"r2\"}");
    client->Root().Emit("quick", 5, Keep("quick"));  // ids go on across sessions
    // "answered" had id 0 and "forgotten" id 1, while "noAck" took none, so this request is number
    // 2 and its answer starts with 432.
    Server(R"(432["ok"])");
    ASSERT_EQ(acks.back(), R"(quick ["ok"])");
    client->Close();
    EXPECT_EQ(LogsContaining("unanswered"), 0u);
    EXPECT_EQ(LogsContaining("socket.io: closing with every request answered"), 1u);
}

// A failure callback may close the client, emit again or do both; every callback still runs
// exactly once and nothing runs after Close().
TEST_F(ClientTest, FailureCallbacksMayCloseOrEmitAgain) {
    Connect(BaseOptions());
    Socket& root = client->Root();
    // The first callback closes the client while the loss is still being reported. The second
    // request must then fail with the original cause, connection lost, and not a second time as
    // closed.
    root.Emit("first", 1, [this](const AckReply& r) {
        acks.push_back(std::string("first ") + Describe(r.failure));
        client->Close();
    });
    root.Emit("second", 2, Keep("second"));
    factory->ServerClose();
    client->Poll();
    EXPECT_EQ(acks, (std::vector<std::string>{"first connection lost", "second (connection lost)"}));
    EXPECT_EQ(events.back(), R"(/ ["disconnect","transport close"])");
    Advance(100);
    EXPECT_EQ(factory->links.size(), 1u) << "closed from the callback: no reconnection";

    // A Closed callback that asks again: the new request waits for the next Open().
    acks.clear();
    client->Open();
    Handshake();
    Server("40{\"sid\":\"r2\"}");
    root.Emit("ask", 3, [this](const AckReply& r) {
        acks.push_back(std::string("ask ") + Describe(r.failure));
        client->Root().Emit("askAgain", 4, Keep("askAgain"));
    });
    client->Close();
    // The request made inside the callback is not failed by the same Close(), or it would be
    // listed here as well.
    EXPECT_EQ(acks, (std::vector<std::string>{"ask connection closed"}));
    client->Open();
    Handshake();
    Server("40{\"sid\":\"r3\"}");
    // Root ids so far are 0 and 1 for the first pair, 2 for "ask" and 3 for "askAgain", hence 42
    // followed by 3.
    EXPECT_EQ(factory->Last().sent.back(), R"(423["askAgain",4])");
    Server(R"(433["yes"])");
    EXPECT_EQ(acks.back(), R"(askAgain ["yes"])");

    // Destroyed while a Closed callback keeps asking: the new ones fail too, and it ends.
    int rounds = 0;
    Socket* alive = &root;  // unique_ptr::reset() empties `client` before the destructor runs
    // Captures itself by reference so that each failure can emit the same callback again. Unlike
    // Close(), the destructor has no later session to keep such requests for, so it has to fail
    // them as well.
    std::function<void(const AckReply&)> again = [&](const AckReply& r) {
        EXPECT_EQ(r.failure, AckFailure::Closed);
        ++rounds;
        alive->Emit("again", 5, again);
    };
    root.Emit("again", 5, again);
    client.reset();
    // Only a lower bound is checked: at least one request made from a callback was failed in turn.
    // How many rounds the client allows is left open; the log line below shows that it ended the
    // chain itself.
    EXPECT_GE(rounds, 2);
    EXPECT_EQ(LogsContaining("emitted while closing dropped"), 1u);
}

TEST_F(ClientTest, UnansweredRequestTimesOutOnceAndTheLateAnswerIsDropped) {
    Connect(BaseOptions());
    EmitOptions within2s;
    within2s.answerTimeoutSeconds = 2;
    client->Root().Emit("slow", 1, Keep("slow"), within2s);
    client->Root().Emit("patient", 2, Keep("patient"));
    // A poll may block for up to the given time, so the client shortens 10 s to the 2 s left until
    // the nearest deadline. Otherwise the time-out would be noticed late.
    client->Poll(10);
    EXPECT_DOUBLE_EQ(factory->lastWait, 2) << "Poll waits no longer than the time-out";
    Advance(1.9);
    EXPECT_TRUE(acks.empty());
    Advance(0.1);
    EXPECT_EQ(acks, (std::vector<std::string>{"slow (timed out)"}));
    EXPECT_EQ(LogsContaining("no answer to \"slow\""), 1u);

    logs.clear();
    // The client still remembers the request that timed out, so it logs the late answer by name
    // instead of as an unknown id. The callback is not run a second time.
    Server(R"(430["late"])");
    EXPECT_EQ(acks.size(), 1u);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("late answer to \"slow\""), std::string::npos) << logs[0];
    Server(R"(431["fine"])");
    EXPECT_EQ(acks.back(), R"(patient ["fine"])");
    EXPECT_TRUE(client->Root().IsConnected());
}

// A request that timed out while it waited for the connection is never sent: the caller has been
// told, and may ask again (money requests must not go out twice).
TEST_F(ClientTest, RequestThatTimesOutWhileWaitingIsNeverSent) {
    Make(BaseOptions());
    EmitOptions within1s;
    within1s.answerTimeoutSeconds = 1;
    client->Root().Emit("pay", 100, Keep("pay"), within1s);
    client->Root().Emit("after", 2);
    Advance(1);
    EXPECT_EQ(acks, (std::vector<std::string>{"pay (timed out)"}));
    Handshake();
    Server("40{\"sid\":\"r\"}");
    // "pay" is taken out of the waiting packets when it times out, while "after", which has no
    // time-out, still goes out in its turn.
    EXPECT_EQ(factory->Last().sent, (std::vector<std::string>{"40", R"(42["after",2])"}));
}

// The stamp goes on when the packet leaves: at Emit() while connected, at the flush otherwise.
TEST_F(ClientTest, BeforeSendStampsThePayloadWhenThePacketLeaves) {
    Make(BaseOptions());
    EmitOptions stamp;
    // The hook changes the payload just before it is written. ordered_json keeps insertion order,
    // so "at" follows "playerId"; the default json type would sort it to the front.
    stamp.beforeSend = [this](nlohmann::ordered_json& p) { p["at"] = now; };
    const nlohmann::ordered_json payload = {{"playerId", "P"}};
    client->Root().Emit("queued", payload, Keep("queued"), stamp);
    Advance(3);
    Handshake();
    Server("40{\"sid\":\"r\"}");
    // Emitted at 1000 and flushed at 1003, so the stamp shows the later time.
    EXPECT_EQ(factory->Last().sent.back(), R"(420["queued",{"playerId":"P","at":1003.0}])");
    now = 1004;
    client->Root().Emit("direct", payload, {}, stamp);
    EXPECT_EQ(factory->Last().sent.back(), R"(42["direct",{"playerId":"P","at":1004.0}])");
    // The hook works on the client's own copy, so one payload can be emitted several times without
    // carrying over an old stamp.
    EXPECT_EQ(payload, (nlohmann::ordered_json{{"playerId", "P"}}));

    // Lost before the flush: stamped on the session that finally sends it.
    factory->ServerClose();
    client->Poll();
    // Asked at 1004 with no connection and sent after the 1.25 s back-off, which gives the stamp
    // 1005.25.
    client->Root().Emit("retried", payload, {}, stamp);
    Advance(1.25);
    Handshake();
    Server("40{\"sid\":\"r2\"}");
    EXPECT_EQ(factory->Last().sent.back(), R"(42["retried",{"playerId":"P","at":1005.25}])");
}

}  // namespace
}  // namespace net
