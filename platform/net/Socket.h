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
using HandlerId = std::uint64_t;

// Why an acknowledgement callback ran without the server's answer.
enum class AckFailure {
    None,
    NoSocket,        // nothing to send on (set by the layer above the connection)
    Closed,          // Close() or the destructor ended the session with the request still pending
    ConnectionLost,  // the request was on the wire when the connection (or its namespace) went away
    TimedOut,        // no answer within EmitOptions::answerTimeoutSeconds
};
// "no socket", "connection closed", "connection lost", "timed out"; "" for None.
const char* Describe(AckFailure failure);

// What an acknowledgement callback receives: the answer, or why there is none.
struct AckReply {
    // The answer's arguments as JSON array text, e.g. [{"status":"success"}]; empty on a failure.
    std::string args;
    AckFailure failure = AckFailure::None;
    bool Answered() const { return failure == AckFailure::None; }
    // Lets callbacks that only read the answer text take a const std::string&.
    operator const std::string&() const { return args; }
};
// Runs exactly once per emit that has one: with the answer or with a failure.
using AckCallback = std::function<void(const AckReply&)>;

struct EmitOptions {
    // > 0: without an answer this many seconds after Emit(), the callback runs with TimedOut; a
    // buffered packet is then never sent, and a late answer is dropped with a log line.
    double answerTimeoutSeconds = 0;
    // Runs on the payload when the packet actually leaves: at Emit() when connected, otherwise when
    // the buffer is flushed, so a stamp (a token, a time) is as fresh as the packet. It must not call
    // into the connection.
    std::function<void(nlohmann::ordered_json&)> beforeSend;
};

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
    // order, once it is. An empty ack sends no acknowledgement id. A waiting packet keeps its
    // acknowledgement across reconnections; one already sent when the connection drops fails with
    // ConnectionLost. The callback never runs inside Emit() itself.
    virtual void Emit(const std::string& event, const nlohmann::ordered_json& arg, AckCallback ack = {},
                      EmitOptions options = {}) = 0;
};

// The one socket.io connection with its namespaces. Every handler and acknowledgement runs inside
// Poll() on the caller's thread, except the failures that Close() and the destructor report.
// Close() may be called from a handler or an acknowledgement; destroying the connection must
// happen outside its own callbacks.
//
// Failed acknowledgements run once the connection's state is consistent, synchronously, each
// batch in emit order within a namespace: ConnectionLost ones at the end of the loss (after the
// "disconnect" handlers and after the reconnection is scheduled; a handler that closes the
// connection has its Closed ones run first), Closed ones at the end of Close(), TimedOut ones
// inside Poll(). An acknowledgement that has run is forgotten: a later answer to it is dropped
// with a log line.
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
    // Stops everything: every pending acknowledgement (waiting or sent) runs with Closed before it
    // returns, waiting packets are dropped, and no handler or answer runs afterwards.
    virtual void Close() = 0;
    // Runs due network completions and timers on the calling thread. With maxWaitSeconds > 0 it
    // first waits up to that long for something to happen.
    virtual void Poll(double maxWaitSeconds = 0) = 0;
    // Poll()'s wait also ends as soon as `fd` is readable (another socket the caller services
    // itself); -1 for none. The descriptor stays the caller's: it is looked at only during Poll(),
    // never closed, and one closed or reused in between is harmless.
    virtual void WakeOnReadable(int fd) { (void)fd; }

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
