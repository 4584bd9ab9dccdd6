#pragma once
// Builder of the deposit screens: the plan list with its payment options sheet and UPI code, the
// payment page sheet and the store purchase panel; fills the registry's slots and calls.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildDepositScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
