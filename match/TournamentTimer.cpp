/*
 * Shows a tournament's countdown and hands over to the match when it starts. The countdown arrives
 * through SetTimerforTournament, whose text form parses the record and forwards to the typed form.
 * The screen itself listens only for the return to the lobby and the game start.
 */
#include "match/TournamentTimer.h"

#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/LudoEvents.h"
#include "shell/MyExtension.h"

namespace qirova {

using Constants::LudoEvents;
using platform::Log;

void TournamentTimer::SetTimerforTournament(const timers::StartTimerData& tournamentTimerData) {
    Data = tournamentTimerData;
    // Data keeps the seconds as they came; only the label is bounded, so a timer of -5 stays -5 in
    // Data and shows as 0.
    if (Timer) Timer->SetText(std::to_string(timers::BoundedSeconds(Data.timer)));
    MyExtension::Open(this);
}

void TournamentTimer::SetTimerforTournament(const std::string& tournamentTimerData) {
    auto j = ExtantionMethods::ParseJson(tournamentTimerData);
    // Text that parses but is not an object, such as a list or a number, is turned away too,
    // before Data or the label changes.
    if (!j || !j->is_object()) {
        Log::Warning("SetTimerforTournament: not a StartTimerData record; the timer stays as it was");
        return;
    }
    SetTimerforTournament(record::FromJson<timers::StartTimerData>(*j, "StartTimerData"));
}

void TournamentTimer::RegisterBroadcasts() {
    Listen(LudoEvents::backToLobby, [this](const std::string& p) { ResponseOfbackToLobby(p); });
    Listen(LudoEvents::gameStart, [this](const std::string& p) { ResponseOfgameStart(p); });
}

void TournamentTimer::ClearLabels() {
    if (Timer) Timer->SetText("");
}

void TournamentTimer::ResponseOfgameStart(const std::string& packet) {
    HideLoader();
    const std::string room = GameStartRecord(packet);
    // An empty room leaves the countdown screen open.
    if (room.empty()) return;
    MyExtension::Close(this);
    SetRoomDataAndPlay(room);
    ClosePlayOnline();
}

}  // namespace qirova
