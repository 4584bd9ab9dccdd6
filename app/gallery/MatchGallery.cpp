#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "match/skipStepScreen.h"
#include "protocol/GameStartDataResp.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

using nlohmann::ordered_json;

constexpr const char* kBoard = "B-2041";
constexpr const char* kMe = "P-1001";

// A broadcast as the socket hands it over.
std::string Packet(const char* event, const ordered_json& payload) {
    return ordered_json::array({event, payload}).dump();
}

ordered_json Tokens(int base, std::vector<int> distances) {
    ordered_json t = ordered_json::array();
    for (size_t i = 0; i < distances.size(); ++i)
        t.push_back({{"id", base + int(i)},
                     {"startPos", 0},
                     {"currentPos", 0},
                     {"distance", distances[i]},
                     {"inAtTurn", 0}});
    return t;
}

struct Player {
    const char* id;
    const char* name;
    const char* mobile;
    int colour;
    std::vector<int> distances;
};

// The match as recorded from a four-player table: the signed-in player is server seat 2 (red).
ordered_json PlayerList(const std::vector<Player>& players, std::vector<double> prizes) {
    ordered_json entries = ordered_json::array();
    for (size_t s = 0; s < players.size(); ++s) {
        const Player& p = players[s];
        entries.push_back({{"username", p.name},
                           {"mobile", p.mobile},
                           {"id", p.id},
                           {"seatIndex", int(s)},
                           {"avatar", int(s) + 1},
                           {"profilePic", "default.png"},
                           {"tokenColor", ""},
                           {"colorIndex", p.colour},
                           {"tokens", Tokens(10 * int(s) + 1, p.distances)}});
    }
    ordered_json prizeData = ordered_json::array();
    for (size_t r = 0; r < prizes.size(); ++r)
        prizeData.push_back({{"Rank", int(r) + 1}, {"amount", prizes[r]}});
    return {{"boardId", kBoard},
            {"playerInfo", entries},
            {"gamePlayercounts", "4 Players"},
            {"gamePlaySelectedGoti", "4 Goti"},
            {"winnerPrizeData", prizeData}};
}

std::vector<Player> Table(bool underWay) {
    if (!underWay)
        return {{"P-2001", "Ananya", "98xxxxxx21", 0, {0, 0, 0, 0}},
                {"P-2002", "Vikram Singh", "97xxxxxx09", 1, {0, 0, 0, 0}},
                {kMe, "Rahul Sharma", "99xxxxxx42", 2, {0, 0, 0, 0}},
                {"P-2004", "Meera", "90xxxxxx77", 3, {0, 0, 0, 0}}};
    return {{"P-2001", "Ananya", "98xxxxxx21", 0, {0, 14, 31, 0}},
            {"P-2002", "Vikram Singh", "97xxxxxx09", 1, {9, 0, 0, 22}},
            {kMe, "Rahul Sharma", "99xxxxxx42", 2, {3, 0, 18, 0}},
            {"P-2004", "Meera", "90xxxxxx77", 3, {0, 0, 40, 5}}};
}

GamePlayScreen* OpenMatch(AppScene& a, const std::string& nameSpace, bool underWay,
                          std::vector<double> prizes = {160, 40}) {
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = "Rahul Sharma";
    user.playerId = kMe;
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
    GamePlayScreen* match = ui.gamePlayScreen;
    if (!match) return nullptr;
    GameStartDataResp room;
    room.boardId = kBoard;
    room.tableId = "T-7";
    room.nameSpace = nameSpace;
    room.selectedGoti = "red";
    room.playerCount = 4;
    match->SetRoomDataAndPlay(room);
    match->OnPlayerInfoListReceived(Packet("playerInfoList", PlayerList(Table(underWay), std::move(prizes))));
    return match;
}

ordered_json TurnTimer(const char* player, float timer, bool rolled) {
    return {
        {"playerId", player},   {"boardId", kBoard},
        {"timer", timer},       {"maxTimer", 30},
        {"diceRolled", rolled}, {"turnPlayerData", {{"diceValue", 6}, {"tokens", ordered_json::array()}}}};
}

}  // namespace

std::vector<GalleryEntry> MatchGallery() {
    return {
        {"gamePlayScreen", "seated four players",
         [](AppScene& a) {
             if (GamePlayScreen* m = OpenMatch(a, "normal", false))
                 m->OnGameStartTimerReceived(Packet(
                     "gameStartTimer",
                     {{"timer", 6}, {"message", "Game will start in 6 seconds"}, {"boardId", kBoard}}));
         }},
        {"gamePlayScreen", "a turn with offered pawns",
         [](AppScene& a) {
             GamePlayScreen* m = OpenMatch(a, "normal", true);
             if (!m) return;
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer(kMe, 26, false)));
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer(kMe, 24, true)));
             m->OnDiceRollDetails(
                 Packet("rollDiceDetails", {{"readyToMove", {{{"id", 21}}, {{"id", 23}}, {{"id", 22}}}},
                                            {"boardId", kBoard},
                                            {"playerId", kMe},
                                            {"diceValue", 6},
                                            {"isRoll", true}}));
         }},
        {"gamePlayScreen", "an opponent on turn with little time",
         [](AppScene& a) {
             GamePlayScreen* m = OpenMatch(a, "normal", true);
             if (!m) return;
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer("P-2004", 12, false)));
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer("P-2004", 11, false)));
         }},
        {"gamePlayScreen", "skip popup",
         [](AppScene& a) {
             GamePlayScreen* m = OpenMatch(a, "normal", true);
             if (!m || m->GamePlayers.empty() || !m->GamePlayers[0]->skipStepPopup) return;
             m->GamePlayers[0]->skipStepPopup->ResponseOfGetPlayerDefaultTurnCount(
                 R"([{"status":"success","message":"","result":{"turnCount":2}}])");
         },
         2.0},
        {"gamePlayScreen", "a departure",
         [](AppScene& a) {
             if (GamePlayScreen* m = OpenMatch(a, "normal", true))
                 m->OnPlayerLeft(Packet("PlayerLeft", {{"playerId", "P-2004"}, {"boardId", kBoard}}));
         }},
        {"gamePlayScreen", "rank badges",
         [](AppScene& a) {
             GamePlayScreen* m = OpenMatch(a, "normal", true, {120, 60, 20});
             if (!m) return;
             m->OnPlayerGameWin(Packet(
                 "PlayerGameWin", {{"winners", {{"playerId", "P-2002"}, {"rank", 1}}}, {"boardId", kBoard}}));
             m->OnPlayerGameWin(Packet("PlayerGameWin",
                                       {{"winners", {{"playerId", kMe}, {"rank", 2}}}, {"boardId", kBoard}}));
         }},
        {"gamePlayScreen", "dice value for testers",
         [](AppScene& a) {
             a.Registry().IscheatEnable = true;
             GamePlayScreen* m = OpenMatch(a, "normal", true);
             if (!m) return;
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer(kMe, 28, false)));
         }},
        {"gamePlayScreen", "play with computer",
         [](AppScene& a) {
             GamePlayScreen* m = OpenMatch(a, "computer", true, {});
             if (!m) return;
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer(kMe, 20, false)));
         }},
    };
}

}  // namespace qirova
