#pragma once
// The chat service over MQTT (libmosquitto). A channel is the topic level below the settings'
// prefix: a client publishes on <prefix>/<channel>/<userId> and listens on <prefix>/<channel>/+,
// so the sender of a message is the topic's last level. Everything runs on the UI thread from
// Service() except the start of a connection (name lookup, TCP and TLS start), which runs on a
// short-lived thread of its own so that a slow or silent broker never holds up a frame.
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces/ChatService.h"
#include "platform/storage/AppSettings.h"

struct mosquitto;
struct mosquitto_message;

namespace platform {

class MqttChatClient final : public ChatService {
public:
    // Larger messages are neither sent nor delivered.
    static constexpr std::size_t kMaxPayload = 4096;
    static constexpr std::size_t kMaxIdLength = 128;

    struct Options {
        ChatSettings settings;
        int keepAliveSeconds = 20;
        // A connection that has not been accepted by then is dropped and tried again.
        double connectTimeoutSeconds = 10;
        // Pause before reaching a lost broker again, doubling from min to max.
        double reconnectDelayMinSeconds = 0.5;
        double reconnectDelayMaxSeconds = 5;
        std::function<double()> now = {};  // seconds of a monotonic clock; the steady clock when empty
    };

    explicit MqttChatClient(Options options);
    // Never waits on the network: a connection still being started is left to its thread, which
    // frees it once the start returns.
    ~MqttChatClient() override;
    MqttChatClient(const MqttChatClient&) = delete;
    MqttChatClient& operator=(const MqttChatClient&) = delete;

    // An id names one topic level: not empty, at most kMaxIdLength bytes, no '/', '+', '#', NUL or
    // other control characters.
    static bool ValidId(std::string_view id);

    void SetListener(ChatListener* listener) override { listener_ = listener; }
    bool Connect(const std::string& userId) override;
    bool Subscribe(const std::string& channelName) override;
    bool Unsubscribe(const std::string& channelName) override;
    bool Publish(const std::string& channelName, const std::string& text) override;
    void Disconnect() override;
    ChatState State() const override;
    void Service() override;
    int WaitDescriptor() const override;

    // The broker has accepted the connection and every remembered channel was asked for.
    bool Connected() const { return connected_; }
    int Reconnections() const { return reconnections_; }

    struct Callbacks;  // libmosquitto's callbacks, defined beside the client

private:
    struct Job;  // one connection start on its thread
    struct Incoming {
        std::string channel;
        std::string sender;
        std::string payload;
    };

    double Now() const;
    std::string SubscriptionTopic(const std::string& channel) const;
    // Creates the mosquitto client with the settings; false and a log line when it cannot be made.
    bool MakeClient();
    void StartJob(bool first);
    void FinishJob();
    void Lost(const std::string& why);
    void DropClient();
    void Resubscribe();
    void OnMessage(const mosquitto_message& message);

    Options options_;
    ChatListener* listener_ = nullptr;
    std::string userId_;
    std::set<std::string> channels_;  // the channels to be in
    ::mosquitto* mosq_ = nullptr;
    std::shared_ptr<Job> job_;  // while a start runs; mosq_ belongs to it then
    bool wanted_ = false;       // Connect was called and Disconnect was not
    bool connected_ = false;
    bool everConnected_ = false;
    bool disconnectedNotice_ = false;
    double connectDeadline_ = 0;
    double retryAt_ = -1;  // when to start again after a loss; -1: not waiting
    double retryDelay_ = 0;
    int reconnections_ = 0;
    // filled by the callbacks while mosquitto runs inside Service()
    std::vector<Incoming> incoming_;
    bool connectedEvent_ = false;
    std::string lostEvent_;
};

}  // namespace platform
