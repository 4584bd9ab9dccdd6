#pragma once
// The popup of the tournament list that shows how a tournament's prize is split by rank.
#include <string>

#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace qirova {

class PrizeDistribution : public MonoTemplate {
public:
    // ---- layout ----
    eng::Text* title = nullptr;
    eng::Text* entryFee = nullptr;
    eng::Node* player1 = nullptr;
    eng::Node* player2 = nullptr;
    eng::Node* player3 = nullptr;
    eng::Node* player4 = nullptr;
    eng::Text* plr1 = nullptr;
    eng::Text* plr2 = nullptr;
    eng::Text* plr3 = nullptr;
    eng::Text* plr4 = nullptr;
    // The card, made shorter while ranks 3 and 4 are hidden; optional.
    eng::Node* card = nullptr;
    float cardHeight = 0, hiddenRanksHeight = 0;

    // Fills the popup for the tournament `tName` and opens it. A "1v1" tournament pays rank 1
    // only: rank 2 shows "0" and ranks 3 and 4 are hidden.
    void OpenPrizeDistribution(const std::string& tName, double player1WinPrice, double player2WinPrice,
                               const std::string& eFee);
    void closebuttonTap();

    // A prize as the popup writes it: the single-precision value in its shortest plain decimal
    // text ("18", "12.5"); 0 for a value that is not a finite number.
    static std::string PrizeText(double value);
};

}  // namespace qirova
