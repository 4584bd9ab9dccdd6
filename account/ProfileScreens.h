#pragma once
// Builder of the profile screen, the profile editor and the earnings report in the shared look;
// fills the registry's slots, the places of the user's picture and name, and the profile call.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildProfileScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
