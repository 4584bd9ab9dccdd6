#pragma once
// The room record every matchmaking road hands to the online match screen ("gameStart", the
// running game of "checkRunningGame", the computer and private-room answers). A new record has
// gameStarted true and every string empty, so a missing key keeps those values.
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/RecordReader.h"

namespace qirova {

struct GameStartDataResp {
    bool gameStarted = true;
    std::string selectedGoti;  // the player's colour name
    int playerCount = 0;
    std::string tableId;
    std::string boardId;
    std::string tournamentId;
    std::string uniqueId;
    std::string nameSpace;

    template <class V>
    void Fields(V& v) {
        v("gameStarted", gameStarted);
        v("selectedGoti", selectedGoti);
        v("playerCount", playerCount);
        v("tableId", tableId);
        v("boardId", boardId);
        v("tournamentId", tournamentId);
        v("uniqueId", uniqueId);
        v("nameSpace", nameSpace);
    }

    static GameStartDataResp FromJson(const nlohmann::json& j) {
        return record::FromJson<GameStartDataResp>(j, "GameStartDataResp");
    }
    nlohmann::ordered_json ToJson() const {
        return {{"gameStarted", gameStarted}, {"selectedGoti", selectedGoti}, {"playerCount", playerCount},
                {"tableId", tableId},         {"boardId", boardId},           {"tournamentId", tournamentId},
                {"uniqueId", uniqueId},       {"nameSpace", nameSpace}};
    }
};

}  // namespace qirova
