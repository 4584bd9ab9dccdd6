#pragma once
// The part of a socket the registry needs to listen to broadcasts; the session adapts its root
// socket to it. Handlers receive the packet as JSON array text, ["event", payload...].
#include <functional>
#include <string>

namespace qirova {

class EventSocket {
public:
    using Handler = std::function<void(const std::string& packet)>;
    virtual ~EventSocket() = default;
    virtual void On(const std::string& event, Handler handler) = 0;
    // Removes every handler of the event.
    virtual void Off(const std::string& event) = 0;
};

}  // namespace qirova
