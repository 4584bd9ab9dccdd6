#pragma once
// The result list that "GameFinishedBots" opens: the finishers in order, with their prizes in
// tournaments. Like the winner screen it leaves the match by itself five seconds after opening.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/MatchEndRecords.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace qirova {

class BotPlayersWinnerObjec;

class botsGameFinishScreen : public MonoTemplate {
public:
    static constexpr double kAutoLeaveSeconds = 5;

    // ---- layout ----
    std::vector<BotPlayersWinnerObjec*> PlayersList;  // the result rows, in order
    eng::Node* Refer = nullptr;                       // shown only for tournaments
    eng::Text* emptyText = nullptr;                   // the one line of an empty list
    // The colour a player played at the board on screen; -1 when he has no seat there.
    std::function<int(const std::string& playerId)> colourOf;

    // Fills the rows and opens the screen. Entries beyond the rows are logged and left out.
    void SetData(const PlayerGameWinBots& data);
    // The close control: leaves the match at once.
    void LeaveNow();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::SequenceHandle autoLeave;
};

}  // namespace qirova
