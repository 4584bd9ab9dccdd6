#pragma once
// Builder of the opponent search (with its three reel panels) and the play-with-computer panel at
// 720x1280: creates them hidden under the screen root, assigns their registry slots and places,
// and fills the registry and session calls they answer.
namespace eng {
class Node;
}

namespace qirova {

class UIManager;

void BuildSearchScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
