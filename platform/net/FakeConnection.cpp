/*
 * Imitates the connection without a network: it records emits and lets the calling code play the
 * server and move the clock. A socket keeps emits_ and hooks_ in step, so one index finds an emit
 * and its callbacks. ConnectAll() sends what waits, Answer() replies, Broadcast() raises events,
 * and DisconnectAll() or Close() ends the session; Poll() and Advance() expire overdue requests.
 * Callbacks may emit or ask for new sockets, so an emit's outcome is recorded before its
 * acknowledgement callback runs, and the sockets are mostly walked by index.
 */
#include "platform/net/FakeConnection.h"

#include <algorithm>

namespace net {
namespace {

// One line of JSON with non-ASCII text kept as it is. Invalid UTF-8 is replaced, where the default
// handler would throw.
std::string Compact(const nlohmann::ordered_json& value) {
    return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace

HandlerId FakeSocket::On(const std::string& event, Handler handler) {
    const HandlerId id = nextId_++;
    handlers_[event].emplace_back(id, std::move(handler));
    return id;
}

void FakeSocket::Off(const std::string& event) {
    handlers_.erase(event);
}

void FakeSocket::Off(const std::string& event, HandlerId id) {
    auto it = handlers_.find(event);
    if (it == handlers_.end()) return;
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& h) { return h.first == id; }),
               list.end());
    if (list.empty()) handlers_.erase(it);
}

void FakeSocket::Emit(const std::string& event, const nlohmann::ordered_json& arg, AckCallback ack,
                      EmitOptions options) {
    SentEmit sent;
    sent.event = event;
    sent.arg = arg;
    // The text as emitted; MarkSent() writes it anew if a beforeSend hook may have changed the
    // argument.
    sent.payload = Compact(arg);
    sent.wantsAck = static_cast<bool>(ack);
    sent.answerTimeoutSeconds = options.answerTimeoutSeconds;
    sent.hasBeforeSend = static_cast<bool>(options.beforeSend);
    sent.emittedAt = Now();
    emits_.push_back(std::move(sent));
    // Added together with the emits_ entry, even when both callbacks are empty, so the indexes
    // keep matching.
    hooks_.push_back({std::move(ack), std::move(options.beforeSend)});
    // The real client sends at once only when nothing waits before it.
    const bool waiting = std::any_of(emits_.begin(), emits_.end() - 1,
                                     [](const SentEmit& e) { return !e.sent && !e.dropped; });
    // The search leaves out the new entry, which is itself unsent and would otherwise hold itself
    // back.
    if (connected_ && !waiting) MarkSent(emits_.size() - 1);
}

void FakeSocket::MarkSent(std::size_t index) {
    SentEmit& e = emits_[index];
    e.sent = true;
    // Moved out, so the hook runs once at most.
    auto beforeSend = std::move(hooks_[index].beforeSend);
    if (!beforeSend) return;
    beforeSend(e.arg);
    e.payload = Compact(e.arg);
}

// The pointers lead into emits_, so they must not be used after ClearEmits().
std::vector<const FakeSocket::SentEmit*> FakeSocket::EmitsOf(const std::string& event) const {
    std::vector<const SentEmit*> out;
    for (const auto& e : emits_)
        if (e.event == event) out.push_back(&e);
    return out;
}

const FakeSocket::SentEmit* FakeSocket::LastEmit(const std::string& event) const {
    for (auto it = emits_.rbegin(); it != emits_.rend(); ++it)
        if (it->event == event) return &*it;
    return nullptr;
}

// Both go together to stay in step. Callbacks still pending are destroyed without being run.
void FakeSocket::ClearEmits() {
    emits_.clear();
    hooks_.clear();
}

// Picks the oldest pending emit of that name, so repeated calls answer them in the order they were
// made.
bool FakeSocket::Answer(const std::string& event, const std::string& args) {
    for (std::size_t i = 0; i < emits_.size(); ++i)
        if (emits_[i].event == event && emits_[i].Pending()) return AnswerAt(i, args);
    return false;
}

