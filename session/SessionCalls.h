#pragma once
// Calls the session makes into screens of other subsystems. Each screen fills its entry when it
// is built; an empty entry is skipped with a log line, so the session runs before they exist.
#include <functional>
#include <string>

namespace qirova {

struct SessionCalls {
    std::function<void()> rePosition;         // SplashScreen: restart start-up
    std::function<void()> AutoLogin;          // LoginScreen: automatic sign-in
    std::function<void()> homeOpeningChecks;  // HomeScreen: the checks it runs when it opens
    // MaintenancePanel.OpenPanel with the broadcast's message as its text
    std::function<void(const std::string& text)> OpenMaintenancePanel;
    // GamePlayScreen: acknowledgement handler of "ReconnectGame"
    std::function<void(const std::string& packet)> ReconnectJoinRoomresponse;
    std::function<void()> ReconnectPrivateCall;   // CreateRoom
    std::function<void()> RejoinReconnect;        // searchingPanel
    std::function<void(double)> homeChips;        // HomeScreen.Chips
    std::function<void(double)> tournamentChips;  // TournamentList.Chips
};

}  // namespace qirova
