#pragma once
// The local match screen: seats the players on the board when it opens, hands them to the turn
// engine, and holds the board artwork the online match shares (die faces, rank badges).
#include <vector>

#include "engine/Event.h"
#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Animation;
class Node;
}  // namespace eng

namespace qirova {

class GamePlayController;
class GameResultScreen;
class PartOfBoard;
class PathManager;
class PlayerData;

class GameController : public MonoTemplate {
public:
    static inline GameController* instance = nullptr;
    // Switches the dice debug panel on or off.
    static inline eng::Event<bool> OnDebugModeStart;

    static constexpr int kDebugTaps = 5;

    GameController();
    ~GameController() override;

    GamePlayController* gamePlayController = nullptr;
    GameResultScreen* resultScreen = nullptr;
    std::vector<eng::Node*> winnerPlace;
    std::vector<eng::SpriteRef> winnerPosition;  // rank badges: entry 0 for the first to finish
    std::vector<PartOfBoard*> boardParts;
    eng::SpriteRef defaultDice;
    eng::Animation* gameStartAnim = nullptr;
    std::vector<PlayerData*> idealPlayers;
    std::vector<eng::SpriteRef> diceValueSprite;  // faces 1..6 at 0..5
    eng::SpriteRef diceDefaultImage;
    PathManager* pathManager = nullptr;
    eng::Node* pawnsNewParent = nullptr;
    eng::Node* avatarGenterInfo = nullptr;
    std::vector<PlayerData*> inGamePlayers;
    // a seated player's picture, by the colour index of the quarter it plays
    std::vector<eng::SpriteRef> colourAvatars;
    eng::Component* controller = nullptr;
    int debugCounter = 0;

    const std::vector<PlayerData*>& GetPlayers() const { return idealPlayers; }
    std::vector<PlayerData*> GetGamePlayers() const { return inGamePlayers; }
    PathManager* GetPathManager() const { return pathManager; }
    const eng::SpriteRef& DiceDefaultImage() const { return diceDefaultImage; }

    // Callers pass 1..6.
    eng::SpriteRef GetDiceValue(int steps) const;
    void OnTurnOnDebugMode();
    void SetGameDataForLocalWithComputer() {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    PartOfBoard* QuarterOfColour(int colorIndex) const;
    void SeatPlayers();
    void CloseWinningScreen();
};

}  // namespace qirova
