#pragma once
// The messages of the in-match chat channel: the roll sent by the roller's device, the pawn step,
// and the union every received message is read as. Keys are written in the order listed.
#include <string>

#include <nlohmann/json.hpp>

namespace qirova {

namespace chatmessage {
// Writes a record's fields as JSON keys, in the order its Fields lists them.
struct Writer {
    nlohmann::ordered_json& out;
    template <class T>
    bool operator()(const char* key, const T& field) {
        out[key] = field;
        return true;
    }
};

template <class R>
std::string Serialize(R& record) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    Writer writer{out};
    record.Fields(writer);
    return out.dump();
}
}  // namespace chatmessage

struct LudoPhotonChatMessageDataDice {
    std::string playerId;
    std::string sendTime;
    bool isDiceRollEvent = true;
    std::string diceKey;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("sendTime", sendTime);
        v("isDiceRollEvent", isDiceRollEvent);
        v("diceKey", diceKey);
    }
};

struct LudoPhotonChatMessageDataToken {
    std::string playerId;
    std::string sendTime;
    bool isPawnMovementEvent = true;
    int tokenId = 0;
    int currentDistance = 0;
    int stepsToMove = 0;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("sendTime", sendTime);
        v("isPawnMovementEvent", isPawnMovementEvent);
        v("tokenId", tokenId);
        v("currentDistance", currentDistance);
        v("stepsToMove", stepsToMove);
    }
};

struct LudoPhotonChatMessageData {
    std::string playerId;
    std::string sendTime;
    bool isDiceRollEvent = false;
    std::string diceKey;
    bool isPawnMovementEvent = false;
    int tokenId = 0;
    int currentDistance = 0;
    int stepsToMove = 0;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("sendTime", sendTime);
        v("isDiceRollEvent", isDiceRollEvent);
        v("diceKey", diceKey);
        v("isPawnMovementEvent", isPawnMovementEvent);
        v("tokenId", tokenId);
        v("currentDistance", currentDistance);
        v("stepsToMove", stepsToMove);
    }
};

}  // namespace qirova
