#pragma once
// Builder of the lobby's screens in the shared look: creates them hidden under the screen root,
// assigns their registry slots and places, and fills the session's calls into them.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildLobbyScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
