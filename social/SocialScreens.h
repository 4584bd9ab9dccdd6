#pragma once
// Builder of the online match's social panels in the shared look: the quick-message panel, the
// player details popup with its emoji grid, the flying emoji's template and the emoji catalogue;
// fills the registry's slots and the calls through which the match screen reaches them.
namespace eng {
class Node;
}

namespace qirova {

class UIManager;

void BuildSocialScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
