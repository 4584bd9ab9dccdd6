#pragma once
// One row of the result list: the finisher's rank badge, name and (in tournaments) prize. A
// row clears its texts whenever it is hidden.
#include <array>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "match/MatchEndRecords.h"

namespace eng {
class Text;
class Image;
class Node;
}  // namespace eng

namespace qirova {

class BotPlayersWinnerObjec : public eng::Component {
public:
    // ---- layout ----
    eng::Text* txtPlayerName = nullptr;
    eng::Text* txtPlayerPrice = nullptr;
    eng::Node* priceTag = nullptr;         // the price with its rupee sign; txtPlayerPrice's node when null
    eng::Image* rankBadge = nullptr;       // the badge of the finishing rank
    eng::Image* ownMark = nullptr;         // the dot that marks the signed-in player's row
    std::array<eng::SpriteRef, 4> badges;  // ranks 1 to 4
    eng::Image* colourChip = nullptr;      // the player's pawn, in the colour he played
    std::array<eng::SpriteRef, 4> colourTokens;  // by colour index
    eng::Color ownColor, otherColor;

    void SetData(const Winners& winnerData, bool isTournamentPlayer);
    // Shows the pawn of colour index `colour`; hides it for one out of range.
    void ShowColour(int colour);
    void Reset();

protected:
    void OnDisable() override;

private:
    void ShowPrice(bool shown);
};

}  // namespace qirova
