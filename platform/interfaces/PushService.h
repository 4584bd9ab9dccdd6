#pragma once
// The push-messaging service: a device token and the notifications sent to it. Notices are
// delivered on the UI thread from Poll().
#include <functional>
#include <string>

namespace platform {

struct PushMessage {
    std::string from;  // sender (the topic on the desktop)
    std::string title;
    std::string body;     // empty when the notification has none
    std::string data;     // the data object as compact JSON text ("{}" when absent)
    std::string rawData;  // the payload exactly as received
};

class PushService {
public:
    struct Status {
        bool available = false;
        std::string reason;  // why not, for the log
    };
    virtual ~PushService() = default;
    // Checks and fixes what the service needs (the broker on the desktop).
    virtual Status CheckAndFixDependencies() = 0;
    // Registers for the two notices. The token notice comes once the token is known (at once when
    // it is already made) and again whenever it changes.
    virtual void Register(std::function<void(const std::string& token)> onToken,
                          std::function<void(const PushMessage&)> onMessage) = 0;
    virtual void Unregister() = 0;
    virtual void Poll() = 0;
};

}  // namespace platform
