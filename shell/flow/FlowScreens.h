#pragma once
// Builds the shell's screens that talk to the server: the splash (shown by the registry at start)
// and the settings screen (hidden), the remote configuration service, and fills their slots and
// calls entries.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildShellFlowScreens(UIManager& registry, eng::Node& screenRoot);
// Draws the splash's logo once, so that a thread beside the start-up can do it.
void PrewarmShellFlowArt();

}  // namespace qirova
