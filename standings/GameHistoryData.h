#pragma once
// One row of the game history: date, table amount, result and coins of one past game.
#include "engine/Component.h"
#include "standings/GameHistoryRecords.h"

namespace eng {
class Text;
}

namespace qirova {

class GameHistoryData : public eng::Component {
public:
    eng::Text* date = nullptr;
    eng::Text* Game = nullptr;
    eng::Text* win = nullptr;
    eng::Text* coins = nullptr;
    gameHistoryData Data;

    void SetData(const gameHistoryData& ResultData);
    void Reset();
};

}  // namespace qirova
