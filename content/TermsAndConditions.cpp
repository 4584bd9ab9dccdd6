/*
 * Requests the terms through the socket manager, and on closing opens the settings slot before
 * closing the page itself.
 */
#include "content/TermsAndConditions.h"

#include "shell/MyExtension.h"

namespace qirova {

void TermsAndConditions::CloseWindow() {
    if (UIManager* ui = GetUIManager()) ui->OpenSlot(ui->settings);
    MyExtension::Close(this);
}

void TermsAndConditions::SendRequest(SocketGameManager& requests, SocketGameManager::Ack ack) {
    requests.TermsDetails(std::move(ack));
}

}  // namespace qirova
