#include "match/MatchScreens.h"

#include "engine/Node.h"
#include "shell/UIManager.h"

namespace qirova {

void BuildMatchScreens(UIManager& registry, eng::Node& screenRoot) {
    (void)registry;
    (void)screenRoot;
}

}  // namespace qirova
