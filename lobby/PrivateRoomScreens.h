#pragma once
// Builder of the private-room screens: the join-by-code screen with its keypad and the room
// screen, hidden under the screen root, with their registry slots and the session's call.
#include "engine/Node.h"

namespace qirova {

class UIManager;

void BuildPrivateRoomScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
