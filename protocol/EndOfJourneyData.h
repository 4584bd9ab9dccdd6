#pragma once
// The record of several in-match broadcasts ("rollingDice", "skipMove", "KeepCurrentPlayer",
// "EndOfJourney"); only "rollingDice" uses diceKey.
#include <string>

namespace qirova {

struct EndOfJourneyData {
    std::string playerId;
    std::string boardId;
    std::string diceKey;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("boardId", boardId);
        v("diceKey", diceKey);
    }
};

}  // namespace qirova
