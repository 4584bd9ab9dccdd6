#pragma once
// One request of a social panel at a time, behind the loader: a second tap while one is out sends
// nothing. The answer (or the end of the wait for it) frees the panel again; a success runs
// `onSuccess`, a refusal shows the server's message.
#include <functional>
#include <memory>

#include "platform/net/Socket.h"

namespace qirova {

class PanelSend {
public:
    bool Sending() const { return *sending; }
    // The acknowledgement to hand to the request, or null (logged) when nothing can be sent; the
    // loader shows from here to the answer. `logPrefix` heads the answer's log line.
    net::AckCallback Begin(const char* event, const char* logPrefix, std::function<void()> onSuccess);

private:
    // Shared with the answer, which may come after the panel is gone.
    std::shared_ptr<bool> sending = std::make_shared<bool>(false);
};

}  // namespace qirova
