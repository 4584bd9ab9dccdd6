#pragma once
// Where requests go: the sockets of the session and the device identifier, looked up each time a
// request is sent so that a game-socket request follows the namespace named last.
#include <string>

namespace net {
class Socket;
}

namespace qirova {

class RequestRoute {
public:
    virtual ~RequestRoute() = default;
    virtual net::Socket* RootSocket() = 0;
    // Null until a server answer has named a game namespace.
    virtual net::Socket* GameSocket() = 0;
    // Null until the play-with-computer panel has set its namespace.
    virtual net::Socket* ComputerSocket() = 0;
    virtual std::string DeviceId() = 0;
};

}  // namespace qirova
