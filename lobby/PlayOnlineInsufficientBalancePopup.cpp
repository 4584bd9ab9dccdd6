/*
 * Leads from a refused seat to the deposit screen, opening it only if its slot holds a component,
 * and closes the popup whether or not that screen could be opened.
 */
#include "lobby/PlayOnlineInsufficientBalancePopup.h"

#include "platform/log/DebugLog.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

void PlayOnlineInsufficientBalancePopup::OpenAddCash() {
    UIManager* ui = GetUIManager();
    if (ui && ui->storeScreen && ui->FindSlotComponent(ui->storeScreen))
        ui->OpenSlot(ui->storeScreen);
    else  // the player is back on the listing either way
        platform::Log::Debug("PlayOnlineInsufficientBalancePopup: no deposit screen yet; nothing opened");
    ClosePanel();
}

void PlayOnlineInsufficientBalancePopup::ClosePanel() {
    MyExtension::Close(this);
}

}  // namespace qirova