bool FakeSocket::AnswerAt(std::size_t index, const std::string& args) {
    if (!enabled_ || index >= emits_.size() || !emits_[index].Pending()) return false;
    // Recorded before the callback runs, so the callback finds its request settled and cannot
    // answer it twice.
    emits_[index].answered = true;
    AckCallback ack = std::move(hooks_[index].ack);
    ack(AckReply{args, AckFailure::None});  // may emit again, which may grow emits_
    return true;
}

// Marks the matching requests as failed and returns their callbacks in order of emission, without
// running them. The caller first completes its own changes and then calls Run().
std::vector<AckCallback> FakeSocket::Take(AckFailure failure,
                                          const std::function<bool(const SentEmit&)>& which) {
    std::vector<AckCallback> out;
    for (std::size_t i = 0; i < emits_.size(); ++i) {
        if (!emits_[i].Pending() || !which(emits_[i])) continue;
        emits_[i].failure = failure;
        out.push_back(std::move(hooks_[i].ack));
    }
    return out;
}

void FakeSocket::Run(std::vector<AckCallback> callbacks, AckFailure failure) {
    for (auto& callback : callbacks) callback(AckReply{{}, failure});
}

std::size_t FakeSocket::FailPending(AckFailure failure) {
    auto callbacks = Take(failure, [](const SentEmit&) { return true; });
    // Counted before the callbacks run, so requests they add are not included.
    const std::size_t count = callbacks.size();
    Run(std::move(callbacks), failure);
    return count;
}

void FakeSocket::ExpireDue(double now) {
    auto callbacks = Take(AckFailure::TimedOut, [now](const SentEmit& e) {
        // Due at the exact limit: emitted at 5 s with a time-out of 10 s, a request fails from 15
        // s on. Zero or less never expires.
        return e.answerTimeoutSeconds > 0 && now >= e.emittedAt + e.answerTimeoutSeconds;
    });
    // An expired request that never left is dropped, as in the real client: SetConnected() will
    // not send it, and it no longer holds back later emits.
    for (auto& e : emits_)
        if (e.failure == AckFailure::TimedOut && !e.sent) e.dropped = true;
    Run(std::move(callbacks), AckFailure::TimedOut);
}

// Builds the packet text that handlers get: "chat" with {"n":1} becomes ["chat",{"n":1}].
void FakeSocket::Broadcast(const std::string& event, const nlohmann::ordered_json& payload) {
    BroadcastRaw(event, nlohmann::ordered_json::array({event, payload}).dump());
}

void FakeSocket::BroadcastRaw(const std::string& event, const std::string& packet) {
    if (!enabled_) return;
    auto it = handlers_.find(event);
    if (it == handlers_.end()) return;
    // The copy lets handlers add or remove handlers. Unlike in the real client, a handler that
    // closes the connection does not stop the remaining ones.
    const auto handlers = it->second;
    for (const auto& h : handlers) h.second(packet);
}

std::size_t FakeSocket::HandlerCount(const std::string& event) const {
    auto it = handlers_.find(event);
    return it == handlers_.end() ? 0 : it->second.size();
}

void FakeSocket::SetConnected(bool connected, const std::string& reason) {
    connected_ = connected;
    if (connected) {
        // Waiting emits leave before "connect" runs, as with the real client.
        for (std::size_t i = 0; i < emits_.size(); ++i)
            if (!emits_[i].sent && !emits_[i].dropped) MarkSent(i);
        BroadcastRaw(events::kConnect, "[\"connect\"]");
        return;
    }
    // Only requests already sent are lost; unsent ones wait for the next connect. The callbacks
    // run after the "disconnect" handlers, in the real client's order.
    auto lost = Take(AckFailure::ConnectionLost, [](const SentEmit& e) { return e.sent; });
    BroadcastRaw(events::kDisconnect, nlohmann::json::array({"disconnect", reason}).dump());
    Run(std::move(lost), AckFailure::ConnectionLost);
}

