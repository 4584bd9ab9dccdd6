// The desktop push service against a real mosquitto on loopback.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

#include "Broker.h"
#include "platform/log/DebugLog.h"
#include "platform/push/DeviceToken.h"
#include "platform/push/MqttPushService.h"

namespace {

using platform::MqttPushService;
using platform::PushMessage;
using pushtest::Broker;

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

// The log is one object for the whole process, so callers note LastSequence() before the step they
// test. That keeps lines of earlier steps and tests from counting as a match.
bool Logged(std::uint64_t since, const std::string& part) {
    for (const auto& l : platform::DebugLog::Instance().Since(since))
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

// A folder named after the process and the running test, so parallel runs do not share token
// files. It has to be built while a test is running, since current_test_info() is null otherwise.
// Leftovers are removed first so that a test starts without a stored token.
class TempFolder {
public:
    TempFolder() {
        path = std::filesystem::temp_directory_path() /
               ("qirova-push-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

// ---- the device token ----

class DeviceTokenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }
    TempFolder folder;
    std::filesystem::path file() const { return folder.path / "push-token"; }
};

TEST_F(DeviceTokenTest, MadeOnceThenReadBackOnEveryStart) {
    std::string first = platform::LoadOrMakeDeviceToken(file());
    EXPECT_TRUE(platform::IsDeviceToken(first)) << first;
    // The stored form is the token and one line feed, nothing else.
    EXPECT_EQ(ReadFile(file()), first + "\n");
    EXPECT_EQ(platform::LoadOrMakeDeviceToken(file()), first);
    EXPECT_EQ(platform::LoadOrMakeDeviceToken(file()), first);
    EXPECT_FALSE(std::filesystem::exists(folder.path / "push-token.tmp"));
    // 128 random bits: another device gets another token
    EXPECT_NE(platform::MakeDeviceToken(), first);
}

TEST_F(DeviceTokenTest, BrokenFileGetsANewTokenThatIsThenKept) {
    // `content` is a std::string because one case starts with a NUL byte, which would end a C
    // string. That case is 4 odd bytes plus the 28 characters left of `good`, 32 in all, so it has
    // the right length and must be refused for its characters. "Too short" and "too long" have 31
    // and 33.
    struct Case {
        const char* name;
        std::string content;
    };
    const std::string good = "0123456789abcdef0123456789abcdef";
    const Case cases[] = {
        {"empty", ""},
        {"blank", " \n\t"},
        {"words", "not a token"},
        {"too short", good.substr(1)},
        {"too long", good + "0"},
        {"upper case", "0123456789ABCDEF0123456789ABCDEF"},
        {"two tokens", good + "\n" + good},
        {"binary", std::string("\0\xff\x01\x80", 4) + good.substr(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating replaces the token that the previous case left behind. The stream closes at
        // the end of the statement, before the file is read.
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << c.content;
        auto since = platform::DebugLog::Instance().LastSequence();
        std::string token = platform::LoadOrMakeDeviceToken(file());
        EXPECT_TRUE(platform::IsDeviceToken(token)) << token;
        EXPECT_TRUE(Logged(since, "making a new token"));
        // A second load must return the same token, which shows that the replacement was written
        // back to the file.
        EXPECT_EQ(platform::LoadOrMakeDeviceToken(file()), token);
    }
}

TEST_F(DeviceTokenTest, StoredTokenWithSpaceAroundIsKept) {
    const std::string good = "00112233445566778899aabbccddeeff";
    // Spaces before and a CRLF after are trimmed, unlike the two-token case above, where the extra
    // text makes the content invalid.
    std::ofstream(file()) << "  " << good << "\r\n";
    EXPECT_EQ(platform::LoadOrMakeDeviceToken(file()), good);
}

TEST_F(DeviceTokenTest, UnwritableFolderStillGivesATokenAndSaysSo) {
    // A regular file stands where the folder should be, so nothing can be created beneath it.
    // Unlike permission bits, this also holds when the tests run as root.
    std::ofstream(folder.path / "plain-file") << "x";
    auto since = platform::DebugLog::Instance().LastSequence();
    std::filesystem::path inside = folder.path / "plain-file" / "push-token";
    std::string token = platform::LoadOrMakeDeviceToken(inside);
    EXPECT_TRUE(platform::IsDeviceToken(token));
    EXPECT_TRUE(Logged(since, "could not be stored"));
    // The complaint about the file must not give away the token it failed to store.
    EXPECT_FALSE(Logged(since, token));
}

// ---- the service on a live broker ----

class MqttPushTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { platform::DebugLog::Instance().SetStderrEnabled(false); }

    void SetUp() override {
        // Skipping or failing an assertion here keeps the test body from running, so the cases may
        // use `broker` without a null check.
        if (pushtest::MosquittoBinary().empty()) GTEST_SKIP() << "mosquitto is not installed";
        broker = std::make_unique<Broker>();
        ASSERT_TRUE(broker->Error().empty()) << broker->Error();
    }

    // Services made from these options within one test share a token file and therefore a token.
    // The one-second reconnect delays keep the restart case short.
    MqttPushService::Options OptionsFor(int port) const {
        MqttPushService::Options o;
        o.broker.host = "127.0.0.1";
        o.broker.port = port;
        o.tokenFile = folder.path / "push-token";
        o.connectWaitSeconds = 2;
        o.reconnectDelayMinSeconds = 1;
        o.reconnectDelayMaxSeconds = 1;
        return o;
    }

    // A service that is connected, registered and subscribed.
    std::unique_ptr<MqttPushService> Connected() {
        auto service = std::make_unique<MqttPushService>(OptionsFor(broker->Port()));
        auto status = service->CheckAndFixDependencies();
        EXPECT_TRUE(status.available) << status.reason;
        // The callbacks capture the fixture, so notices of each service made here land in the same
        // `tokens` and `messages`.
        service->Register([this](const std::string& t) { tokens.push_back(t); },
                          [this](const PushMessage& m) {
                              messages.push_back(m);
                              // Callbacks must run on the thread that calls Poll, not on a network
                              // thread; the app's interface is touched from there.
                              EXPECT_EQ(std::this_thread::get_id(), uiThread);
                          });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the service.
        EXPECT_TRUE(PollUntil(*service, [&] { return service->Subscribed(); }));
        return service;
    }

    // Polls before it looks at the condition or the clock, so even a timeout of 0 gives one round
    // of notices. It returns false once the deadline has passed, and the caller decides whether
    // that is a failure.
    static bool PollUntil(MqttPushService& service, const std::function<bool()>& done, int timeoutMs = 8000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            service.Poll();
            if (done()) return true;
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Polls for a while so that anything on its way arrives.
    static void Settle(MqttPushService& service, int ms = 300) {
        // The condition is never met, so this polls for the full time; the false result is
        // expected and ignored.
        PollUntil(
            service, [] { return false; }, ms);
    }

    TempFolder folder;
    std::unique_ptr<Broker> broker;
    std::vector<std::string> tokens;
    std::vector<PushMessage> messages;
    // Taken when the fixture is built, on the thread that later polls.
    std::thread::id uiThread = std::this_thread::get_id();
};

TEST_F(MqttPushTest, TokenComesOnceThroughPollAndIsTheSameOnTheNextStart) {
    std::string first;
    {
        // The inner scope destroys this service before the next one starts on the same token file,
        // as when an app is closed and opened again.
        auto service = Connected();
        ASSERT_TRUE(PollUntil(*service, [&] { return !tokens.empty(); }));
        first = tokens[0];
        EXPECT_TRUE(platform::IsDeviceToken(first));
        EXPECT_EQ(service->Token(), first);
        // Polls on after the first notice, so a repeated one would show up in the count.
        Settle(*service, 100);
        EXPECT_EQ(tokens.size(), 1u) << "the token notice repeats";
    }
    // Without this the wait below would succeed at once on the token of the first service, and
    // prove nothing about the second.
    tokens.clear();
    auto next = Connected();
    ASSERT_TRUE(PollUntil(*next, [&] { return !tokens.empty(); }));
    EXPECT_EQ(tokens[0], first);
    for (const auto& l : platform::DebugLog::Instance().Recent())
        EXPECT_EQ(l.text.find(first), std::string::npos) << "token logged: " << l.text;
}

TEST_F(MqttPushTest, NotificationArrivesWithTitleBodyAndData) {
    auto service = Connected();
    const std::string payload =
        R"({"title":"Bonus","body":"Your bonus is ready","data":{"kind":"bonus","amount":50}})";
    ASSERT_TRUE(broker->Publish(service->Token(), payload));
    ASSERT_TRUE(PollUntil(*service, [&] { return !messages.empty(); }));
    const PushMessage& m = messages[0];
    EXPECT_EQ(m.title, "Bonus");
    EXPECT_EQ(m.body, "Your bonus is ready");
    // `data` is written out again from the parsed JSON, so its keys come back sorted, "amount"
    // before "kind", while `rawData` is the payload exactly as sent.
    EXPECT_EQ(m.data, R"({"amount":50,"kind":"bonus"})");
    EXPECT_EQ(m.rawData, payload);
    EXPECT_EQ(m.from, service->Token());
}

TEST_F(MqttPushTest, MissingFieldsReadAsEmpty) {
    auto service = Connected();
    ASSERT_TRUE(broker->Publish(service->Token(), R"({"title":"Only a title"})"));
    // An empty object is still a valid notification and must be delivered, so two messages are
    // awaited.
    ASSERT_TRUE(broker->Publish(service->Token(), R"({})"));
    ASSERT_TRUE(PollUntil(*service, [&] { return messages.size() == 2; }));
    EXPECT_EQ(messages[0].title, "Only a title");
    EXPECT_EQ(messages[0].body, "");
    // Absent data reads as an empty JSON object and not as an empty string, so it can still be
    // parsed.
    EXPECT_EQ(messages[0].data, "{}");
    EXPECT_EQ(messages[1].title, "");
}

TEST_F(MqttPushTest, MalformedPayloadIsDroppedAndTheNextOneArrives) {
    auto service = Connected();
    auto since = platform::DebugLog::Instance().LastSequence();
    // The cases are plain text, an array, a bare string, a cut-off object and an empty payload.
    // The array and the string are valid JSON, but a notification has to be an object.
    for (const char* bad : {"not json at all", "[1,2,3]", "\"text\"", "{\"title\":", ""})
        ASSERT_TRUE(broker->Publish(service->Token(), bad));
    ASSERT_TRUE(broker->Publish(service->Token(), R"({"title":"T","body":"after the bad ones"})"));
    ASSERT_TRUE(PollUntil(*service, [&] { return !messages.empty(); }));
    // Gives a wrongly accepted payload time to arrive before the count is checked.
    Settle(*service);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].body, "after the bad ones");
    int dropped = 0;
    for (const auto& l : platform::DebugLog::Instance().Since(since))
        if (l.text.find("notification dropped") != std::string::npos) ++dropped;
    // One log line for each of the five payloads above; a sixth payload in that list needs this
    // number raised.
    EXPECT_EQ(dropped, 5);
}

TEST_F(MqttPushTest, ReconnectsAfterTheBrokerRestarts) {
    auto service = Connected();
    auto since = platform::DebugLog::Instance().LastSequence();
    broker->Stop();
    // The loss must be noticed before the restart. Otherwise the next wait could pass on the old
    // subscription that the service still believes in.
    ASSERT_TRUE(PollUntil(*service, [&] { return !service->Subscribed(); }));
    ASSERT_TRUE(broker->Start()) << broker->Error();
    // Waits for a new subscription and not just a connection: the broker runs without persistence,
    // so after its restart it knows nothing of the earlier one.
    ASSERT_TRUE(PollUntil(
        *service, [&] { return service->Subscribed(); }, 15000));
    ASSERT_TRUE(broker->Publish(service->Token(), R"({"title":"T","body":"back again"})"));
    ASSERT_TRUE(PollUntil(*service, [&] { return !messages.empty(); }));
    EXPECT_EQ(messages[0].body, "back again");
    EXPECT_TRUE(Logged(since, "lost the broker"));
    EXPECT_TRUE(Logged(since, "again"));
}

TEST_F(MqttPushTest, NoticesStopAfterUnregisterAndTheTokenComesAgainOnRegister) {
    auto service = Connected();
    // Takes the first token notice before unregistering, so it is not still on its way when the
    // callbacks go.
    ASSERT_TRUE(PollUntil(*service, [&] { return !tokens.empty(); }));
    service->Unregister();
    ASSERT_TRUE(broker->Publish(service->Token(), R"({"body":"nobody listens"})"));
    Settle(*service);
    EXPECT_TRUE(messages.empty());

    // A separate list, so a token in it can only come from the second registration.
    std::vector<std::string> again;
    service->Register([&](const std::string& t) { again.push_back(t); },
                      [&](const PushMessage& m) { messages.push_back(m); });
    ASSERT_TRUE(PollUntil(*service, [&] { return !again.empty(); }));
    EXPECT_EQ(again[0], service->Token());
    ASSERT_TRUE(broker->Publish(service->Token(), R"({"body":"heard"})"));
    ASSERT_TRUE(PollUntil(*service, [&] { return !messages.empty(); }));
    // The first message after registering again must be the new one; what came in while nobody
    // listened is not delivered late.
    EXPECT_EQ(messages[0].body, "heard");
}

TEST_F(MqttPushTest, OtherDevicesTopicsDoNotArrive) {
    auto service = Connected();
    // The foreign message is sent and acknowledged first, so it has had its chance to arrive by
    // the time "mine" does. The Settle below covers a late one.
    ASSERT_TRUE(broker->Publish(platform::MakeDeviceToken(), R"({"body":"for someone else"})"));
    ASSERT_TRUE(broker->Publish(service->Token(), R"({"body":"mine"})"));
    ASSERT_TRUE(PollUntil(*service, [&] { return !messages.empty(); }));
    Settle(*service);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].body, "mine");
}

// ---- unavailable brokers and shutting down ----

class MqttPushFailureTest : public MqttPushTest {
protected:
    // `broker` stays null in this suite, so Connected() must not be called here; cases build the
    // service themselves.
    void SetUp() override {}  // no broker unless a case makes one

