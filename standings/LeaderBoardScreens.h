#pragma once
// Builder of the leaderboard screen with its winners' and referral month panels in the shared
// look; fills the registry's slot, banner places and the call that opens the referral months.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildLeaderBoardScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
