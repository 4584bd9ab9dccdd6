#pragma once
// Builds the online match screen at 720x1280 (board, four seats, top bar, waiting panel, start
// animation), fills the registry slot gamePlayScreen and the registry and session calls the
// screen answers.
namespace eng {
class Node;
}

namespace qirova {

class GamePlayScreen;
class UIManager;

GamePlayScreen* BuildGamePlayScreen(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
