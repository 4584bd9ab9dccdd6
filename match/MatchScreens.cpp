#include "match/MatchScreens.h"

#include "engine/Node.h"
#include "match/MatchEndScreens.h"
#include "shell/UIManager.h"

namespace qirova {

void BuildMatchScreens(UIManager& registry, eng::Node& screenRoot) {
    (void)registry;
    (void)screenRoot;
    BuildMatchEndScreens(registry, screenRoot);
}

}  // namespace qirova
