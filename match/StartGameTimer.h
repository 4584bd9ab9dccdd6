#pragma once
// The start-wait screen (registry slot WaitForGameScreen): after a table join it shows the
// server's countdown to the match and hands the match to the match screen when it starts.
#include <string>

#include "match/MatchWaitScreen.h"

namespace eng {
class Text;
class Node;
}  // namespace eng

namespace qirova {

class StartGameTimer : public MatchWaitScreen {
public:
    static constexpr const char* kJoinSoonText = "Game will join Soon";

    // ---- layout ----
    eng::Text* Timer = nullptr;        // the countdown text
    eng::Text* countdown = nullptr;    // the seconds in big numbers, once a countdown came
    eng::Node* waitingMark = nullptr;  // shown until then

    // Opens the screen with its first text (the screen that opens it chooses it).
    void OpenWithText(const std::string& text);

    // ---- broadcasts ----
    void ResponseOfstartTimer(const std::string& packet);
    void ResponseOfgameStart(const std::string& packet) override;

protected:
    void RegisterBroadcasts() override;
    void ClearLabels() override;

private:
    void ShowCountdown(bool shown);
};

}  // namespace qirova
