/*
 * Pairs each request with a give-up timer, where both the timer and the reply hold the same Open
 * record. Whichever comes first ends the wait through End, and the flags in the record keep the
 * other from ending it again. The reply is still handed on after a give-up.
 */
#include "shell/AnswerWait.h"

#include "platform/log/DebugLog.h"
#include "platform/storage/AppSettings.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

struct AnswerWaits::Open {
    AnswerWait wait;
    eng::SequenceHandle timer;
    bool ended = false;     // given up or failed: the screen no longer waits
    bool answered = false;  // the request's callback ran
};

double AnswerWaits::GiveUpSeconds() const {
    const platform::AppSettings* settings = registry.services.settings;
    return settings ? settings->requestTimeoutSeconds : kDefaultGiveUpSeconds;
}

net::AckCallback AnswerWaits::Await(net::AckCallback ack, AnswerWait wait) {
    auto open = std::make_shared<Open>();
    open->wait = std::move(wait);
    // Both callbacks hold the registry's waits weakly, so they can run after it is gone without
    // touching it.
    std::weak_ptr<AnswerWaits*> weak = self;
    if (registry.IsActiveAndEnabled()) {
        open->timer = registry.Invoke(
            [weak, open] {
                if (auto alive = weak.lock(); alive && *alive && !open->answered && !open->ended) {
                    Log::Warning("No answer from the server after " +
                                 std::to_string(int((*alive)->GiveUpSeconds())) +
                                 " s; the screen stops waiting (a late answer is still applied)");
                    (*alive)->End(*open, kNoAnswerText);
                }
            },
            GiveUpSeconds());
    } else {
        Log::Warning("AwaitAnswer: the registry is not shown; this wait has no give-up");
    }
    return [weak, open, ack = std::move(ack)](const net::AckReply& reply) {
        if (open->answered) return;  // the request layer calls once; a second call is not passed on
        open->answered = true;
        if (auto alive = weak.lock(); alive && *alive) {
            AnswerWaits& waits = **alive;
            waits.registry.StopSequence(open->timer);
            if (!reply.Answered()) {
                Log::Warning(std::string("The request failed: ") + net::Describe(reply.failure));
                waits.End(*open,
                          reply.failure == net::AckFailure::TimedOut ? kNoAnswerText : kNoConnectionText);
            }
        }
        // Outside the check above on purpose of order: the screen's wait is ended first, and the
        // reply is passed on even when the registry no longer exists.
        if (ack) ack(reply);
    };
}

void AnswerWaits::End(Open& open, const char* text) {
    if (open.ended) return;
    // Set before the callbacks run, so a stop that leads back here returns at once.
    open.ended = true;
    if (open.wait.stop) open.wait.stop();
    if (open.wait.playerWaits && !open.wait.playerWaits()) return;
    MessagePanel* panel = registry.messagePanel;
    if (!panel) {
        Log::Warning(std::string("AwaitAnswer: no message popup for: ") + text);
        // Without a popup there is no button to press, so its action runs directly and the flow
        // still goes on.
        if (open.wait.onOk) open.wait.onOk();
        return;
    }
    if (open.wait.onOk)
        panel->DisplayMessage(text, open.wait.onOk);
    else
        panel->DisplayMessage(text);
}

}  // namespace qirova
