#pragma once
// Waits for a request's answer behind the busy indicator or a disabled control. A connected but
// silent server must not keep the player waiting: after the give-up time the wait stops on its
// own, says that the server did not answer and lets the player try again. The answer itself
// still reaches the screen whenever it comes, so a late one is applied as usual; nothing is sent
// again by the wait.
#include <functional>
#include <memory>
#include <string>

#include "engine/Sequence.h"
#include "platform/net/Socket.h"

namespace qirova {

class UIManager;

// What a screen does when its wait ends without an answer (given up, or the request failed).
struct AnswerWait {
    // Hides the indicator and makes the control work again. Runs at most once.
    std::function<void()> stop;
    // False when the player has left the waiting screen: then no message is shown. Always true
    // when empty.
    std::function<bool()> playerWaits;
    // The message button's action (the splash goes on to the sign-in screen); none when empty.
    std::function<void()> onOk;
};

// The registry's waits; the timers run on the registry, which stays shown for the life of the app.
class AnswerWaits {
public:
    static constexpr double kDefaultGiveUpSeconds = 20;
    static constexpr const char* kNoAnswerText = "The server did not answer. Please try again.";
    static constexpr const char* kNoConnectionText = "No connection to the server. Please try again.";

    explicit AnswerWaits(UIManager& registry) : registry(registry) {}
    AnswerWaits(const AnswerWaits&) = delete;
    AnswerWaits& operator=(const AnswerWaits&) = delete;

    // Starts the give-up timer and returns the callback to hand to the request. When the reply is
    // a failure before the give-up, the wait stops at once with the matching message. The reply,
    // answer or failure, is then passed to `ack` exactly once.
    net::AckCallback Await(net::AckCallback ack, AnswerWait wait);

    // requestTimeoutSeconds of the registry's settings, or the default without settings.
    double GiveUpSeconds() const;

private:
    struct Open;
    void End(Open& open, const char* text);

    UIManager& registry;
    // Timers and replies that outlive the registry do nothing.
    std::shared_ptr<AnswerWaits*> self = std::make_shared<AnswerWaits*>(this);
};

}  // namespace qirova
