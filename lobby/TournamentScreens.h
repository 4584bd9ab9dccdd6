#pragma once
// Builder of the tournament list with its rows, tabs, notice and prize popup in the shared look;
// fills the registry's slots and calls, and binds the home screen's tournament tile to the list.
#include "engine/Node.h"

namespace qirova {

class UIManager;
class HomeScreen;

void BuildTournamentScreens(UIManager& registry, eng::Node& screenRoot, HomeScreen* home);

}  // namespace qirova
