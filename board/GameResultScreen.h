#pragma once
// The end-of-match screen: the finishing order of a local match (or the online and losing variants).
#include <vector>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
class Node;
}  // namespace eng

namespace qirova {

class GameResultScreen : public MonoTemplate {
public:
    eng::Node* onlineGameResult = nullptr;
    eng::Node* offlineGameResult = nullptr;
    eng::Node* loseScreen = nullptr;
    eng::Node* container = nullptr;
    // four result rows; the second child of each row holds the name text
    std::vector<eng::Node*> players;
    // each row's pawn token in its player's colour, and the tokens by colour index
    std::vector<eng::Image*> colourChips;
    std::vector<eng::SpriteRef> colourTokens;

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
    // the row's token in colour `colour`; hidden for a colour out of range
    void SetRowColour(size_t row, int colour);
};

}  // namespace qirova
