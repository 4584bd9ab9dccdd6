#pragma once
// The pass-and-play setup panel: number of players, a name and a colour for each, the name
// check, and the hand-over to the local match screen.
#include <array>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Image;
class InputField;
class Node;
}  // namespace eng

namespace qirova {

// One player row of the setup panel.
struct PlayerDetail {
    eng::Node* mainObj = nullptr;
    eng::Button* colorButton = nullptr;  // its image shows the row's colour
    eng::InputField* playerNameInput = nullptr;
    bool open = false;

    void ShowObject(bool b);
    bool IsOpen() const { return open; }
};

class LocalGamePlayPanel : public MonoTemplate {
public:
    std::vector<PlayerDetail> goPlayerDetails;      // four rows
    std::vector<eng::SpriteRef> playerColors;       // swatches by colour index
    std::vector<eng::Color> colorForError;          // by row
    std::vector<eng::Image*> imgPlayerCountButton;  // button k stands for k + 2 players
    eng::SpriteRef activeButtonSprite, normalButtonSprite;
    int numbersOfPlayer = 2;
    int playerSelectingColor = 0;
    std::vector<int> selectedColors;  // a permutation of 0..3 once created
    eng::Node* selector = nullptr;    // the colour picker popup

    void SetPlayerCount(int number);
    void ResetPlayerInputField();
    void SelectColor(int playerIndex);
    void SetPlayerColors(int colorIndex);
    std::vector<int> GetSelectedPlayerColor() const;
    bool CheckForErrors();
    void OpenGameScene();
    void CloseButtonTap();

    // "Please Enter Name For <colour tag> player" for row k.
    std::string ErrorTextForRow(int k) const;

protected:
    void OnEnable() override;

private:
    void ShowColour(int row, int colorIndex);
};

}  // namespace qirova
