#pragma once
// Builder of the referral list with its rows and month buttons in the shared look; fills the
// registry's slot.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildReferAndEarnScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
