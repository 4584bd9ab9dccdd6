#pragma once
// The colour selector over the table listing: the player picks one of the pawn colours still
// free on the reserved table, while the free colours change live with other players' picks.
// Picking one hands over to the opponent search.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "lobby/TableRecords.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace qirova {

// The pictures of one colour: the button itself and the mark shown over it while it is taken.
struct GotiSprites {
    eng::SpriteRef colorSprite;
    eng::SpriteRef checkMark;
};

class ColorSelector : public MonoTemplate {
public:
    static constexpr const char* kPleaseSelectColor = "Please select color";

    ColorSelector();
    ~ColorSelector() override;

    // ---- layout ----
    // Button i stands for colour index i; its first child is the check mark.
    std::array<eng::Button*, GotiColor::kCount> btnColorSelector{};

    // ---- state ----
    UserSelectGoti selectData;
    std::vector<int> selectedColors;  // taken colour indices
    std::function<void(int)> onClickCallback;
    std::function<void(int)> colorCallback;
    std::string tableId;
    int colorIndex = -1;     // the chosen colour, -1 for none
    EnterRoomData roomData;  // holds the free colours

    // Prepares the buttons with the pictures and the taken colours and opens the selector.
    void OpenColorSelector(const std::string& tableId,
                           const std::array<GotiSprites, GotiColor::kCount>& colors,
                           const std::vector<int>& selectedColors, eng::Image* playerColor,
                           std::function<void(int)> onClickCallback, std::function<void(int)> callback);
    // Exactly the colours of roomData's "colorId" are clickable; check marks stay as they are.
    void SetToken();
    // Taken colours selected, the others deselected.
    void SetPawsButtons(const std::vector<int>& selectedColors);
    // The action of colour button i.
    void SetColor(int i);
    // Hands over to the opponent search with the chosen colour.
    void StartGame();
    // The close action: leaves the table ("exitroom").
    void CloseWindow();
    // Releases the player's colour on the server.
    void CalluserSelectGotiRemove();
    void ResetAllColors();

    // Whether button i shows the selected look (check mark shown).
    bool IsSelected(int i) const;
    bool IsClickable(int i) const;

    // ---- broadcasts ----
    void OnGetUserSelectGoti(const std::string& packet);
    void OnUserSelectGotiRemove(const std::string& packet);
    void OnSelectedToken(const std::string& packet);

    // ---- acknowledgements ----
    void ResponseOfexitRoom(const std::string& packet);
    void ResponseOfuserSelectGotiRemove(const std::string& packet);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Select(int i);
    void Deselect(int i);
    void Listen(bool on);
    static void HideLoader();

    bool listening = false;
    std::shared_ptr<ColorSelector*> self;
};

}  // namespace qirova
