#pragma once
// Builder of the withdrawal form, the withdrawal history and the purchase history in the shared
// look; fills the registry's slots.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildWithdrawScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
