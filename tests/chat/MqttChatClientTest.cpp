// The chat client against a real mosquitto on loopback.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Broker.h"
#include "platform/chat/MqttChatClient.h"
#include "platform/log/DebugLog.h"
#include "tests/support/LogWatch.h"

namespace {

using platform::ChatState;
using platform::MqttChatClient;
using pushtest::Broker;
using qirova::testsupport::LogWatch;

constexpr const char* kPrefix = "asia/qirova-test";

struct Received {
    std::string channel;
    std::string sender;
    std::string message;
};

class Recorder : public platform::ChatListener {
public:
    void OnConnected() override { ++connected; }
    void OnDisconnected() override { ++disconnected; }
    void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        EXPECT_EQ(senders.size(), messages.size());
        for (std::size_t i = 0; i < senders.size() && i < messages.size(); ++i)
            got.push_back({channel, senders[i], messages[i]});
    }
    int connected = 0;
    int disconnected = 0;
    std::vector<Received> got;
};

platform::ChatSettings SettingsFor(int port) {
    platform::ChatSettings s;
    s.enabled = true;
    s.host = "127.0.0.1";
    s.port = port;
    s.topicPrefix = kPrefix;
    return s;
}

MqttChatClient::Options OptionsFor(int port) {
    MqttChatClient::Options o;
    o.settings = SettingsFor(port);
    o.reconnectDelayMinSeconds = 0.1;
    o.reconnectDelayMaxSeconds = 0.4;
    o.connectTimeoutSeconds = 3;
    return o;
}

// Services every client until the condition holds; false after `seconds` (a broken client).
bool ServiceUntil(std::vector<MqttChatClient*> clients, const std::function<bool()>& done,
                  double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        for (MqttChatClient* c : clients) c->Service();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Services for a while, to let anything that would arrive arrive.
void ServiceFor(std::vector<MqttChatClient*> clients, double seconds) {
    ServiceUntil(
        std::move(clients), [] { return false; }, seconds);
}

class ChatClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    void SetUp() override {
        if (pushtest::MosquittoBinary().empty()) GTEST_SKIP() << "mosquitto is not installed";
        ASSERT_TRUE(broker.Error().empty()) << broker.Error();
    }

    // A client connected as `user` and in `channel`.
    void Join(MqttChatClient& client, Recorder& listener, const std::string& user,
              const std::string& channel) {
        client.SetListener(&listener);
        ASSERT_TRUE(client.Connect(user));
        ASSERT_TRUE(client.Subscribe(channel));
        ASSERT_TRUE(ServiceUntil({&client}, [&] { return client.State() == ChatState::Connected; }))
            << broker.Log();
        // the subscription's answer comes after the connection's; a message of our own shows it
        ASSERT_TRUE(broker.Publish(std::string(kPrefix) + "/" + channel + "/probe", "probe"));
        ASSERT_TRUE(ServiceUntil({&client}, [&] { return !listener.got.empty(); })) << broker.Log();
        listener.got.clear();
    }

    Broker broker;
};

TEST_F(ChatClientTest, OwnMessageComesBackWithTheSenderTakenFromTheTopic) {
    MqttChatClient client(OptionsFor(broker.Port()));
    Recorder listener;
    Join(client, listener, "P1", "B1");
    EXPECT_EQ(listener.connected, 1);

    ASSERT_TRUE(client.Publish("B1", R"({"playerId":"SOMEONE-ELSE"})"));
    ASSERT_TRUE(ServiceUntil({&client}, [&] { return !listener.got.empty(); }));
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].channel, "B1");
    EXPECT_EQ(listener.got[0].sender, "P1");  // the topic's level, not the payload's claim
    EXPECT_EQ(listener.got[0].message, R"({"playerId":"SOMEONE-ELSE"})");

    // whatever another publisher puts on the board's topics names its own sender
    ASSERT_TRUE(broker.Publish(std::string(kPrefix) + "/B1/P7", "from seven"));
    ASSERT_TRUE(ServiceUntil({&client}, [&] { return listener.got.size() == 2; }));
    EXPECT_EQ(listener.got[1].sender, "P7");
    EXPECT_EQ(listener.got[1].message, "from seven");
}

