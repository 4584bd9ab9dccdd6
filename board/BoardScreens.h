#pragma once
// Builders of the board screens at 720x1280: each creates the screen's node subtree under the
// screen root (hidden, as screens start), wires every component field and returns the
// screen's component for the registry slot.
namespace eng {
class Node;
}

namespace qirova {

class GameController;
class LocalGamePlayPanel;

// The local match screen "LocalGameScreen": board, quarters, pawns, seats with their dice,
// the turn engine, the start animation and the result screen. Registry slot LocalGameScreen.
GameController* BuildLocalGameScreen(eng::Node& screenRoot);

// The pass-and-play setup panel "LocalGamePlayPanel". Registry slot localGamePlay.
LocalGamePlayPanel* BuildLocalGamePlayPanel(eng::Node& screenRoot);

}  // namespace qirova