void FakeSocket::CloseSession() {
    // While this is false, AnswerAt() and BroadcastRaw() do nothing.
    enabled_ = false;
    connected_ = false;
    auto closed = Take(AckFailure::Closed, [](const SentEmit&) { return true; });
    // Marks every unsent emit, with or without an acknowledgement, so a later connect does not
    // send it.
    for (auto& e : emits_)
        if (!e.sent) e.dropped = true;
    Run(std::move(closed), AckFailure::Closed);
}

FakeConnection::FakeConnection(std::string url) : url_(std::move(url)) {
    // The root namespace exists from the start, so Namespaces() lists "/" first even if nobody
    // asked for it.
    GetSocket("/");
}

FakeConnection::~FakeConnection() {
    FailPending(AckFailure::Closed);
}

FakeSocket& FakeConnection::GetSocket(const std::string& nsp) {
    const std::string name = NormalizeNamespace(nsp);
    if (FakeSocket* s = Find(name)) return *s;
    // The clock function captures this connection, so all its sockets share one time and must not
    // be used after it is gone.
    sockets_.push_back(std::make_unique<FakeSocket>(name, [this] { return Now(); }));
    return *sockets_.back();
}

FakeSocket* FakeConnection::Find(const std::string& nsp) {
    const std::string name = NormalizeNamespace(nsp);
    for (auto& s : sockets_)
        if (s->Namespace() == name) return s.get();
    return nullptr;
}

std::vector<std::string> FakeConnection::Namespaces() const {
    std::vector<std::string> out;
    for (const auto& s : sockets_) out.push_back(s->Namespace());
    return out;
}

// Does not join anything: "connect" handlers run only when the calling code uses ConnectAll() or
// SetConnected().
void FakeConnection::Open() {
    ++openCalls;
    open_ = true;
    for (auto& s : sockets_) s->SetEnabled(true);
}

void FakeConnection::Close() {
    ++closeCalls;
    open_ = false;
    // By index, since a failing request's callback may call GetSocket() and grow the list.
    for (std::size_t i = 0; i < sockets_.size(); ++i) sockets_[i]->CloseSession();
}

// Ignores the wait and does not move the clock; that is left to Advance().
void FakeConnection::Poll(double) {
    ++pollCalls;
    ExpireDue();
}

// Moves the time in one jump. Requests that come due together fail socket by socket in order of
// emission, not by deadline.
void FakeConnection::Advance(double seconds) {
    virtualNow_ += seconds;
    ExpireDue();
}

void FakeConnection::ExpireDue() {
    const double now = Now();
    for (std::size_t i = 0; i < sockets_.size(); ++i) sockets_[i]->ExpireDue(now);
}

// The size is read again each round, so a socket first asked for by a "connect" handler is
// connected too. Sockets disabled by Close() need Open() first, or their "connect" event is
// swallowed.
void FakeConnection::ConnectAll() {
    open_ = true;
    for (std::size_t i = 0; i < sockets_.size(); ++i) sockets_[i]->SetConnected(true);
}

void FakeConnection::DisconnectAll(const std::string& reason) {
    for (std::size_t i = 0; i < sockets_.size(); ++i)
        if (sockets_[i]->IsConnected()) sockets_[i]->SetConnected(false, reason);
}

// The argument goes in as it is and so must be JSON text: "reconnect_attempt" with 2 gives
// ["reconnect_attempt",2]. An empty one is left out together with its comma.
void FakeConnection::SessionEvent(const std::string& event, const std::string& argument) {
    std::string text = "[";
    text += nlohmann::json(event).dump();
    if (!argument.empty()) {
        text += ',';
        text += argument;
    }
    text += ']';
    FakeRoot().BroadcastRaw(event, text);
}

std::size_t FakeConnection::FailPending(AckFailure failure) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < sockets_.size(); ++i) count += sockets_[i]->FailPending(failure);
    return count;
}

}  // namespace net