TEST_F(ChatClientTest, TwoClientsOnABoardHearEachOtherAndNotAnotherBoard) {
    MqttChatClient a(OptionsFor(broker.Port())), b(OptionsFor(broker.Port())),
        other(OptionsFor(broker.Port()));
    Recorder la, lb, lo;
    Join(a, la, "PA", "B1");
    Join(b, lb, "PB", "B1");
    Join(other, lo, "PC", "B2");
    ServiceFor({&a, &b, &other}, 0.1);
    la.got.clear();  // the later joins' probes
    lb.got.clear();

    ASSERT_TRUE(a.Publish("B1", "roll a"));
    ASSERT_TRUE(b.Publish("B1", "roll b"));
    ASSERT_TRUE(ServiceUntil({&a, &b, &other}, [&] { return la.got.size() == 2 && lb.got.size() == 2; }));
    ServiceFor({&a, &b, &other}, 0.2);
    for (const Recorder* r : {&la, &lb}) {
        ASSERT_EQ(r->got.size(), 2u);
        EXPECT_EQ(r->got[0].sender + ":" + r->got[0].message, "PA:roll a");
        EXPECT_EQ(r->got[1].sender + ":" + r->got[1].message, "PB:roll b");
    }
    EXPECT_TRUE(lo.got.empty());

    // after leaving, nothing more arrives
    ASSERT_TRUE(b.Unsubscribe("B1"));
    ServiceFor({&a, &b}, 0.2);
    ASSERT_TRUE(a.Publish("B1", "again"));
    ASSERT_TRUE(ServiceUntil({&a, &b}, [&] { return la.got.size() == 3; }));
    ServiceFor({&a, &b}, 0.2);
    EXPECT_EQ(lb.got.size(), 2u);
}

TEST_F(ChatClientTest, IdsThatWouldNameAnotherTopicAreRefused) {
    const std::vector<std::string> bad = {"",     "a/b",
                                          "a+b",  "#",
                                          "B1/#", std::string("a\0b", 3),
                                          "a\nb", "\x7f",
                                          "a\tb", std::string(MqttChatClient::kMaxIdLength + 1, 'x')};
    MqttChatClient client(OptionsFor(broker.Port()));
    Recorder listener;
    for (const std::string& id : bad) {
        SCOPED_TRACE(::testing::PrintToString(id));
        LogWatch log;
        EXPECT_FALSE(client.Connect(id));
        EXPECT_EQ(client.State(), ChatState::Disconnected);
        EXPECT_FALSE(log.Warnings().empty());
    }
    Join(client, listener, "P1", "B1");
    for (const std::string& id : bad) {
        SCOPED_TRACE(::testing::PrintToString(id));
        EXPECT_FALSE(client.Subscribe(id));
        EXPECT_FALSE(client.Unsubscribe(id));
        EXPECT_FALSE(client.Publish(id, "x"));
    }
    EXPECT_TRUE(MqttChatClient::ValidId(std::string(MqttChatClient::kMaxIdLength, 'x')));
    EXPECT_TRUE(MqttChatClient::ValidId("65f0c1-board_7"));

    // too long to send, and too long to take in
    EXPECT_FALSE(client.Publish("B1", std::string(MqttChatClient::kMaxPayload + 1, 'x')));
    ASSERT_TRUE(
        broker.Publish(std::string(kPrefix) + "/B1/P9", std::string(MqttChatClient::kMaxPayload + 1, 'y')));
    // a sender level that is not one id, and a topic below another prefix
    ASSERT_TRUE(broker.Publish(std::string(kPrefix) + "/B1/P9/deeper", "deep"));
    ASSERT_TRUE(client.Publish("B1", "last"));
    ASSERT_TRUE(ServiceUntil({&client}, [&] { return !listener.got.empty(); }));
    ServiceFor({&client}, 0.1);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].message, "last");
}

TEST_F(ChatClientTest, WithoutSettingsItDoesNotConnect) {
    MqttChatClient::Options options = OptionsFor(broker.Port());
    options.settings.enabled = false;
    MqttChatClient client(options);
    LogWatch log;
    EXPECT_FALSE(client.Connect("P1"));
    EXPECT_EQ(client.State(), ChatState::Disconnected);
    EXPECT_TRUE(log.Contains("relay is off"));
}

