#pragma once
// The parts of a socket.io server address that the WebSocket handshake needs.
#include <optional>
#include <string>

namespace net {

struct Url {
    bool secure = false;     // wss:// or https://
    std::string host;        // without brackets for IPv6 literals
    std::string port;        // "80" / "443" when absent
    std::string hostHeader;  // host[:port] as the Host header carries it
    std::string target;      // path and query, with EIO=4&transport=websocket added
};

// Accepts ws, wss, http and https. An empty or "/" path becomes "/socket.io/".
std::optional<Url> ParseUrl(const std::string& text, std::string* error = nullptr);

}  // namespace net
