#pragma once
// The tournament timer screen (registry slot TournamentTimerScreen): opened by each
// "tourStartTimer", it shows the seconds to the tournament's start and hands the match to the
// match screen when it starts.
#include <string>

#include "match/MatchWaitScreen.h"
#include "match/StartTimerData.h"

namespace eng {
class Text;
}

namespace qirova {

class TournamentTimer : public MatchWaitScreen {
public:
    // ---- layout ----
    eng::Text* Timer = nullptr;  // the seconds, in big numbers

    timers::StartTimerData Data;  // the last countdown

    void SetTimerforTournament(const timers::StartTimerData& tournamentTimerData);
    // The registry's form: the record as JSON object text; anything else is logged and ignored.
    void SetTimerforTournament(const std::string& tournamentTimerData);

    void ResponseOfgameStart(const std::string& packet) override;

protected:
    void RegisterBroadcasts() override;
    void ClearLabels() override;
};

}  // namespace qirova
