// The FCM component on a shell scene: with a scripted push service, and with the real service on a
// live broker.
#include <gtest/gtest.h>

#include <optional>

#include "Broker.h"
#include "engine/Button.h"
#include "platform/interfaces/PushService.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/push/MqttPushService.h"
#include "shell/FCM.h"
#include "tests/shell/ShellFixture.h"

namespace {

using platform::PushMessage;
using platform::PushService;

// Answers the check as told and delivers what the test hands it from Poll, as the real one does.
class ScriptedPush : public PushService {
public:
    Status status{true, ""};
    int checks = 0;
    int registrations = 0;
    int unregistrations = 0;
    std::vector<std::string> tokens;
    std::vector<PushMessage> messages;

    Status CheckAndFixDependencies() override {
        ++checks;
        return status;
    }
    void Register(std::function<void(const std::string&)> t,
                  std::function<void(const PushMessage&)> m) override {
        ++registrations;
        onToken = std::move(t);
        onMessage = std::move(m);
    }
    void Unregister() override {
        ++unregistrations;
        onToken = nullptr;
        onMessage = nullptr;
    }
    void Poll() override {
        // Both queues are emptied before a callback runs, so an item is delivered once, and
        // anything a callback adds waits for the next Poll. Without callbacks the queued items are
        // discarded.
        auto t = std::exchange(tokens, {});
        auto m = std::exchange(messages, {});
        for (auto& token : t)
            if (onToken) onToken(token);
        for (auto& message : m)
            if (onMessage) onMessage(message);
    }
    // Register sets both callbacks and Unregister clears both, so looking at one is enough.
    bool Registered() const { return bool(onToken); }

private:
    std::function<void(const std::string&)> onToken;
    std::function<void(const PushMessage&)> onMessage;
};

// Polls the service every frame, as the app's services node does.
struct Poller : eng::Component {
    explicit Poller(PushService* s) : service(s) {}
    void Update() override { service->Poll(); }
    // Not owned; Update dereferences it unchecked, so a Poller needs a real service that outlives
    // it.
    PushService* service;
};

// Holds the service, the component under test and the node that polls it. A case calls
// StartWith(), queues tokens or messages, and runs Frame() so that Poller delivers them. `real` is
// a member rather than a local so that the service is still alive when TearDown removes the
// components.
class FCMTest : public shelltest::ShellFixture {
protected:
    ScriptedPush push;
    std::unique_ptr<platform::MqttPushService> real;
    qirova::FCM* fcm = nullptr;
    Poller* poller = nullptr;

    // The services must outlive the component, which unregisters when it goes.
    void TearDown() override {
        // Either pointer may be null when a case never made that component. A case that destroys
        // one itself must reset the pointer, or this would touch a dead object.
        for (eng::Component* c : {static_cast<eng::Component*>(fcm), static_cast<eng::Component*>(poller)})
            if (c) c->GetNode().RemoveComponent(c);
        ShellFixture::TearDown();
    }

    void StartWith(PushService* service) {
        // The service has to be in place before Start(): the cases expect the dependency check to
        // have happened when StartWith() returns, before a frame has run.
        ui->services.push = service;
        eng::Node* node = app->AddChild("Services");
        poller = node->AddChild("Platform")->AddComponent<Poller>(service);
        fcm = node->AddChild("FCM")->AddComponent<qirova::FCM>();
        Start();
    }
    void Frame() { scene.Frame(1.0 / 60); }

    static PushMessage Message(std::string title, std::string body, std::string data = "{}") {
        PushMessage m;
        m.from = "0123456789abcdef0123456789abcdef";
        m.title = std::move(title);
        m.body = std::move(body);
        m.data = std::move(data);
        // The parts are joined without escaping, so title and body must not hold quotes or
        // backslashes. Message("T", "B") gives {"title":"T","body":"B","data":{}}.
        m.rawData = R"({"title":")" + m.title + R"(","body":")" + m.body + R"(","data":)" + m.data + "}";
        return m;
    }
};

const std::string kToken = "9f86d081884c7d659a2feaa0c55ad015";

TEST_F(FCMTest, TokenGoesToThePreferenceAndTheUserRecordMasked) {
    qirova::PlayerDetails record;
    record.playerId = "P-1";
    // Stored before the start, so there is a user record to update when the token arrives.
    asset.SavedLoginData = record;
    shelltest::LogWatch log;
    StartWith(&push);
    EXPECT_EQ(push.checks, 1);
    ASSERT_TRUE(push.Registered());

    push.tokens = {kToken};
    Frame();
    EXPECT_EQ(prefs.GetString("FCMToken"), kToken);
    EXPECT_EQ(asset.SavedLoginData->fcmRegistrationToken, kToken);
    EXPECT_TRUE(log.Contains("Received Registration Token: " + platform::MaskValue(kToken)));
    // The masked form must be logged above, and the full token must appear in no line at all.
    for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find(kToken), std::string::npos) << l.text;

