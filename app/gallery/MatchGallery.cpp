/*
 * Builds gallery entries that put the match screen, the result list, the winner screen and the
 * waiting timers into fixed states with sample data. Each entry carries a callback that receives
 * an AppScene, reaches the screens through its shared UIManager registry, and feeds them either
 * filled structs or JSON text shaped like the server's messages. The match entries all go through
 * OpenMatch first, since the turn, dice, win and departure packets that follow refer to the
 * players it seats. Lookups that find no screen give null, and the callback then leaves the scene
 * as it is.
 */
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Node.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "match/MatchEndRecords.h"
#include "match/StartGameTimer.h"
#include "match/WinnerScreen.h"
#include "match/botsGameFinishScreen.h"
#include "match/skipStepScreen.h"
#include "protocol/GameStartDataResp.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

// ---- the end screens and timers ----

void SignInForMatchEnd(AppScene& a, bool wallet) {
    // Replaces the whole saved login, so fields not set here fall back to the defaults of
    // PlayerDetails. The id P-1001 is also that of the first finisher in Results, which gives the
    // signed-in player a row of their own.
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = "Rahul Sharma";
    user.playerId = "P-1001";
    user.isWalletEnable = wallet;
    user.refferal_code = "QIR1001";
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
}

// Finds a screen by node name under the screen root, then by component type on that node. Both
// must fit: botsGameFinishScreen, for example, is fetched from the node "ResultList", not from one
// bearing its own name. A missing root or node gives null, so callers test the result.
template <class T>
T* EndScreen(AppScene& a, const char* node) {
    eng::Node* n = a.Registry().screenRoot ? a.Registry().screenRoot->Find(node) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
}

// Mind the argument order: amount comes before rank, and an int converts silently to the double,
// so swapped values still compile. The tail "0, 1, 0" means amount 0, rank 1, commission 0.
Winners Finisher(const char* id, const char* name, const char* mobile, double amount, int rank,
                 int commission) {
    Winners w;
    w.playerId = id;
    w.playerName = name;
    w.mobile = mobile;
    w.amount = amount;
    w.rank = rank;
    w.commission = commission;
    return w;
}

// Four finishers listed in rank order with falling amounts: 160, 60, 25.5 and 0. The rows are the
// same for both kinds of game, so any difference between the two entries comes from isTournament
// alone.
PlayerGameWinBots Results(bool tournament) {
    PlayerGameWinBots r;
    r.boardId = "B-77";
    r.isTournament = tournament;
    r.winners = {Finisher("P-1001", "Rahul Sharma", "98XXXXXX21", 160, 1, 0),
                 Finisher("BOT-2", "Meera", "", 60, 2, 0), Finisher("BOT-3", "Kabir Singh", "", 25.5, 3, 0),
                 Finisher("BOT-4", "Asha", "", 0, 4, 0)};
    return r;
}

// ---- the match screen ----

using nlohmann::ordered_json;

// The room, the player list and the later match packets all carry this one board id, so they
// describe the same match.
constexpr const char* kBoard = "B-2041";
// Has to equal both the saved login's playerId and the id of one seat in Table; that is what ties
// the signed-in player to a seat.
constexpr const char* kMe = "P-1001";

// A broadcast as the socket hands it over.
std::string Packet(const char* event, const ordered_json& payload) {
    // The result is a two-element array with the event name first, such as ["PlayerLeft",{...}].
    // The ordered type keeps the payload's keys in the order they were written.
    return ordered_json::array({event, payload}).dump();
}

// Ids count up from base in the order of the distances: base 21 with four distances gives 21, 22,
// 23 and 24. Only id and distance differ between the tokens.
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

// One row of Table. The seat is not stored here: it is the row's position in the vector, so
// reordering rows moves players to other seats and changes their token ids.
struct Player {
    const char* id;
    const char* name;
    const char* mobile;
    int colour;
    std::vector<int> distances;
};

