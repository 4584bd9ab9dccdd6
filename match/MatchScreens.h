#pragma once
// Builders of the online match screens at 720x1280: the match screen with its seats and end
// screens, the start-wait screen and the tournament timer. Each fills its registry slot and the
// registry calls it answers.
namespace eng {
class Node;
}

namespace qirova {

class UIManager;

void BuildMatchScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
