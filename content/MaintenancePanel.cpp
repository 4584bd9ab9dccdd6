/*
 * Shows the maintenance message and, on each socket reconnection while enabled, passes the status
 * question to BackgroundEventManager. The panel does not close itself here.
 */
#include "content/MaintenancePanel.h"

#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "session/BackgroundEventManager.h"
#include "session/Lobby.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"

namespace qirova {

void MaintenancePanel::OpenPanel(const std::string& message) {
    if (txtMessage) txtMessage->SetText(eng::CutText(message, limits::kNotice));
    MyExtension::Open(this);
}

void MaintenancePanel::OnEnable() {
    // Held in a member because the handler captures this; OnDisable resets it, so a hidden panel
    // asks nothing.
    reconnected = Game::Lobby::OnSocketReconnected.Subscribe([this] { CheckServerMaitenanceStatus(); });
}

void MaintenancePanel::OnDisable() {
    reconnected.Reset();
}

void MaintenancePanel::CheckServerMaitenanceStatus() {
    if (BackgroundEventManager* checks = BackgroundEventManager::instance)
        checks->CheckServerMaitenanceStatus();
    else
        platform::Log::Warning("MaintenancePanel: no background checks to ask for the maintenance status");
}

}  // namespace qirova