// The match as recorded from a four-player table: the signed-in player is server seat 2 (red).
ordered_json PlayerList(const std::vector<Player>& players, std::vector<double> prizes) {
    // Seat s gets the token ids from 10 * s + 1 upwards: seat 0 has 1 to 4, seat 2 has 21 to 24.
    // Packets sent later must name pawns by these ids.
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
    // Starts as an explicit empty array because a default json value is null; with no prizes it is
    // still written as [] and not as null.
    ordered_json prizeData = ordered_json::array();
    // The rank is the position plus one, so {160, 40} becomes rank 1 with 160 and rank 2 with 40.
    for (size_t r = 0; r < prizes.size(); ++r)
        prizeData.push_back({{"Rank", int(r) + 1}, {"amount", prizes[r]}});
    return {{"boardId", kBoard},
            {"playerInfo", entries},
            {"gamePlayercounts", "4 Players"},
            {"gamePlaySelectedGoti", "4 Goti"},
            {"winnerPrizeData", prizeData}};
}

// The same four players sit in the same seats either way; underWay only decides whether all
// distances are 0 or some pawns have already advanced.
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

// Seats the four players of Table on the match screen and returns it for further packets, or null
// when the registry has no such screen. The login is saved first, then the room is set, and only
// then does the player list arrive, so each step finds the data of the one before it.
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
    // Has to agree with the number of rows in Table and with the "4 Players" text in PlayerList.
    room.playerCount = 4;
    match->SetRoomDataAndPlay(room);
    match->OnPlayerInfoListReceived(Packet("playerInfoList", PlayerList(Table(underWay), std::move(prizes))));
    return match;
}

// Only the player, the remaining time and the rolled flag vary. maxTimer stays 30, so timer should
// lie between 0 and 30; diceValue is 6 even when rolled is false.
ordered_json TurnTimer(const char* player, float timer, bool rolled) {
    return {
        {"playerId", player},   {"boardId", kBoard},
        {"timer", timer},       {"maxTimer", 30},
        {"diceRolled", rolled}, {"turnPlayerData", {{"diceValue", 6}, {"tokens", ordered_json::array()}}}};
}

}  // namespace

