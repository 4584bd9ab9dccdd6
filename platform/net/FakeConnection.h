#pragma once
// A connection without a network for screen and session tests: records every emit and lets the
// test answer it, push broadcasts and play session events. Everything runs synchronously.
#include <cstdint>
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
        nlohmann::ordered_json arg;
        std::string payload;  // arg as compact JSON text, byte for byte as the real client sends it
        bool wantsAck = false;
        bool answered = false;
    };

    explicit FakeSocket(std::string nsp) : nsp_(std::move(nsp)) {}

    const std::string& Namespace() const override { return nsp_; }
    bool IsConnected() const override { return connected_; }
    HandlerId On(const std::string& event, Handler handler) override;
    void Off(const std::string& event) override;
    void Off(const std::string& event, HandlerId id) override;
    void Emit(const std::string& event, const nlohmann::ordered_json& arg, AckCallback ack = {}) override;

    const std::vector<SentEmit>& Emits() const { return emits_; }
    // Emits of one event, in order.
    std::vector<const SentEmit*> EmitsOf(const std::string& event) const;
    const SentEmit* LastEmit(const std::string& event) const;
    void ClearEmits();

    // Calls the acknowledgement of the oldest unanswered emit of `event` with `args`, the
    // acknowledgement's argument array as text ("[{...}]", "[null]"). False when none is waiting.
    bool Answer(const std::string& event, const std::string& args);
    // Same for the emit at `index` in Emits().
    bool AnswerAt(std::size_t index, const std::string& args);

    // Runs the handlers of `event` with ["event",payload] as the real client would.
    void Broadcast(const std::string& event, const nlohmann::ordered_json& payload);
    // Runs the handlers of `event` with exactly `packet`.
    void BroadcastRaw(const std::string& event, const std::string& packet);

    std::size_t HandlerCount(const std::string& event) const;
    bool HasHandler(const std::string& event) const { return HandlerCount(event) > 0; }

    // Marks the namespace joined or left and runs "connect" or "disconnect" (with `reason`).
    void SetConnected(bool connected, const std::string& reason = "transport close");
    void SetEnabled(bool enabled) { enabled_ = enabled; }  // false after Close(): nothing runs

private:
    std::string nsp_;
    bool connected_ = false;
    bool enabled_ = true;
    HandlerId nextId_ = 1;
    std::vector<SentEmit> emits_;
    std::vector<AckCallback> acks_;  // parallel to emits_
    std::map<std::string, std::vector<std::pair<HandlerId, Handler>>> handlers_;
};

class FakeConnection final : public Connection {
public:
    explicit FakeConnection(std::string url = "http://127.0.0.1:3000/socket.io/");

    FakeSocket& GetSocket(const std::string& nsp) override;
    FakeSocket& FakeRoot() { return GetSocket("/"); }
    // The socket of a namespace already asked for, or null.
    FakeSocket* Find(const std::string& nsp);
    // Namespaces in the order they were first asked for.
    std::vector<std::string> Namespaces() const;

    void Open() override;
    void Close() override;
    void Poll(double maxWaitSeconds = 0) override;
    bool IsOpen() const override { return open_; }
    const std::string& Url() const override { return url_; }

    // Connects every namespace asked for ("connect" on each), as after a successful handshake.
    void ConnectAll();
    // Drops the connection: "disconnect" with `reason` on every connected socket.
    void DisconnectAll(const std::string& reason = "transport close");
    // A session event on the root socket, e.g. SessionEvent("reconnect_attempt", "1").
    void SessionEvent(const std::string& event, const std::string& argument = {});

    int openCalls = 0;
    int closeCalls = 0;
    int pollCalls = 0;

private:
    std::string url_;
    bool open_ = false;
    std::vector<std::unique_ptr<FakeSocket>> sockets_;
};

}  // namespace net
