#pragma once
// Builder of the game history screen in the shared look; fills the registry's slot and the call
// through which the profile opens it.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildGameHistoryScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
