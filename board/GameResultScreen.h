#pragma once
// The end-of-match screen: the finishing order of a local match (or the online and losing variants).
#include <vector>

#include "shell/MonoTemplate.h"

namespace eng {
class Node;
}

namespace qirova {

class GameResultScreen : public MonoTemplate {
public:
    eng::Node* onlineGameResult = nullptr;
    eng::Node* offlineGameResult = nullptr;
    eng::Node* loseScreen = nullptr;
    eng::Node* container = nullptr;
    // four result rows; the second child of each row holds the name text
    std::vector<eng::Node*> players;

    void OpenWinningScreen();
    void OpenOnlineGameResult();
    void OpenLocalGameResult();
    void SetPlayerCount();
    void SetComputerPlayers();
    void OpenLosingScreen();
    void CloseWinningScreen();
    void BackToMenuScreen();

private:
    void SetRowName(size_t row, const std::string& name);
};

}  // namespace qirova
