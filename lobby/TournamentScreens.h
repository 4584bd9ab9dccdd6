#pragma once
// Builder of the tournament list with its rows, tabs, notice and prize popup in the shared look;
// fills the registry's slots and calls.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildTournamentScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