    // a new token replaces the old one
    const std::string next = "00000000000000000000000000000001";
    push.tokens = {next};
    Frame();
    EXPECT_EQ(prefs.GetString("FCMToken"), next);
    EXPECT_EQ(asset.SavedLoginData->fcmRegistrationToken, next);
}

TEST_F(FCMTest, TokenBeforeSignInIsKeptForTheFirstSignIn) {
    StartWith(&push);
    push.tokens = {kToken};
    Frame();
    // With no user record the token must not create one; the preference alone carries it until
    // sign-in.
    EXPECT_FALSE(asset.SavedLoginData.has_value());
    EXPECT_EQ(prefs.GetString("FCMToken"), kToken);
}

TEST_F(FCMTest, MessageShowsItsBodyAndLogsTheRest) {
    shelltest::LogWatch log;
    StartWith(&push);
    push.messages = {Message("Bonus", "Your bonus is ready", R"({"kind":"bonus"})")};
    Frame();
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(MessageText(), "Your bonus is ready");
    EXPECT_TRUE(log.Contains("Message title: Bonus"));
    EXPECT_TRUE(log.Contains("Message body: Your bonus is ready"));
    EXPECT_TRUE(log.Contains(R"(Message data: {"kind":"bonus"})"));
    EXPECT_TRUE(log.Contains("Message raw data: "));
    EXPECT_TRUE(log.Contains("Received a new message from: ***"));
    // the sender is the device topic: the token itself
    for (const auto& l : log.Lines())
        EXPECT_EQ(l.text.find("0123456789abcdef0123456789abcdef"), std::string::npos) << l.text;
    // A message must not be taken for a token, even though its sender has the shape of one.
    EXPECT_FALSE(prefs.HasKey("FCMToken"));
}

// Secrets in a notification's data are masked in every logged line, whatever their shape.
TEST_F(FCMTest, MessageSecretsOfAnyShapeAreMaskedInTheLog) {
    // The cases cover a number, a string under an upper-case key, an array, a nested object and a
    // long string. For the array the digits are sought with their commas, as they stand in the
    // JSON. For the last case `secret` is just the first part of the value, so a mask that leaves
    // the beginning readable fails as well.
    struct Case {
        const char* data;
        const char* secret;
    } cases[] = {
        {R"({"kind":"login","otp":482193})", "482193"},
        {R"({"kind":"login","OTP":"482193"})", "482193"},
        {R"({"kind":"pay","upiPin":[5,9,1,7]})", "5,9,1,7"},
        {R"({"kind":"pay","mpin":{"digits":"5917"}})", "5917"},
        {R"({"kind":"session","authToken":"c2VjcmV0LXRva2VuLXZhbHVl"})", "c2AuyjJ6BUNhv8OcJDBa"},
    };
    StartWith(&push);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        shelltest::LogWatch log;
        push.messages = {Message("Sign-in", "Your code has arrived", c.data)};
        Frame();
        // The line must still be logged with its harmless first key readable; dropping it
        // altogether would hide the secret but fail here.
        EXPECT_TRUE(log.Contains("Message data: {\"kind\":"));
        EXPECT_TRUE(log.Contains("Message raw data: "));
        for (const auto& l : log.Lines()) EXPECT_EQ(l.text.find(c.secret), std::string::npos) << l.text;
    }
}

TEST_F(FCMTest, MessageWithoutBodyShowsAnEmptyMessage) {
    StartWith(&push);
    // Old text is put up first, so the empty string checked below shows that the message replaced
    // it and not that the panel was untouched.
    panel->DisplayMessage("older text");
    push.messages = {Message("Title only", "")};
    Frame();
    EXPECT_TRUE(Shown(panel));
    EXPECT_EQ(MessageText(), "");
}