// A broker that takes the connection and never answers, and one whose backlog is full so the
// handshake itself hangs: servicing returns at once every time, the client keeps waiting (then
// tries again), and it goes away without waiting on the connection.
TEST_F(ChatClientTest, ASilentBrokerNeverHoldsAFrameNorTheClientsEnd) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "handshake never finishes" : "no answer to CONNECT");
        pushtest::SilentListener silent(full);
        MqttChatClient::Options options = OptionsFor(silent.Port());
        options.connectTimeoutSeconds = 0.3;
        auto client = std::make_unique<MqttChatClient>(options);
        Recorder listener;
        client->SetListener(&listener);
        ASSERT_TRUE(client->Connect("P1"));
        EXPECT_TRUE(client->Subscribe("B1"));
        EXPECT_FALSE(client->Publish("B1", "lost"));
        LogWatch log;
        // about a second of frames: each returns, nothing connects, the client gives up and retries
        ASSERT_TRUE(ServiceUntil(
            {client.get()}, [&] { return log.Contains("did not answer in time"); }, 20));
        EXPECT_NE(client->State(), ChatState::Connected);
        EXPECT_EQ(listener.connected, 0);
        client.reset();  // with the connection still half-open
    }
}

TEST_F(ChatClientTest, ABrokerBackOnItsPortIsReachedAgainAndTheChannelJoinedAgain) {
    MqttChatClient client(OptionsFor(broker.Port())), sender(OptionsFor(broker.Port()));
    Recorder listener, senderListener;
    Join(client, listener, "P1", "B1");
    Join(sender, senderListener, "P2", "B1");
    ServiceFor({&client, &sender}, 0.1);
    listener.got.clear();  // the sender's probe

    broker.Stop();
    ASSERT_TRUE(ServiceUntil({&client, &sender}, [&] {
        return client.State() == ChatState::Connecting && sender.State() == ChatState::Connecting;
    }));
    EXPECT_FALSE(sender.Publish("B1", "while away"));
    ServiceFor({&client, &sender}, 0.5);  // a few tries at a closed port
    EXPECT_NE(client.State(), ChatState::Connected);

    ASSERT_TRUE(broker.Start()) << broker.Error();
    ASSERT_TRUE(ServiceUntil({&client, &sender}, [&] {
        return client.State() == ChatState::Connected && sender.State() == ChatState::Connected;
    }));
    EXPECT_EQ(client.Reconnections(), 1);
    EXPECT_EQ(listener.connected, 2);  // the listener hears of each connection
    // the channel was asked for again on the new connection; retry until the broker has it
    ASSERT_TRUE(ServiceUntil({&client, &sender}, [&] {
        if (listener.got.empty()) sender.Publish("B1", "back");
        return !listener.got.empty();
    }));
    EXPECT_EQ(listener.got[0].sender, "P2");
    EXPECT_EQ(listener.got[0].message, "back");
}

TEST_F(ChatClientTest, DisconnectIsReportedOnceAndANewConnectionStartsClean) {
    MqttChatClient client(OptionsFor(broker.Port()));
    Recorder listener;
    Join(client, listener, "P1", "B1");
    client.Disconnect();
    EXPECT_EQ(client.State(), ChatState::Disconnecting);
    EXPECT_FALSE(client.Connect("P1"));   // still closing
    EXPECT_EQ(listener.disconnected, 0);  // reported from servicing, not from inside the call
    client.Service();
    EXPECT_EQ(listener.disconnected, 1);
    EXPECT_EQ(client.State(), ChatState::Disconnected);
    ServiceFor({&client}, 0.1);
    EXPECT_EQ(listener.disconnected, 1);

    // the old channel is not joined by the next connection
    Join(client, listener, "P1", "B2");
    ASSERT_TRUE(broker.Publish(std::string(kPrefix) + "/B1/P9", "old board"));
    ASSERT_TRUE(client.Publish("B2", "new board"));
    ASSERT_TRUE(ServiceUntil({&client}, [&] { return !listener.got.empty(); }));
    ServiceFor({&client}, 0.1);
    ASSERT_EQ(listener.got.size(), 1u);
    EXPECT_EQ(listener.got[0].channel, "B2");

    // a disconnect while the connection is still starting returns at once too
    client.Disconnect();
    client.Service();
    ASSERT_TRUE(client.Connect("P1"));
    client.Disconnect();
    client.Service();
    EXPECT_EQ(client.State(), ChatState::Disconnected);
}

}  // namespace