// Each callback stages its state from the beginning, with its own sign-in or match where it needs
// one, so no entry counts on another having run before it.
std::vector<GalleryEntry> MatchGallery() {
    std::vector<GalleryEntry> entries;
    // ---- the end screens and timers ----
    std::vector<GalleryEntry> end = {
        {"WinnerScreen", "own win",
         [](AppScene& a) {
             SignInForMatchEnd(a, true);
             if (auto* s = EndScreen<WinnerScreen>(a, "WinnerScreen"))
                 s->SetData(Finisher("P-1001", "Rahul Sharma", "98XXXXXX21", 45, 1, 5));
         },
         1.0},
        {"WinnerScreen", "lost",
         [](AppScene& a) {
             SignInForMatchEnd(a, false);
             // The winner's id is not the signed-in P-1001, which is what makes this the losing
             // view. The long name and the amount with a fraction also try the layout's width.
             if (auto* s = EndScreen<WinnerScreen>(a, "WinnerScreen"))
                 s->SetData(Finisher("P-2002", "Priyadarshini Venkataraman", "97XXXXXX08", 1250.5, 1, 12));
         },
         1.0},
        {"botsGameFinishScreen", "normal",
         [](AppScene& a) {
             SignInForMatchEnd(a, true);
             if (auto* s = EndScreen<botsGameFinishScreen>(a, "ResultList")) s->SetData(Results(false));
         },
         1.0},
        {"botsGameFinishScreen", "tournament",
         [](AppScene& a) {
             SignInForMatchEnd(a, true);
             if (auto* s = EndScreen<botsGameFinishScreen>(a, "ResultList")) s->SetData(Results(true));
         },
         1.0},
        {"WaitForGameScreen", "join soon",
         [](AppScene& a) {
             // The hooks in calls are tested before use, so an unset one leaves the scene
             // unchanged.
             if (a.Registry().calls.openWaitForGame)
                 a.Registry().calls.openWaitForGame(StartGameTimer::kJoinSoonText);
         }},
        {"WaitForGameScreen", "countdown",
         [](AppScene& a) {
             UIManager& ui = a.Registry();
             // The waiting screen is opened before the timer packet is delivered, so the countdown
             // of 7 replaces the join-soon text on a screen already showing.
             if (ui.calls.openWaitForGame) ui.calls.openWaitForGame(StartGameTimer::kJoinSoonText);
             if (auto* s = EndScreen<StartGameTimer>(a, "StartGameTimer"))
                 s->ResponseOfstartTimer(R"(["startTimer",{"tableId":"T-7","timer":7,"joiners":[]}])");
         }},
        {"TournamentTimerScreen", "thirty seconds",
         [](AppScene& a) {
             // This hook is given the bare object, without the event-name array that the
             // startTimer packet above has.
             if (a.Registry().calls.setTimerforTournament)
                 a.Registry().calls.setTimerforTournament(R"({"tableId":"T-9","timer":30,"joiners":[]})");
         }},
    };
    std::vector<GalleryEntry> match = {
        {"botsGameFinishScreen", "after a seated match",
         [](AppScene& a) {
             // the rows find each player's colour among the match's seats
             if (!OpenMatch(a, "normal", true)) return;
             PlayerGameWinBots r;
             r.boardId = kBoard;
             // Listed by rank and not by seat. The ids must be those seated by OpenMatch, or the
             // colour lookup has nothing to match: kMe, ranked first here, sits in seat 2 with
             // colour 2.
             r.winners = {Finisher(kMe, "Rahul Sharma", "99xxxxxx42", 0, 1, 0),
                          Finisher("P-2001", "Ananya", "98xxxxxx21", 0, 2, 0),
                          Finisher("P-2004", "Meera", "90xxxxxx77", 0, 3, 0),
                          Finisher("P-2002", "Vikram Singh", "97xxxxxx09", 0, 4, 0)};
             if (auto* s = EndScreen<botsGameFinishScreen>(a, "ResultList")) s->SetData(r);
         },
         1.0},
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
             // Follows the order of a real turn: the turn begins unrolled at 26, the timer goes on
             // at 24 with the dice rolled, and then the roll's details offer the pawns. Ids 21 to
             // 23 are the first three pawns of seat 2, which is kMe.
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
             // Two ticks for the same player, 12 and then 11, so the screen has handled a
             // continuing turn and not just its start.
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer("P-2004", 12, false)));
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer("P-2004", 11, false)));
         }},
        {"gamePlayScreen", "skip popup",
         [](AppScene& a) {
             GamePlayScreen* m = OpenMatch(a, "normal", true);
             // The popup belongs to a seated player, so the match must be open and seat data
             // present before GamePlayers[0] is touched.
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
             // Three prizes but only two wins below, so the first two ranks are taken while the
             // third stays open. Each packet carries a single object under "winners", not a list.
             GamePlayScreen* m = OpenMatch(a, "normal", true, {120, 60, 20});
             if (!m) return;
             m->OnPlayerGameWin(Packet(
                 "PlayerGameWin", {{"winners", {{"playerId", "P-2002"}, {"rank", 1}}}, {"boardId", kBoard}}));
             m->OnPlayerGameWin(Packet("PlayerGameWin",
                                       {{"winners", {{"playerId", kMe}, {"rank", 2}}}, {"boardId", kBoard}}));
         }},
        {"gamePlayScreen", "dice value for testers",
         [](AppScene& a) {
             // Set before the match opens, so the flag already holds while the players are seated
             // and the turn begins.
             a.Registry().IscheatEnable = true;
             GamePlayScreen* m = OpenMatch(a, "normal", true);
             if (!m) return;
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer(kMe, 28, false)));
         }},
        {"gamePlayScreen", "play with computer",
         [](AppScene& a) {
             // The empty braces pass an empty prize list in place of the default {160, 40}, so
             // winnerPrizeData is sent as [].
             GamePlayScreen* m = OpenMatch(a, "computer", true, {});
             if (!m) return;
             m->OnTurnTimer(Packet("OnTurnTimer", TurnTimer(kMe, 20, false)));
         }},
    };
    // The match group goes in ahead of the end screens. The entries are moved, so neither local
    // vector may be read after these loops.
    for (auto& e : match) entries.push_back(std::move(e));
    for (auto& e : end) entries.push_back(std::move(e));
    return entries;
}

}  // namespace qirova
