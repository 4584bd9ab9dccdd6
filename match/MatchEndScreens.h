#pragma once
// Builders of the end-of-match screens (the winner screen and the result list, overlays that draw
// over the match screen) and of the start-wait and tournament timer screens, at 720x1280. They
// fill the registry's timer slots and the registry calls that open them.
namespace eng {
class Node;
}

namespace qirova {

class UIManager;
class WinnerScreen;
class botsGameFinishScreen;

struct MatchEndScreens {
    WinnerScreen* winner = nullptr;
    botsGameFinishScreen* results = nullptr;
    // Closes both (the match screen does so when it opens and when it closes).
    void CloseAll() const;
};

// Built hidden under the screen root; call after the match screen is built so that the end
// screens draw over it.
MatchEndScreens BuildMatchEndScreens(UIManager& registry, eng::Node& screenRoot);

}  // namespace qirova
