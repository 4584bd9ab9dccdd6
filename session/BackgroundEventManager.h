#pragma once
// Background checks of the session: the wallet balance refresh every 5 seconds while a signed-in
// player is on an ordinary screen, and the server's maintenance status on request.
#include <memory>
#include <string>

#include "engine/Component.h"

namespace qirova {

class BackgroundEventManager : public eng::Component {
public:
    static inline BackgroundEventManager* instance = nullptr;  // the first one made

    double refreshSeconds = 5;

    BackgroundEventManager();
    ~BackgroundEventManager() override;

    // Sends "GetServerMaintenanceStatus" and shows or hides the maintenance panel by the answer.
    void CheckServerMaitenanceStatus();
    // Sends "Playerprofile" and takes the balance and winnings from the answer.
    void GetProfileEventCall();

    // Whether the loop would ask for the profile now.
    bool ShouldRefreshProfile() const;

    void ResponseOfGetProfile(const std::string& packet);
    void ResponseOfCheckServerMaitenanceStatus(const std::string& packet);

protected:
    void OnEnable() override;

private:
    eng::Sequence ProfileLoop();

    // Acknowledgements that arrive after this object is gone are dropped.
    std::shared_ptr<BackgroundEventManager*> self;
};

}  // namespace qirova
