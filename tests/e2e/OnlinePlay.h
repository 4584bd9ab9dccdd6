#pragma once
// Helpers of the end-to-end tests of online play: taps as a finger gives them, the popups that
// greet a fresh sign-in, the server's view of a match and of a balance, and a watch on the match
// broadcasts the app receives, which can also force the signed-in player's dice through the
// control interface so that a match stays short.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "DevServer.h"
#include "E2eApp.h"
#include "platform/net/Socket.h"

namespace eng {
class Node;
}

namespace qirova::e2e {

// Taps the centre of `node` through the input path and runs the frames that handle it; waits a
// few seconds for the node to show and be uncovered (by the busy indicator, say), then fails.
::testing::AssertionResult Tap(E2eApp& app, const eng::Node* node);
// The same for the first shown node a drive target names ("WithComputer/Face").
::testing::AssertionResult Tap(E2eApp& app, std::string_view target);
// Closes what a sign-in puts over the home screen (promotional pictures, the notice) by their
// close buttons, as a player would, and waits out the busy indicator; false when home has not
// been clear for a second after `seconds`.
bool ClearHome(E2eApp& app, double seconds = 30);

// The server's record of a match (GET state), null when it has none.
nlohmann::json ServerMatch(const DevServer& server, const std::string& boardId);
// A seat of that record by player id, null when none.
nlohmann::json ServerSeat(const nlohmann::json& match, const std::string& playerId);
// The player's total balance in rupees on the server; a negative value when it is unknown.
double ServerBalance(const DevServer& server, const std::string& playerId);

// Listens to the match broadcasts on the app's game socket beside the match screen. With
// `shortMatch` it forces dice through the control interface before each roll of the signed-in
// player (the die comes after the screen has enabled the player's die and before any tap, so
// the roll is the player's own): the die that brings the player's lowest pawn not yet home
// nearest to home (a six out of the yard, no third six in a turn, the exact rest at the end),
// and, when that die ends the turn, `othersDie` for every other seat still playing: with a one
// the computer players keep their pawns in the yard, with a six they bring one out each turn.
// A die is forced only when every die forced before has been rolled.
class MatchWatch {
public:
    struct Options {
        bool shortMatch = true;
        int othersDie = 1;  // 0: the other seats roll their own dice
    };
    MatchWatch(const DevServer& server, std::string ownId, Options options);
    ~MatchWatch();
    MatchWatch(const MatchWatch&) = delete;
    MatchWatch& operator=(const MatchWatch&) = delete;

    // Listens on the game socket as it is now (the match screen has pointed it at the match's
    // namespace); false when there is none.
    bool Attach();
    // Broadcasts were lost with the connection: every die forced so far is taken as rolled.
    void Resync();

    // Broadcasts received, and those whose "playerId" is the signed-in player's.
    int Count(const std::string& event) const;
    int OwnCount(const std::string& event) const;
    bool Finished() const { return Count("GameFinished") + Count("GameFinishedBots") > 0; }
    // The payload of the last broadcast of an event (null before one).
    nlohmann::json Last(const std::string& event) const;
    const std::string& BoardId() const { return boardId; }
    int ForcedDice() const { return forced; }
    // What went wrong with a control request (empty when nothing did).
    const std::string& Problem() const { return problem; }
    // Every broadcast in order of arrival, event names only.
    const std::vector<std::string>& Events() const { return events; }

private:
    void OnBroadcast(const std::string& event, const std::string& packet);
    void OnOwnTurn(const nlohmann::json& timer);
    int OtherSeatsPlaying();

    const DevServer& server;
    std::string own;
    Options options;
    net::Socket* socket = nullptr;
    std::vector<std::pair<std::string, net::HandlerId>> handlers;
    std::map<std::string, int> counts, ownCounts;
    std::map<std::string, nlohmann::json> last;
    std::vector<std::string> events;
    std::string boardId;
    std::string problem;
    int forced = 0;    // dice forced
    int rolled = 0;    // rolls seen since attaching
    int ownSixes = 0;  // sixes in a row in the player's turn
};

}  // namespace qirova::e2e
