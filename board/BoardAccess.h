#pragma once
// Registry look-ups shared by the board classes; each tolerates an empty slot.
namespace qirova {

class GameController;
class SoundManager;
class MessagePanel;

// The registry's local match screen, else the first one created.
GameController* LocalMatchScreen();
// Whether the local match screen is shown.
bool LocalMatchShown();
SoundManager* Sounds();
MessagePanel* Messages();

}  // namespace qirova
