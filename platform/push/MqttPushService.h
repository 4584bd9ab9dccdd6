#pragma once
// Desktop push over MQTT: the device token names a topic on the broker, and every notification
// published there ({"title","body","data"}) reaches the app. libmosquitto's network thread only
// queues; Poll() hands the notices over on the UI thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/interfaces/PushService.h"
#include "platform/storage/AppSettings.h"

struct mosquitto;

namespace platform {

class MqttPushService : public PushService {
public:
    struct Options {
        BrokerSettings broker;
        std::filesystem::path tokenFile;  // where the device token is kept (data folder)
        // How long CheckAndFixDependencies waits for the broker's first answer. A broker that has
        // not answered by then counts as on its way; the network thread keeps connecting.
        double connectWaitSeconds = 0.3;
        // Back-off between reconnection attempts, doubling from min to max.
        int reconnectDelayMinSeconds = 1;
        int reconnectDelayMaxSeconds = 8;
        int keepAliveSeconds = 30;
    };

    explicit MqttPushService(Options options);
    // Disconnects and joins the network thread; no notice or callback runs after it.
    ~MqttPushService() override;
    MqttPushService(const MqttPushService&) = delete;
    MqttPushService& operator=(const MqttPushService&) = delete;

    // Makes or reads the device token, then connects to the broker and subscribes to the token's
    // topic. Unavailable (with the reason) when no broker is set, or it refuses or cannot be
    // reached; a later call tries again. Available at once while a connection is running.
    Status CheckAndFixDependencies() override;
    void Register(std::function<void(const std::string& token)> onToken,
                  std::function<void(const PushMessage&)> onMessage) override;
    void Unregister() override;
    void Poll() override;

    // Empty before the first check.
    const std::string& Token() const { return token_; }
    // The token's topic is subscribed on a live connection (as the network thread last saw it).
    bool Subscribed() const;

private:
    struct Shared;
    void StopClient();

    Options options_;
    std::string token_;
    bool tokenNoticePending_ = false;
    std::function<void(const std::string&)> onToken_;
    std::function<void(const PushMessage&)> onMessage_;
    std::unique_ptr<Shared> shared_;  // what the network thread sees; lives while the client does
    ::mosquitto* mosq_ = nullptr;
    bool loopRunning_ = false;
};

}  // namespace platform
