#pragma once
// The records of a match's end: the winner ("GameFinished", and each finisher's "PlayerGameWin"),
// the ordered results ("GameFinishedBots") and the answer to "PlayAgain".
#include <string>
#include <vector>

#include "protocol/RecordReader.h"

namespace qirova {

struct Winners {
    std::string playerId;
    std::string playerName;
    std::string mobile;
    double amount = 0;
    int rank = 0;             // 1 for the winner
    int winnerSeatIndex = 0;  // not read
    int commission = 0;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("playerName", playerName);
        v("mobile", mobile);
        v("amount", amount);
        v("rank", rank);
        v("winnerSeatIndex", winnerSeatIndex);
        v("commission", commission);
    }
};

struct PlayerGameWin {
    Winners winners;
    std::string boardId;

    template <class V>
    void Fields(V& v) {
        v("winners", winners);
        v("boardId", boardId);
    }
};

struct PlayerGameWinBots {
    std::vector<Winners> winners;  // in finishing order
    std::string boardId;
    bool isTournament = false;

    template <class V>
    void Fields(V& v) {
        v("winners", winners);
        v("boardId", boardId);
        v("isTournament", isTournament);
    }
};

// "result" of the "PlayAgain" answer.
struct PlayAgainData {
    std::string playerId;
    std::string tableId;         // the table to search on
    std::string userSelectGoti;  // the choice to search with

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("tableId", tableId);
        v("userSelectGoti", userSelectGoti);
    }
};

}  // namespace qirova
