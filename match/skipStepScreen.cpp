/*
 * Shows for a few seconds how many turns a player has missed. SetData only sends the question; the
 * popup opens when a successful answer arrives, after SetSteps has coloured the marks. Each
 * opening starts the closing timer, and hiding the popup turns the marks green again.
 */
#include "match/skipStepScreen.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Node.h"
#include "match/MatchRecords.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/MessagePanel.h"

namespace qirova {

using platform::Log;

skipStepScreen::skipStepScreen() : self(std::make_shared<skipStepScreen*>(this)) {}

// Clears the pointer that a pending answer checks, so a reply arriving after this does nothing.
skipStepScreen::~skipStepScreen() {
    *self = nullptr;
}

void skipStepScreen::OnEnable() {
    // A timer left from an earlier showing would otherwise close this one too soon.
    StopSequence(closing);
    closing = Invoke([this] { closeButtonTap(); }, kShownSeconds);
}

void skipStepScreen::OnDisable() {
    AllGreen();
}

void skipStepScreen::SetData(const std::string& playerid, const std::string& boardId) {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"GetPlayerDefaultTurnCount\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<skipStepScreen*> weak = self;
    requests->GetPlayerDefaultTurnCount(playerid, boardId, [weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        if (!reply.Answered()) {
            Log::Warning(std::string("GetPlayerDefaultTurnCount  : no answer (") +
                         net::Describe(reply.failure) + ")");
            (*alive)->closeButtonTap();
            return;
        }
        (*alive)->ResponseOfGetPlayerDefaultTurnCount(reply.args);
    });
}

void skipStepScreen::ResponseOfGetPlayerDefaultTurnCount(const std::string& packet) {
    Log::Debug("GetPlayerDefaultTurnCount  : " + platform::MaskSecrets(packet));
    auto response = EventResponse<skipstepsresp>::FromPacket(packet);
    if (response && response->IsSuccess()) {
        // The marks are set before the popup becomes active, so it appears with the right count.
        SetSteps(response->result.turnCount);
        // Activating a node that is already active does not run OnEnable again, so the timer has
        // to be restarted by hand.
        if (GetNode().ActiveSelf()) {
            // opened again while shown: the four seconds start over
            StopSequence(closing);
            closing = Invoke([this] { closeButtonTap(); }, kShownSeconds);
        }
        GetNode().SetActive(true);
        return;
    }
    // A refused or unreadable answer goes to the message panel, with empty text when unreadable,
    // and the popup closes.
    if (MessagePanel* panel = GetMessagePanel())
        panel->DisplayMessage(response ? response->message : std::string());
    closeButtonTap();
}

void skipStepScreen::SetSteps(int Id) {
    AllGreen();
    // The count is held to the marks there are: with 3 marks, 5 colours all three and -1 colours
    // none.
    const int missed = std::clamp(Id, 0, int(SkipSteps.size()));
    for (int i = 0; i < missed; ++i)
        if (SkipSteps[size_t(i)]) SkipSteps[size_t(i)]->SetSprite(red);
}

void skipStepScreen::AllGreen() {
    for (eng::Image* mark : SkipSteps)
        if (mark) mark->SetSprite(green);
}

void skipStepScreen::closeButtonTap() {
    GetNode().SetActive(false);
}

}  // namespace qirova
