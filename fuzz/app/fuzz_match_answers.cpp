// A hostile server's answers in an online match, seated as fuzz_match_broadcasts seats it: the
// join, the rolls and moves of the player's own turn, the re-attach after the connection drops,
// the leave and the rematch; the seat's player details, the quick messages and the emoji; and
// the roll relay's messages. Pieces that are not answers arrive as broadcasts, so turns can be
// announced between the answers. Input: see fuzzapp::PlayScenario; in the relay scenario a piece
// that starts with '{' is a relayed message instead.
#include "fuzz/app/FuzzApp.h"
#include "match/GamePlayScreen.h"
#include "match/LudoPlayer.h"
#include "shell/MyExtension.h"
#include "social/LudoPhotonChatManager.h"

using namespace fuzzapp;
using qirova::AppScene;
using qirova::MyExtension;
using qirova::UIManager;

namespace {

constexpr const char* kRoom =
    R"({"gameStarted":true,"selectedGoti":"red","playerCount":4,"tableId":"T-1","boardId":"B-1",)"
    R"("tournamentId":"","uniqueId":"U-1","nameSpace":"normal"})";

// Four seated players, the signed-in one at server seat 0, and its turn.
constexpr const char* kSeated =
    R"(42/normal,["playerInfoList",{"boardId":"B-1","gamePlayercounts":"4 Players","gamePlaySelectedGoti":"1 Goti",)"
    R"("winnerPrizeData":[{"Rank":1,"amount":90}],"playerInfo":[)"
    R"({"username":"Fuzz","mobile":"98xx0","id":"P-1","seatIndex":0,"avatar":0,"profilePic":"","tokenColor":"yellow","colorIndex":0,"tokens":[{"id":0,"distance":0},{"id":1,"distance":3},{"id":2,"distance":20},{"id":3,"distance":57}]},)"
    R"({"username":"Two","mobile":"98xx1","id":"P-2","seatIndex":1,"avatar":1,"profilePic":"","tokenColor":"blue","colorIndex":1,"tokens":[{"id":0,"distance":0},{"id":1,"distance":0},{"id":2,"distance":0},{"id":3,"distance":0}]},)"
    R"({"username":"Three","mobile":"98xx2","id":"P-3","seatIndex":2,"avatar":2,"profilePic":"","tokenColor":"red","colorIndex":2,"tokens":[{"id":0,"distance":0},{"id":1,"distance":0},{"id":2,"distance":0},{"id":3,"distance":0}]},)"
    R"({"username":"Four","mobile":"98xx3","id":"P-4","seatIndex":3,"avatar":3,"profilePic":"","tokenColor":"green","colorIndex":3,"tokens":[{"id":0,"distance":0},{"id":1,"distance":0},{"id":2,"distance":0},{"id":3,"distance":0}]}]}])";
constexpr const char* kOwnTurn =
    R"(42/normal,["OnTurnTimer",{"playerId":"P-1","timer":20,"maxTimer":30,"boardId":"B-1"}])";

qirova::GamePlayScreen* Seat(AppScene& app, UIManager& ui) {
    if (!ui.calls.setRoomDataAndPlay) return nullptr;
    std::deque<std::string> input;
    input.swap(frames);  // the input's frames come once the players are seated
    ui.calls.setRoomDataAndPlay(kRoom);
    Run(app, 3);  // the match namespace connects and the join goes out
    frames = {kSeated, kOwnTurn};
    Run(app, 3);
    frames.insert(frames.end(), input.begin(), input.end());
    Settle(app);
    return ui.gamePlayScreen && MyExtension::IsShown(ui.gamePlayScreen) ? ui.gamePlayScreen : nullptr;
}

qirova::LudoPlayer* Own(qirova::GamePlayScreen* match) {
    return match && !match->GamePlayers.empty() ? match->GamePlayers.front() : nullptr;
}

// Rolls and moves of the own seat, a dropped connection and its re-attach, then the leave.
void Turns(AppScene& app, UIManager& ui) {
    qirova::GamePlayScreen* match = Seat(app, ui);
    for (int turn = 0; turn < 3 && match; ++turn) {
        if (qirova::LudoPlayer* own = Own(match)) {
            own->RollDice();
            Settle(app);
            for (int pawn = 0; pawn < 4; ++pawn) own->OnPawnClick(pawn);
            Settle(app);
        }
        match = ui.gamePlayScreen && MyExtension::IsShown(ui.gamePlayScreen) ? ui.gamePlayScreen : nullptr;
    }
    if (match) {
        frames.push_back("41/normal,");  // the server drops the match namespace
        frames.push_back("1");           // and then the connection
        Settle(app);
        Run(app, 400);  // reconnection back-off
        Settle(app);
    }
    if (ui.gamePlayScreen && MyExtension::IsShown(ui.gamePlayScreen)) {
        ui.gamePlayScreen->LeaveRoom();
        Settle(app);
    }
}

// The details of every other seat, the quick messages with a message sent and an emoji.
void Social(AppScene& app, UIManager& ui) {
    qirova::GamePlayScreen* match = Seat(app, ui);
    if (!match) return;
    for (std::size_t i = 1; i < match->GamePlayers.size(); ++i) {
        if (qirova::LudoPlayer* seat = match->GamePlayers[i]) seat->openProfileButtonTap();
        Settle(app);
    }
    match->ChatButtonTap();
    Settle(app);
}

// Relayed messages from the other seats on the board's channel, between the server's frames.
void Relay(AppScene& app, UIManager& ui) {
    std::deque<std::string> relayed;
    for (auto it = frames.begin(); it != frames.end();)
        if (!it->empty() && (*it)[0] == '{') {
            relayed.push_back(std::move(*it));
            it = frames.erase(it);
        } else {
            ++it;
        }
    qirova::GamePlayScreen* match = Seat(app, ui);
    qirova::LudoPhotonChatManager* relay = qirova::LudoPhotonChatManager::instance;
    if (!match || !relay) return;
    static const char* const kSenders[] = {"P-2", "P-3", "P-4", "P-1", "P-9"};
    for (std::size_t i = 0; !relayed.empty(); ++i) {
        relay->OnGetMessages(relay->ChannelName(), {kSenders[i % 5]}, {relayed.front()});
        relayed.pop_front();
        Run(app, 5);
    }
}

const std::vector<std::string> kMatch = {"JoinGame",      "RollDice",  "PlayerAction", "ReconnectPlayer",
                                         "ReconnectGame", "LeaveRoom", "PlayAgain"};

}  // namespace

const std::vector<Scenario> fuzzapp::kAnswerScenarios = {
    {"turns and re-attach", kMatch, Turns},
    {"player details and messages",
     {"JoinGame", "PlayerProfileInfo", "messageList", "sendMessage", "sendEmoji"},
     Social},
    {"roll relay", {"JoinGame", "RollDice"}, Relay},
};
