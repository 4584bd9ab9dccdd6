#pragma once
// Records of the opponent search: who has joined the table so far ("startTimer"), and the answer to
// the search's "JoinRoom".
#include <string>
#include <vector>

#include "protocol/GameStartDataResp.h"

namespace qirova {

// An entry of "joiners": a player seated at the table.
struct Joinersusers {
    std::string playerName;
    std::string id;
    int avatar = 0;          // index into the avatar list
    std::string profilePic;  // a path on the asset origin; empty or "default.png" for none

    template <class V>
    void Fields(V& v) {
        v("playerName", playerName);
        v("id", id);
        v("avatar", avatar);
        v("profilePic", profilePic);
    }
};

// The broadcast "startTimer" (no envelope): seconds left and who has joined.
struct StartTimerData {
    std::string tableId;
    int timer = 0;
    std::vector<Joinersusers> joiners;

    template <class V>
    void Fields(V& v) {
        v("tableId", tableId);
        v("timer", timer);
        v("joiners", joiners);
    }
};

// "result" of the search's "JoinRoom": the table's listing fields and, when a match already
// exists for the player, its room record.
struct SearchingJoinGameResponse {
    std::string _id;
    int onlineUser = 0;
    double entryFee = 0;
    double totalPrice = 0;
    double totalCom = 0;
    std::string goti;
    GameStartDataResp runningGameData;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("onlineUser", onlineUser);
        v("entryFee", entryFee);
        v("totalPrice", totalPrice);
        v("totalCom", totalCom);
        v("goti", goti);
        v("runningGameData", runningGameData);
    }
};

}  // namespace qirova
