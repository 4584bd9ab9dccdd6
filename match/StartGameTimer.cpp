/*
 * Drives the wait between joining a table and the match. Each startTimer packet becomes a bounded
 * number of seconds on both labels, and ShowCountdown swaps the waiting mark for the big number. A
 * gameStart packet that yields a room record hands the match over and closes the screen.
 */
#include "match/StartGameTimer.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "match/StartTimerData.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/LudoEvents.h"
#include "shell/MyExtension.h"

namespace qirova {

using Constants::LudoEvents;
using platform::Log;

void StartGameTimer::OpenWithText(const std::string& text) {
    if (Timer) Timer->SetText(text);
    // A fresh opening has no seconds yet, so the waiting mark shows until the first startTimer
    // packet.
    ShowCountdown(false);
    MyExtension::Open(this);
}

void StartGameTimer::RegisterBroadcasts() {
    Listen(LudoEvents::startTimer, [this](const std::string& p) { ResponseOfstartTimer(p); });
    Listen(LudoEvents::backToLobby, [this](const std::string& p) { ResponseOfbackToLobby(p); });
    Listen(LudoEvents::gameStart, [this](const std::string& p) { ResponseOfgameStart(p); });
}

void StartGameTimer::ClearLabels() {
    if (Timer) Timer->SetText("");
    if (countdown) countdown->SetText("");
    ShowCountdown(false);
}

void StartGameTimer::ShowCountdown(bool shown) {
    // The number and the mark are opposites: each call turns one on and the other off.
    if (countdown) countdown->GetNode().SetActive(shown);
    if (waitingMark) waitingMark->SetActive(!shown);
}

void StartGameTimer::ResponseOfstartTimer(const std::string& packet) {
    HideLoader();
    Log::Debug("ResponseOfstartTimer Response: " + platform::MaskSecrets(packet));
    auto last = ExtantionMethods::LastObject(packet);
    if (!last) {
        Log::Warning("ResponseOfstartTimer: " + last.error() + "; the text stays");
        return;
    }
    const auto data = record::FromJson<timers::StartTimerData>(*last, "StartTimerData");
    // The bound keeps odd values off the labels: -3 shows as 0 and 90000 as 86400.
    const std::string seconds = std::to_string(timers::BoundedSeconds(data.timer));
    if (Timer) Timer->SetText("Game will start in " + seconds + " Seconds");
    if (countdown) countdown->SetText(seconds);
    ShowCountdown(true);
}

void StartGameTimer::ResponseOfgameStart(const std::string& packet) {
    HideLoader();
    const std::string room = GameStartRecord(packet);
    // Without a room record there is nothing to play, so the screen stays open.
    if (room.empty()) return;
    SetRoomDataAndPlay(room);
    MyExtension::Close(this);
    ClosePlayOnline();
}

}  // namespace qirova
