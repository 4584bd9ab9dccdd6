/*
 * Asks for confirmation before a local match is left, then swaps the match screens for the home
 * screen through the registry.
 */
#include "shell/MenuScreen.h"

#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "shell/GameStaticData.h"
#include "shell/MessagePanel.h"

namespace qirova {

void MenuScreen::CloseWindow() {
    GetNode().SetActive(false);
}

void MenuScreen::LeaveTheGame() {
    MessagePanel* panel = GetMessagePanel();
    if (!panel) {
        platform::Log::Warning("LeaveTheGame: no message popup to ask with");
        return;
    }
    // The answer comes later, from a popup button, and the callback holds a plain this, so the
    // menu must still exist then.
    panel->DisplayConfirmationMessage("are you sure you want to leave the game", [this](bool yes) {
        if (!yes) {
            CloseWindow();
            return;
        }
        // Set before ShowHomeScreen, so the flag is already true while the home screen opens.
        GameStaticData::commingBackFromGame = true;
        CloseWindow();
        if (UIManager* ui = GetUIManager()) {
            ui->CloseSlot(ui->LocalGameScreen);
            ui->HideOnlineMatchScreen();
            ui->ShowHomeScreen();
        }
    });
}

}  // namespace qirova
