/*
 * Closes the rules page and names the socket request that ContentPage sends to fill it.
 */
#include "content/GameRules.h"

#include "shell/MyExtension.h"

namespace qirova {

void GameRules::CloseWindow() {
    MyExtension::Close(this);
}

void GameRules::SendRequest(SocketGameManager& requests, SocketGameManager::Ack ack) {
    requests.RulesDetails(std::move(ack));
}

}  // namespace qirova
