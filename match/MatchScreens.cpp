#include "match/MatchScreens.h"

#include "engine/Node.h"
#include "match/GamePlayScreenBuilder.h"
#include "shell/UIManager.h"

namespace qirova {

void BuildMatchScreens(UIManager& registry, eng::Node& screenRoot) {
    BuildGamePlayScreen(registry, screenRoot);
}

}  // namespace qirova
