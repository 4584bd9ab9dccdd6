#pragma once
// A connection without a network for screen and session tests: records every emit and lets the
// test answer it, fail it, push broadcasts and play session events. Everything runs synchronously.
// Acknowledgements follow the real client's rule: each callback runs once, with the answer or with
// a failure (Close(), a lost connection, a time-out on the fake's clock, or FailPending()).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/Socket.h"

namespace net {

class FakeSocket final : public Socket {
public:
    struct SentEmit {
        std::string event;
        nlohmann::ordered_json arg;  // as it left: after EmitOptions::beforeSend once sent
        std::string payload;         // arg as compact JSON text, byte for byte as the real client sends it
        bool wantsAck = false;
        bool answered = false;                  // the test answered it
        AckFailure failure = AckFailure::None;  // the callback ran with this failure instead
        // Emitted while connected, or flushed by the next connect; false while it waits.
        bool sent = false;
        bool dropped = false;  // thrown away unsent (Close(), or a time-out while waiting)
        double answerTimeoutSeconds = 0;
        bool hasBeforeSend = false;
        double emittedAt = 0;  // on the connection's clock
        bool Pending() const { return wantsAck && !answered && failure == AckFailure::None; }
    };

    explicit FakeSocket(std::string nsp, std::function<double()> now = {})
        : nsp_(std::move(nsp)), now_(std::move(now)) {}

    const std::string& Namespace() const override { return nsp_; }
    bool IsConnected() const override { return connected_; }
    HandlerId On(const std::string& event, Handler handler) override;
    void Off(const std::string& event) override;
    void Off(const std::string& event, HandlerId id) override;
    // Connected: "sent" at once (beforeSend runs now). Otherwise it waits for SetConnected(true).
    void Emit(const std::string& event, const nlohmann::ordered_json& arg, AckCallback ack = {},
              EmitOptions options = {}) override;

    const std::vector<SentEmit>& Emits() const { return emits_; }
    // Emits of one event, in order.
    std::vector<const SentEmit*> EmitsOf(const std::string& event) const;
    const SentEmit* LastEmit(const std::string& event) const;
    // Forgets every record; pending callbacks are forgotten with them and never run.
    void ClearEmits();

    // Calls the acknowledgement of the oldest pending emit of `event` with `args`, the
    // acknowledgement's argument array as text ("[{...}]", "[null]"). False when none is waiting
    // (a failed or timed-out emit takes no late answer) or after Close().
    bool Answer(const std::string& event, const std::string& args);
    // Same for the emit at `index` in Emits().
    bool AnswerAt(std::size_t index, const std::string& args);
    // Runs every pending acknowledgement of this socket with `failure`, in emit order; how many ran.
    std::size_t FailPending(AckFailure failure);
    // Time-outs due at `now` (the connection's clock) fail with TimedOut; waiting ones are dropped.
    void ExpireDue(double now);

    // Runs the handlers of `event` with ["event",payload] as the real client would.
    void Broadcast(const std::string& event, const nlohmann::ordered_json& payload);
    // Runs the handlers of `event` with exactly `packet`.
    void BroadcastRaw(const std::string& event, const std::string& packet);

    std::size_t HandlerCount(const std::string& event) const;
    bool HasHandler(const std::string& event) const { return HandlerCount(event) > 0; }

    // Joined: waiting emits are sent (beforeSend runs), then "connect". Left: "disconnect" with
    // `reason`, then the acknowledgements of sent emits fail with ConnectionLost; waiting ones stay.
    void SetConnected(bool connected, const std::string& reason = "transport close");
    void SetEnabled(bool enabled) { enabled_ = enabled; }  // false after Close(): no handler runs
    // Close(): "disconnect" runs nowhere, every pending callback runs with Closed and waiting emits
    // are dropped.
    void CloseSession();

private:
    struct Hooks {
        AckCallback ack;
        std::function<void(nlohmann::ordered_json&)> beforeSend;
    };
    double Now() const { return now_ ? now_() : 0; }
    void MarkSent(std::size_t index);
    // Marks the chosen pending emits failed and takes their callbacks, to be run afterwards.
    std::vector<AckCallback> Take(AckFailure failure, const std::function<bool(const SentEmit&)>& which);
    static void Run(std::vector<AckCallback> callbacks, AckFailure failure);

    std::string nsp_;
    std::function<double()> now_;
    bool connected_ = false;
    bool enabled_ = true;
    HandlerId nextId_ = 1;
    std::vector<SentEmit> emits_;
    std::vector<Hooks> hooks_;  // parallel to emits_
    std::map<std::string, std::vector<std::pair<HandlerId, Handler>>> handlers_;
};

class FakeConnection final : public Connection {
public:
    explicit FakeConnection(std::string url = "http://127.0.0.1:3000/socket.io/");
    // Pending callbacks run with Closed, as with the real client.
    ~FakeConnection() override;
    FakeConnection(const FakeConnection&) = delete;
    FakeConnection& operator=(const FakeConnection&) = delete;

    FakeSocket& GetSocket(const std::string& nsp) override;
    FakeSocket& FakeRoot() { return GetSocket("/"); }
    // The socket of a namespace already asked for, or null.
    FakeSocket* Find(const std::string& nsp);
    // Namespaces in the order they were first asked for.
    std::vector<std::string> Namespaces() const;

    void Open() override;
    // Every pending acknowledgement runs with Closed; no handler runs afterwards until Open().
    void Close() override;
    // Fails the acknowledgements whose time-out has passed on the clock.
    void Poll(double maxWaitSeconds = 0) override;
    bool IsOpen() const override { return open_; }
    const std::string& Url() const override { return url_; }

    // Connects every namespace asked for ("connect" on each), as after a successful handshake.
    void ConnectAll();
    // Drops the connection: "disconnect" with `reason` on every connected socket, then the
    // acknowledgements of sent emits fail with ConnectionLost.
    void DisconnectAll(const std::string& reason = "transport close");
    // A session event on the root socket, e.g. SessionEvent("reconnect_attempt", "1").
    void SessionEvent(const std::string& event, const std::string& argument = {});
    // FailPending on every socket; how many callbacks ran.
    std::size_t FailPending(AckFailure failure);

    // The clock time-outs count on: `clock` when set (e.g. the test's virtual clock), otherwise
    // an internal one that only Advance() moves, starting at 0.
    std::function<double()> clock;
    double Now() const { return clock ? clock() : virtualNow_; }
    // Moves the internal clock on and fails what is then due.
    void Advance(double seconds);

    int openCalls = 0;
    int closeCalls = 0;
    int pollCalls = 0;

private:
    void ExpireDue();

    std::string url_;
    bool open_ = false;
    double virtualNow_ = 0;
    std::vector<std::unique_ptr<FakeSocket>> sockets_;
};

}  // namespace net
