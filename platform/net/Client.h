#pragma once
// The socket.io client proper: Engine.IO session, namespaces, acknowledgements, heartbeat and
// reconnection, over any Transport. MakeConnection() wires it to the WebSocket transport.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Backoff.h"
#include "platform/net/Packet.h"
#include "platform/net/Socket.h"
#include "platform/net/Transport.h"

namespace net {

class Client final : public Connection {
public:
    Client(std::string url, Options options, std::unique_ptr<TransportFactory> factory);
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    Socket& GetSocket(const std::string& nsp) override;
    void Open() override;
    void Close() override;
    void Poll(double maxWaitSeconds = 0) override;
    void WakeOnReadable(int fd) override { factory_->WakeOnReadable(fd); }
    bool IsOpen() const override { return state_ == State::Open; }
    const std::string& Url() const override { return urlText_; }

    // The server's announced heartbeat interval and time-out are each held to these bounds, so a
    // silent server is noticed within a minute, and a zero does not drop the connection at once.
    static constexpr double kMinPingMs = 100;
    static constexpr double kMaxPingMs = 30000;

private:
    class NamespaceSocket;
    enum class State { Idle, WaitingToReconnect, Opening, Open };
    struct FailedAck {
        AckCallback callback;
        AckFailure failure;
    };

    // Static: a callback may close or reopen the client while the rest wait their turn.
    static void RunFailures(std::vector<FailedAck> failed);
    bool HasPendingAcks() const;
    void StartAttempt();
    void CheckTimers();
    void CheckSessionTimers();
    void ExpireAcks();
    double SecondsToNextTimer() const;
    void OnTransportOpen(std::uint64_t attempt);
    void OnText(std::uint64_t attempt, std::string_view text);
    void OnTransportClosed(std::uint64_t attempt, bool error, const std::string& why);
    void OnHandshake(const std::string& json);
    void OnPacket(wire::SioPacket& packet);
    void OpenFailed(const std::string& why);
    void Lost(const std::string& reason);
    void Reconnect();
    void Drop(const char* what, std::size_t bytes);
    bool CanSend();
    void SendFrame(std::string frame);
    void Log(const std::string& line) const;
    double Now() const { return options_.now(); }
    NamespaceSocket* Find(const std::string& nsp);

    std::string urlText_;
    std::optional<net::Url> url_;
    Options options_;
    std::unique_ptr<TransportFactory> factory_;
    std::unique_ptr<Transport> transport_;
    std::vector<std::unique_ptr<NamespaceSocket>> sockets_;  // in order of first request
    Backoff backoff_;
    State state_ = State::Idle;
    bool reconnecting_ = false;
    bool skipReconnect_ = false;
    std::uint64_t attempt_ = 0;  // tags transport events so a stale transport is ignored
    std::uint64_t epoch_ = 0;    // bumped by Close(), checked after every user callback
    double attemptStarted_ = 0;
    double reconnectDue_ = 0;
    double pingDeadline_ = 0;
    double pingWindowMs_ = 0;
    HandlerId nextHandlerId_ = 1;

    friend class NamespaceSocket;
};

}  // namespace net
