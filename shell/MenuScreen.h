#pragma once
// The in-match menu of the pass-and-play match: leave the game (after a confirmation) or close.
#include "shell/MonoTemplate.h"

namespace qirova {

class MenuScreen : public MonoTemplate {
public:
    void CloseWindow();
    void LeaveTheGame();
};

}  // namespace qirova
