/*
 * Lists the finishers of a match and leaves it after a delay. SetData resets every row, fills as
 * many as there are results and opens the screen; OnEnable then starts the leave timer, which
 * closing the screen or LeaveNow stops.
 */
#include "match/botsGameFinishScreen.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "match/BotPlayersWinnerObjec.h"
#include "platform/log/DebugLog.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

namespace {

void LeaveMatch(const char* who) {
    UIManager* ui = UIManager::instance;
    if (ui && ui->calls.leaveRoomDone)
        ui->calls.leaveRoomDone();
    else
        Log::Warning(std::string(who) + ": no match screen to leave the match");
}

}  // namespace

void botsGameFinishScreen::SetData(const PlayerGameWinBots& data) {
    for (BotPlayersWinnerObjec* row : PlayersList) {
        if (!row) continue;
        // All rows are reset and hidden first, so a shorter list does not show rows from a longer
        // one before it.
        row->Reset();
        row->GetNode().SetActive(false);
    }
    const size_t rows = PlayersList.size();
    // With 6 results and 4 rows, the log names the last 2 as not shown.
    if (data.winners.size() > rows)
        Log::Warning("botsGameFinishScreen: " + std::to_string(data.winners.size()) + " results for " +
                     std::to_string(rows) + " rows; the last " + std::to_string(data.winners.size() - rows) +
                     " are not shown");
    // Results and rows pair by index, so an empty slot in PlayersList drops the result at its
    // place instead of shifting it to the next row.
    for (size_t i = 0; i < data.winners.size() && i < rows; ++i)
        if (PlayersList[i]) {
            PlayersList[i]->SetData(data.winners[i], data.isTournament);
            PlayersList[i]->ShowColour(colourOf ? colourOf(data.winners[i].playerId) : -1);
        }
    if (emptyText) emptyText->GetNode().SetActive(data.winners.empty());
    MyExtension::Open(this);
    if (Refer) Refer->SetActive(data.isTournament);
}

void botsGameFinishScreen::LeaveNow() {
    // Otherwise the timer could leave the match a second time.
    StopSequence(autoLeave);
    LeaveMatch("botsGameFinishScreen");
}

void botsGameFinishScreen::OnEnable() {
    autoLeave = Invoke([] { LeaveMatch("botsGameFinishScreen"); }, kAutoLeaveSeconds);
}

void botsGameFinishScreen::OnDisable() {
    StopSequence(autoLeave);
}

}  // namespace qirova
