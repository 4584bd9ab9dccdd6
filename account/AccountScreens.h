#pragma once
// Builds the sign-in screens (hidden) in the shared look, assigns their registry slots and fills
// the calls other subsystems make into them.
#include "engine/Node.h"

namespace qirova {

class UIManager;

// The login screen, the registration panel and the one-time-password screen.
void BuildAccountScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
