#pragma once
// The socket.io surface the rest of the client sees: one connection, sockets per namespace.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/net/Options.h"

namespace net {

// Receives a packet as JSON array text: ["event",arg...] for a broadcast or a session event.
using Handler = std::function<void(const std::string& packet)>;
// Receives the acknowledgement's arguments as JSON array text, e.g. [{"status":"success"}] or [null].
using AckCallback = std::function<void(const std::string& args)>;
using HandlerId = std::uint64_t;

// Session events, delivered through Socket::On like broadcasts (on the root socket unless noted).
namespace events {
inline constexpr const char* kConnect = "connect";                     // every socket, on its namespace
inline constexpr const char* kDisconnect = "disconnect";               // every socket that was connected
inline constexpr const char* kConnectError = "connect_error";          // every socket not connected
inline constexpr const char* kError = "error";                         // a connection attempt failed
inline constexpr const char* kReconnectAttempt = "reconnect_attempt";  // ["reconnect_attempt",n]
inline constexpr const char* kReconnecting = "reconnecting";           // ["reconnecting",n]
inline constexpr const char* kReconnect = "reconnect";                 // ["reconnect",n]
inline constexpr const char* kReconnectFailed = "reconnect_failed";    // ["reconnect_failed"]
}  // namespace events

// One namespace on the connection.
class Socket {
public:
    virtual ~Socket() = default;

    // "/" for the root socket, otherwise "/" followed by the name.
    virtual const std::string& Namespace() const = 0;
    // The server accepted this namespace and the connection is up.
    virtual bool IsConnected() const = 0;

    // Several handlers may listen to one event; they run in registration order.
    virtual HandlerId On(const std::string& event, Handler handler) = 0;
    virtual void Off(const std::string& event) = 0;
    virtual void Off(const std::string& event, HandlerId id) = 0;

    // Sends ["event",arg]; while the namespace is not connected the packet waits and goes out, in
    // order, once it is. An empty ack sends no acknowledgement id.
    virtual void Emit(const std::string& event, const nlohmann::ordered_json& arg, AckCallback ack = {}) = 0;
};

// The one socket.io connection with its namespaces. Every handler and acknowledgement runs inside
// Poll() on the caller's thread. Close() may be called from a handler; destroying the connection
// must happen outside its own callbacks.
class Connection {
public:
    virtual ~Connection() = default;

    // Returns the same socket for the same namespace; "computer" and "/computer" name one socket.
    // The namespace is joined on first request and stays joined across reconnections.
    virtual Socket& GetSocket(const std::string& nsp) = 0;
    Socket& Root() { return GetSocket("/"); }

    // Starts connecting (done by the constructor when autoConnect is set). After Close() it
    // starts again with every namespace that had been asked for.
    virtual void Open() = 0;
    // Stops everything; no handler or acknowledgement runs afterwards.
    virtual void Close() = 0;
    // Runs due network completions and timers on the calling thread. With maxWaitSeconds > 0 it
    // first waits up to that long for something to happen.
    virtual void Poll(double maxWaitSeconds = 0) = 0;

    // The Engine.IO session is established (namespaces may still be joining).
    virtual bool IsOpen() const = 0;
    virtual const std::string& Url() const = 0;
};

// A connection over WebSocket (ws://, wss://, http://, https://). The path defaults to
// "/socket.io/"; "EIO=4&transport=websocket" is added to the query.
std::unique_ptr<Connection> MakeConnection(const std::string& url, Options options = {});

// "computer" -> "/computer", "" -> "/".
std::string NormalizeNamespace(const std::string& nsp);

}  // namespace net
