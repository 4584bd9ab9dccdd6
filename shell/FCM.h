#pragma once
// Push notifications while the app runs: keeps the device's push token where the sign-in request
// finds it ("FCMToken" and the user record) and shows the body of each notification that arrives.
#include <string>

#include "engine/Component.h"

namespace platform {
class PushService;
struct PushMessage;
}  // namespace platform

namespace qirova {

class FCM : public eng::Component {
public:
    // The push service to use; the registry's when null.
    explicit FCM(platform::PushService* service = nullptr) : push(service) {}
    ~FCM() override;

    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const platform::PushMessage& message);

    bool IsRegistered() const { return registered; }

protected:
    // Checks the service's dependencies and registers for its notices.
    void Awake() override;
    void OnDestroy() override;

private:
    void Unregister();

    platform::PushService* push = nullptr;
    bool registered = false;
};

}  // namespace qirova
