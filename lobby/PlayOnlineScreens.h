#pragma once
// Builder of the table listing with its rows, the colour selector and the insufficient-balance
// popup in the shared look; fills the registry's slot and its call that opens the listing.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildPlayOnlineScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
