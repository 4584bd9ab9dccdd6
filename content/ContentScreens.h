#pragma once
// Builds the content pages in the shared look under the screen root (all hidden), assigns their
// registry slots and fills the registry's and the session's calls that reach them.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildContentScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
