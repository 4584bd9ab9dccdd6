#pragma once
// The game rules page, reached from the home screen.
#include "content/ContentPage.h"

namespace qirova {

class GameRules : public ContentPage {
public:
    GameRules() : ContentPage("RulesDetails  : ") {}
    void CloseWindow();

protected:
    void SendRequest(SocketGameManager& requests, SocketGameManager::Ack ack) override;
    const char* RequestName() const override { return "RulesDetails"; }
};

}  // namespace qirova
