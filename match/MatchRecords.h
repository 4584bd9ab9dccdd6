#pragma once
// The records of the in-match broadcasts: seating ("playerInfoList"), the start countdown, the
// turn timer, rolls, moves, kills, the missed-turn count, quick messages and emoji. Read by field
// name; a missing key keeps the default.
#include <cstdint>
#include <string>
#include <vector>

#include "board/PawnControl.h"
#include "protocol/RecordReader.h"

namespace qirova {

struct TokensItem {
    int id = 0;
    int startPos = 0;
    int currentPos = 0;
    int distance = 0;  // 0 or less: in the yard; d: on square d - 1 of the seat's path
    int inAtTurn = 0;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("startPos", startPos);
        v("currentPos", currentPos);
        v("distance", distance);
        v("inAtTurn", inAtTurn);
    }
};

struct PlayerInfoItem {
    std::string username;
    std::string mobile;
    std::string id;  // "" marks an empty server seat
    int seatIndex = 0;
    int avatar = 0;
    std::string profilePic;  // relative to the image origin; "default.png" or "" when none
    std::string tokenColor;
    int colorIndex = 0;  // selects the board quarter
    std::vector<TokensItem> tokens;

    template <class V>
    void Fields(V& v) {
        v("username", username);
        v("mobile", mobile);
        v("id", id);
        v("seatIndex", seatIndex);
        v("avatar", avatar);
        v("profilePic", profilePic);
        v("tokenColor", tokenColor);
        v("colorIndex", colorIndex);
        v("tokens", tokens);
    }
};

struct WinnerPrize {
    int Rank = 0;
    double amount = 0;

    template <class V>
    void Fields(V& v) {
        v("Rank", Rank);
        v("amount", amount);
    }
};

struct PlayerInfoList {
    std::string boardId;
    std::vector<PlayerInfoItem> playerInfo;  // in server seat order
    std::string gamePlayercounts;
    std::string gamePlaySelectedGoti;
    std::vector<WinnerPrize> winnerPrizeData;

    template <class V>
    void Fields(V& v) {
        v("boardId", boardId);
        v("playerInfo", playerInfo);
        v("gamePlayercounts", gamePlayercounts);
        v("gamePlaySelectedGoti", gamePlaySelectedGoti);
        v("winnerPrizeData", winnerPrizeData);
    }
};

struct gameStartTimerData {
    int timer = 0;
    std::string message;
    std::string playerId;
    std::string boardId;

    template <class V>
    void Fields(V& v) {
        v("timer", timer);
        v("message", message);
        v("playerId", playerId);
        v("boardId", boardId);
    }
};

struct TurnPlayerData {
    int diceValue = 0;
    std::vector<TokensItem> tokens;  // in pawn order

    template <class V>
    void Fields(V& v) {
        v("diceValue", diceValue);
        v("tokens", tokens);
    }
};

struct TurnTimerData {
    std::string playerId;
    std::string boardId;
    float timer = 0;     // seconds left in the turn
    float maxTimer = 0;  // length of a turn
    bool diceRolled = false;
    TurnPlayerData turnPlayerData;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("boardId", boardId);
        v("timer", timer);
        v("maxTimer", maxTimer);
        v("diceRolled", diceRolled);
        v("turnPlayerData", turnPlayerData);
    }
};

struct RollDiceDetails {
    std::vector<PawnData> readyToMove;  // only "id" is read
    std::string boardId;
    std::string playerId;
    int diceValue = 0;
    bool isRoll = false;

    template <class V>
    void Fields(V& v) {
        v("readyToMove", readyToMove);
        v("boardId", boardId);
        v("playerId", playerId);
        v("diceValue", diceValue);
        v("isRoll", isRoll);
    }
};

struct PlayerActionDetails {
    int tokenId = 0;
    int currentDistance = 0;  // before the move
    int stepsToMove = 0;
    std::string boardId;
    std::string playerId;  // owner of the pawn

    template <class V>
    void Fields(V& v) {
        v("tokenId", tokenId);
        v("currentDistance", currentDistance);
        v("stepsToMove", stepsToMove);
        v("boardId", boardId);
        v("playerId", playerId);
    }
};

struct Attacker {
    std::string playerId;
    int tokenId = 0;
    int currentDistance = 0;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("tokenId", tokenId);
        v("currentDistance", currentDistance);
    }
};

struct KilledPlayer {
    std::string playerId;
    int tokenId = 0;
    int currentDistance = 0;  // where the pawn stood when it was taken

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("tokenId", tokenId);
        v("currentDistance", currentDistance);
    }
};

struct PlayerKillDetails {
    Attacker attacker;
    KilledPlayer killedPlayer;
    std::string boardId;

    template <class V>
    void Fields(V& v) {
        v("attacker", attacker);
        v("killedPlayer", killedPlayer);
        v("boardId", boardId);
    }
};

// "result" of the "GetPlayerDefaultTurnCount" answer.
struct skipstepsresp {
    int turnCount = 0;  // turns missed so far

    template <class V>
    void Fields(V& v) {
        v("turnCount", turnCount);
    }
};

// The broadcast "displayMessage": a quick message of a player.
struct MessageDisplayData {
    std::string playerId;  // the sender
    std::string message;

    template <class V>
    void Fields(V& v) {
        v("playerId", playerId);
        v("message", message);
    }
};

// The broadcast "sendEmoji": an emoji thrown from one seat's player to another's.
struct SendEmoji {
    std::string senderId;
    std::string receiverId;
    std::int32_t emojiId = 0;

    template <class V>
    void Fields(V& v) {
        v("senderId", senderId);
        v("receiverId", receiverId);
        v("emojiId", emojiId);
    }
};

}  // namespace qirova
