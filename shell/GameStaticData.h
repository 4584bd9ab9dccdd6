#pragma once
// The static hand-over between the menus and a match: who plays, and what kind of match it is.
#include <string>
#include <vector>

#include "shell/ShellTypes.h"

namespace qirova {

struct GameStaticData {
    static inline int playerCount = 0;
    static inline GamesType gamesType = GamesType::Player2;
    static inline int numberGoties = 1;
    static inline int vsComputerColorIndex = 0;
    static inline bool commingBackFromGame = false;
    // names of the local players in seat order, as the setup panel accepted them
    static inline std::vector<std::string> playersName;
};

}  // namespace qirova
