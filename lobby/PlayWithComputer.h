#pragma once
// The panel that starts an online match against computer opponents: two or four seats and a pawn
// colour; the server's answer on the computer namespace is the room, and the match opens at once.
#include <cstdint>
#include <memory>
#include <string>

#include "shell/MonoTemplate.h"

namespace eng {
class Toggle;
class Button;
}  // namespace eng

namespace qirova {

class PlayWithComputer : public MonoTemplate {
public:
    static constexpr const char* kPleaseSelectColor = "Please select color";
    static constexpr const char* kComputerNamespace = "computer";
    static constexpr int kDefaultPlayers = 2;
    static constexpr int kDefaultColour = 2;  // red

    PlayWithComputer();
    ~PlayWithComputer() override;

    // ---- layout ----
    eng::Toggle* twoPlayerToggle = nullptr;
    eng::Toggle* fourPlayerToggle = nullptr;
    eng::Toggle* yellowToggle = nullptr;
    eng::Toggle* blueToggle = nullptr;
    eng::Toggle* redToggle = nullptr;
    eng::Toggle* greenToggle = nullptr;
    eng::Button* button = nullptr;  // start

    // ---- state ----
    int playerCount = kDefaultPlayers;
    int colorIndex = -1;  // 0-3, -1 for none

    // The seat toggles: 2 or 4.
    void SetPlayerCOunt(int i);
    // The colour toggles: yellow 0, blue 1, red 2, green 3.
    void SetColor(int colorId);
    void StartGame();
    void CloseButtonTap();

    void ResponseOfJoinRoom(const std::string& packet);
    // A start has been sent and not answered yet; the start button stays inert meanwhile.
    bool IsStarting() const { return starting; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetStarting(bool value);
    bool starting = false;
    std::uint64_t opening = 0;  // counts the openings, so an answer finds the one that asked
    std::shared_ptr<PlayWithComputer*> self;
};

}  // namespace qirova
