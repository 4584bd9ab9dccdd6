#pragma once
// The blocking notice while the server is under maintenance. While it is shown, every socket
// reconnection asks the server again whether the maintenance is over.
#include <string>

#include "engine/Event.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Text;
}

namespace qirova {

class MaintenancePanel : public MonoTemplate {
public:
    eng::Text* txtMessage = nullptr;

    void OpenPanel(const std::string& message);
    // Asks the background checks for the maintenance status; their answer shows or hides the panel.
    void CheckServerMaitenanceStatus();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Subscription reconnected;
};

}  // namespace qirova