TEST_F(FCMTest, MessageReplacesAConfirmationWithOneOk) {
    StartWith(&push);
    // An optional separates "never answered" from "answered no", which a plain bool could not. The
    // last check relies on it: tapping Ok on the new message must not reach the callback of the
    // confirmation it replaced.
    std::optional<bool> answered;
    panel->DisplayConfirmationMessage("Leave the table?", [&](bool yes) { answered = yes; });
    ASSERT_TRUE(Shown(panel->btnNo));
    push.messages = {Message("Tournament", "The tournament starts in 5 minutes")};
    Frame();
    EXPECT_EQ(MessageText(), "The tournament starts in 5 minutes");
    EXPECT_TRUE(Shown(panel->btnYes));
    EXPECT_FALSE(Shown(panel->btnNo));
    EXPECT_FALSE(Shown(panel->btnCancel));
    EXPECT_EQ(qirova::MessagePanel::GetButtonTextComponent(panel->btnYes)->GetText(), "Ok");
    ASSERT_TRUE(scene.TapNode(&panel->btnYes->GetNode()));
    Frame();
    EXPECT_FALSE(Shown(panel));
    EXPECT_FALSE(answered.has_value()) << "the replaced confirmation still answered";
}

TEST_F(FCMTest, UnavailableServiceLogsTheReasonAndDoesNothingElse) {
    // Set before StartWith(), because the check runs in there and the component acts on this
    // result.
    push.status = {false, "the broker at 127.0.0.1:1 cannot be reached (Connection refused)"};
    shelltest::LogWatch log;
    StartWith(&push);
    EXPECT_EQ(push.checks, 1);
    EXPECT_EQ(push.registrations, 0);
    bool logged = false;
    for (const auto& l : log.Lines(platform::LogLevel::Error))
        logged |= l.text.find("Connection refused") != std::string::npos;
    EXPECT_TRUE(logged);
    // These would reach the preference and the panel if the component had registered in spite of
    // the failed check.
    push.tokens = {kToken};
    push.messages = {Message("T", "B")};
    Frame();
    EXPECT_FALSE(prefs.HasKey("FCMToken"));
    EXPECT_FALSE(Shown(panel));
}

TEST_F(FCMTest, NoServiceIsOneLogLine) {
    shelltest::LogWatch log;
    ui->services.push = nullptr;
    // Built by hand instead of through StartWith(), which would add a Poller that dereferences the
    // null service on its first update.
    fcm = app->AddChild("FCM")->AddComponent<qirova::FCM>();
    Start();
    EXPECT_FALSE(fcm->IsRegistered());
    EXPECT_TRUE(log.Contains("no push service"));
}

TEST_F(FCMTest, DestroyedComponentUnregisters) {
    StartWith(&push);
    ASSERT_TRUE(push.Registered());
    fcm->GetNode().Destroy();
    // Keeps TearDown from removing the component a second time.
    fcm = nullptr;
    Frame();
    // Exactly one call, and no callback left in the service that could still reach the destroyed
    // component.
    EXPECT_EQ(push.unregistrations, 1);
    EXPECT_FALSE(push.Registered());
}

// The component with the real service and broker: token to the preference, notification to the popup.
TEST_F(FCMTest, RealServiceOnALiveBroker) {
    if (pushtest::MosquittoBinary().empty()) GTEST_SKIP() << "mosquitto is not installed";
    pushtest::Broker broker;
    ASSERT_TRUE(broker.Error().empty()) << broker.Error();
    platform::MqttPushService::Options options;
    options.broker = {"127.0.0.1", broker.Port()};
    // A file in the test's own data folder, so the token comes from this run and not from one kept
    // elsewhere.
    options.tokenFile = dataPath / "push-token";
    options.connectWaitSeconds = 2;
    real = std::make_unique<platform::MqttPushService>(options);
    platform::MqttPushService& service = *real;
    StartWith(&service);
    ASSERT_TRUE(fcm->IsRegistered());
    // Waits for the subscription as well as the token: Publish() sends without the retain flag, so
    // a message sent before the subscription exists would not be delivered later.
    ASSERT_TRUE(PumpUntil([&] { return service.Subscribed() && prefs.HasKey("FCMToken"); }));
    EXPECT_EQ(prefs.GetString("FCMToken"), service.Token());
    ASSERT_TRUE(broker.Publish(service.Token(), R"({"title":"Hello","body":"A notification","data":{}})"));
    ASSERT_TRUE(PumpUntil([&] { return Shown(panel); }));
    EXPECT_EQ(MessageText(), "A notification");
}

}  // namespace