    // Runs fn on another thread; false when it has not finished after `seconds` (a hang).
    static bool FinishesWithin(std::function<void()> fn, double seconds) {
        // The future from std::async waits in its destructor until the thread ends. The failure is
        // therefore recorded before returning, since a real hang blocks right after. That wait
        // also means lambdas may capture the caller's locals by reference.
        auto done = std::async(std::launch::async, std::move(fn));
        bool finished = done.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready;
        if (!finished) ADD_FAILURE() << "still running; the test process will hang here";
        return finished;
    }
};

TEST_F(MqttPushFailureTest, NoBrokerListeningIsUnavailableWithTheReason) {
    // The port was bound and released a moment ago, so a connection to it is refused rather than
    // left waiting.
    int port = pushtest::FreeLoopbackPort();
    MqttPushService service(OptionsFor(port));
    auto status = service.CheckAndFixDependencies();
    EXPECT_FALSE(status.available);
    EXPECT_NE(status.reason.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << status.reason;
    // the token is made all the same, and kept
    EXPECT_TRUE(platform::IsDeviceToken(service.Token()));
    EXPECT_FALSE(service.Subscribed());
}

TEST_F(MqttPushFailureTest, MissingBrokerSettingsAreUnavailable) {
    // An empty host, port 0, and 70000, which is above the highest TCP port, 65535. Each case
    // breaks one setting and leaves the other usable.
    for (auto [host, port] :
         {std::pair<std::string, int>{"", 1883}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}}) {
        SCOPED_TRACE(host + ":" + std::to_string(port));
        auto options = OptionsFor(port);
        // Replaces the loopback host that OptionsFor() filled in.
        options.broker.host = host;
        MqttPushService service(options);
        auto status = service.CheckAndFixDependencies();
        EXPECT_FALSE(status.available);
        EXPECT_NE(status.reason.find("broker"), std::string::npos) << status.reason;
    }
}

TEST_F(MqttPushFailureTest, ABrokerThatComesLaterIsFoundByTheNextCheck) {
    if (pushtest::MosquittoBinary().empty()) GTEST_SKIP() << "mosquitto is not installed";
    // Started once to prove that it works on its port, then stopped. Start() reuses that port, so
    // the service's options stay right for the second check.
    Broker later;
    ASSERT_TRUE(later.Error().empty()) << later.Error();
    later.Stop();
    MqttPushService service(OptionsFor(later.Port()));
    EXPECT_FALSE(service.CheckAndFixDependencies().available);
    ASSERT_TRUE(later.Start()) << later.Error();
    // The same service object is asked again; an earlier failure must not stick.
    auto status = service.CheckAndFixDependencies();
    EXPECT_TRUE(status.available) << status.reason;
    EXPECT_TRUE(PollUntil(service, [&] { return service.Subscribed(); }));
}

TEST_F(MqttPushFailureTest, DestroyedWhileTheBrokerDoesNotAnswer) {
    // With false the kernel completes the TCP connection and the MQTT connect request gets no
    // reply. With true the backlog is full, so not even the handshake finishes. The destructor has
    // to end both kinds of wait.
    for (bool handshakeHangs : {false, true}) {
        SCOPED_TRACE(handshakeHangs ? "TCP handshake unanswered" : "no MQTT answer");
        pushtest::SilentListener silent(handshakeHangs);
        auto options = OptionsFor(silent.Port());
        // The check waits this long for an answer that never comes, so a short time keeps the case
        // quick.
        options.connectWaitSeconds = 0.2;
        EXPECT_TRUE(FinishesWithin(
            [&] {
                // Created inside the timed function so that its destructor, the part that could
                // hang, counts against the 10 seconds.
                MqttPushService service(options);
                // no answer yet is not a failure: the connection is still being made
                EXPECT_TRUE(service.CheckAndFixDependencies().available);
                service.Poll();
                EXPECT_FALSE(service.Subscribed());
            },
            10));
    }
}

TEST_F(MqttPushFailureTest, DestroyedRightAfterStartingAndWhileReconnecting) {
    if (pushtest::MosquittoBinary().empty()) GTEST_SKIP() << "mosquitto is not installed";
    Broker live;
    ASSERT_TRUE(live.Error().empty()) << live.Error();
    auto options = OptionsFor(live.Port());
    options.connectWaitSeconds = 0;  // destroyed before the broker has answered
    EXPECT_TRUE(FinishesWithin(
        [&] {
            // Several rounds, because how far the connection has got when the destructor runs
            // differs from one to the next.
            for (int i = 0; i < 5; ++i) {
                MqttPushService service(options);
                EXPECT_TRUE(service.CheckAndFixDependencies().available);
            }
        },
        10));
    // connected, then the broker goes away: destroyed in the middle of the back-off
    options.connectWaitSeconds = 2;
    // Longer than the 10-second limit below, so a destructor that sat out the delay instead of
    // interrupting it would fail the test.
    options.reconnectDelayMinSeconds = options.reconnectDelayMaxSeconds = 30;
    EXPECT_TRUE(FinishesWithin(
        [&] {
            MqttPushService service(options);
            EXPECT_TRUE(service.CheckAndFixDependencies().available);
            PollUntil(service, [&] { return service.Subscribed(); });
            live.Stop();
            // Returns once the loss is noticed, so the service is destroyed while it waits to
            // reconnect. The broker is not started again, so that wait cannot end in a connection.
            PollUntil(service, [&] { return !service.Subscribed(); });
        },
        10));
}

}  // namespace
