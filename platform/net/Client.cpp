/*
 * Keeps a socket.io session alive over a replaceable transport and shares it among namespaces.
 * Poll() checks the timers around the factory's own poll; frames come in through OnText(), which
 * hands the handshake to OnHandshake() and messages to OnPacket(), where they end in handlers or
 * an acknowledgement callback. A failed opening goes through OpenFailed() and a broken session
 * through Lost(); both may lead to Reconnect(), whose delay CheckSessionTimers() waits out before
 * StartAttempt(). User callbacks may re-enter the client, so attempt_ marks events of an old
 * transport as stale, and epoch_ tells a running delivery that Close() was called.
 */
#include "platform/net/Client.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <utility>

namespace net {
namespace {

// Keeps counting while the device sleeps, so a heartbeat missed during suspension is noticed.
double BootSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Fills in the clock and the random source so the rest can call them unchecked. The engine sits
// behind a shared_ptr because copying a std::function copies its captures: backoff_ and options_
// each hold a copy, and both draw from one sequence.
Options WithDefaults(Options options) {
    if (!options.now) options.now = BootSeconds;
    if (!options.random) {
        auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
        options.random = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
    }
    return options;
}

// Matches exactly, case included. OnPacket() drops server events with these names, so a packet
// cannot pass for a session event that the client raises itself.
bool IsReservedEvent(const std::string& name) {
    static const char* const kReserved[] = {
        "connect", "connect_error", "disconnect",        "disconnecting", "newListener",     "removeListener",
        "error",   "reconnect",     "reconnect_attempt", "reconnecting",  "reconnect_failed"};
    return std::any_of(std::begin(kReserved), std::end(kReserved), [&](const char* r) { return name == r; });
}

// Gives a JSON string literal with quotes and escapes, so a quote inside a reason cannot break the
// packet text built around it. The input must be valid UTF-8, since dump() throws otherwise.
std::string Quoted(const std::string& s) {
    return nlohmann::json(s).dump();
}

// Up to 15 significant digits without trailing zeros: 25000.0 becomes "25000" and 0.5 stays "0.5".
std::string MsText(double ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", ms);
    return text;
}

// Gives local failures the shape of a server packet, so handlers parse both alike: "connect_error"
// and "timeout" become ["connect_error",{"message":"timeout"}].
std::string MessagePacket(const char* event, const std::string& why) {
    std::string packet = "[";
    packet += Quoted(event);
    packet += ',';
    packet += nlohmann::json{{"message", why}}.dump();
    packet += ']';
    return packet;
}

}  // namespace

// Gives the key that sockets are found by: an empty name becomes "/", "chat" becomes "/chat", and
// "/chat" stays, so different spellings share one socket.
std::string NormalizeNamespace(const std::string& nsp) {
    if (nsp.empty()) return "/";
    return nsp.front() == '/' ? nsp : "/" + nsp;
}

const char* Describe(AckFailure failure) {
    switch (failure) {
        case AckFailure::None:
            return "";
        case AckFailure::NoSocket:
            return "no socket";
        case AckFailure::Closed:
            return "connection closed";
        case AckFailure::ConnectionLost:
            return "connection lost";
        case AckFailure::TimedOut:
            return "timed out";
    }
    return "unknown failure";
}

// Runs failed acknowledgements without touching the client, which a callback may close or reopen.
void Client::RunFailures(std::vector<FailedAck> failed) {
    // The list belongs to this call alone, so a callback that makes further requests fail works on
    // another list.
    for (FailedAck& f : failed) f.callback(AckReply{{}, f.failure});
}

// One namespace's share of the session. The client sends the connect packet first (connectSent_),
// and only the server's reply sets connected_. A request that is not yet sent has an entry in
// acks_ and its packet in sendBuffer_ under the same id, so whoever withdraws one must withdraw
// the other.
class Client::NamespaceSocket final : public Socket {
public:
    NamespaceSocket(Client& client, std::string nsp) : client_(client), nsp_(std::move(nsp)) {}

    const std::string& Namespace() const override { return nsp_; }
    bool IsConnected() const override { return connected_; }

    HandlerId On(const std::string& event, Handler handler) override {
        // The counter belongs to the client, so an id is unique across its namespaces.
        const HandlerId id = client_.nextHandlerId_++;
        handlers_[event].emplace_back(id, std::move(handler));
        return id;
    }
    void Off(const std::string& event) override { handlers_.erase(event); }
    // An unknown event or id changes nothing. The map entry goes with its last handler.
    void Off(const std::string& event, HandlerId id) override {
        auto it = handlers_.find(event);
        if (it == handlers_.end()) return;
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& h) { return h.first == id; }),
                   list.end());
        if (list.empty()) handlers_.erase(it);
    }

    // Sends at once only if the namespace is joined, nothing waits ahead and the link is alive;
    // otherwise the packet queues. Testing the buffer too keeps a new emit from overtaking a
    // waiting one.
    void Emit(const std::string& event, const nlohmann::ordered_json& arg, AckCallback ack,
              EmitOptions options) override {
        std::optional<std::uint64_t> id;
        if (ack) {
            // Registered before sending, because Send() looks the id up to mark it. The time-out
            // runs from here, so waiting in the buffer counts: with a limit of 10 s and 4 s in the
            // buffer, the server has 6 s left. Zero or less means no limit.
            id = nextAckId_++;
            const double deadline = options.answerTimeoutSeconds > 0
                                        ? client_.Now() + options.answerTimeoutSeconds
                                        : std::numeric_limits<double>::infinity();
            acks_.emplace(*id, PendingAck{std::move(ack), event, deadline, false, client_.Now()});
        }
        if (connected_ && sendBuffer_.empty() && client_.CanSend()) {
            if (!options.beforeSend) return Send(event, arg, id);
            // The hook may change its argument, and the caller's is const, so it works on a copy.
            nlohmann::ordered_json payload = arg;
            options.beforeSend(payload);
            return Send(event, payload, id);
        }
        // The hook is stored with the packet and runs in Flush(), so what it fills in dates from
        // the sending and not from the emit.
        sendBuffer_.push_back({event, arg, id, std::move(options.beforeSend)});
    }

    // Runs the handlers of `event`; false when one of them closed the connection.
    bool Deliver(const std::string& event, const std::string& packet) {
        auto it = handlers_.find(event);
        if (it == handlers_.end()) return true;
        const auto handlers = it->second;  // a handler may add or remove handlers
        // Only Close() changes epoch_, so a difference means that a handler closed the client,
        // even if it opened it again afterwards.
        const std::uint64_t epoch = client_.epoch_;
        // Walking the copy means that a handler removed by an earlier one still gets this packet,
        // and one added now gets only later packets.
        for (const auto& entry : handlers) {
            entry.second(packet);
            if (client_.epoch_ != epoch) return false;
        }
        return true;
    }

    // Sends the waiting packets in order once the server has confirmed the namespace. Each is
    // taken off the queue before its hook runs, as the hook may emit or close and so change the
    // queue. CanSend() is asked again each time; if it fails, the rest stays queued.
    void Flush() {
        while (!sendBuffer_.empty() && client_.CanSend()) {
            Waiting packet = std::move(sendBuffer_.front());
            sendBuffer_.pop_front();
            if (packet.beforeSend) packet.beforeSend(packet.arg);
            Send(packet.event, packet.arg, packet.id);
        }
    }

    // The namespace's session ended with the connection or by the server: packets already on the
    // wire will never be answered; waiting ones keep their acknowledgements for the next session.
    void ResetSession(std::vector<FailedAck>& failed) {
        // wanted_ is left alone: after a lost connection OnHandshake() joins the namespace again,
        // whereas a disconnect by the server clears it before calling this.
        connected_ = false;
        connectSent_ = false;
        // An answer can only arrive on the session that carried its request, so the remembered ids
        // end with it.
        timedOut_.clear();
        TakeAcks(AckFailure::ConnectionLost, false, failed);
    }

    // Close(): every acknowledgement fails and nothing waits any more. Returns the packets dropped.
    std::size_t CloseSession(std::vector<FailedAck>& failed) {
        // Handlers and wanted_ survive, so a later Open() joins the same namespaces with the same
        // handlers.
        connected_ = false;
        connectSent_ = false;
        timedOut_.clear();
        TakeAcks(AckFailure::Closed, true, failed);
        const std::size_t dropped = sendBuffer_.size();
        sendBuffer_.clear();
        return dropped;
    }

    // Moves the acknowledgements due by `now` to `failed`; a waiting packet among them is never sent.
    void TakeExpired(double now, std::vector<FailedAck>& failed) {
        for (auto it = acks_.begin(); it != acks_.end();) {
            // A deadline equal to `now` is due; an infinite one never is.
            if (it->second.deadline > now) {
                ++it;
                continue;
            }
            const std::uint64_t id = it->first;
            client_.Log("socket.io: no answer to \"" + it->second.event + "\" in time" +
                        (it->second.sent ? "" : "; it was never sent and will not be"));
            if (it->second.sent) {
                // Ids only grow and the map is ordered by them, so begin() is the oldest request
                // and is forgotten first when the table is full.
                if (timedOut_.size() >= kMaxTimedOut) timedOut_.erase(timedOut_.begin());
                timedOut_[id] = it->second.event;
            } else {
                // Without this the packet would still go out on the next join, although its caller
                // has already been told that it failed.
                sendBuffer_.erase(std::remove_if(sendBuffer_.begin(), sendBuffer_.end(),
                                                 [id](const Waiting& w) { return w.id == id; }),
                                  sendBuffer_.end());
            }
            // Only collected here: a callback may emit, which would change acks_ during this walk.
            failed.push_back({std::move(it->second.callback), AckFailure::TimedOut});
            it = acks_.erase(it);
        }
    }

    // Looks at every entry, since the map is ordered by id and not by deadline. Infinity means
    // that nothing can expire.
    double EarliestDeadline() const {
        double earliest = std::numeric_limits<double>::infinity();
        for (const auto& [id, ack] : acks_) earliest = std::min(earliest, ack.deadline);
        return earliest;
    }

    struct PendingAck {
        AckCallback callback;
        std::string event;  // for log lines
        double deadline;    // infinity without a time-out
        bool sent;          // the packet is on the wire of the current session
        double asked;       // when Emit() was called
    };
    // An emit that has not left yet. `id` is empty when no answer was asked for; otherwise it
    // leads to the entry in acks_.
    struct Waiting {
        std::string event;
        nlohmann::ordered_json arg;
        std::optional<std::uint64_t> id;
        std::function<void(nlohmann::ordered_json&)> beforeSend;
    };
    // Remembered so a late answer gets its own log line; ids never repeat on one connection.
    static constexpr std::size_t kMaxTimedOut = 256;

    Client& client_;
    std::string nsp_;
    bool connected_ = false;
    bool wanted_ = true;  // asked for and not refused or kicked since
    // Set once a connect packet is out on this session. Replies to it count only while it is set,
    // and GetSocket() reads it to avoid joining twice.
    bool connectSent_ = false;
    // Not reset by a loss or by Close(), so ids of an earlier session never match a newer request.
    std::uint64_t nextAckId_ = 0;
    std::map<std::uint64_t, PendingAck> acks_;
    std::map<std::uint64_t, std::string> timedOut_;  // id -> event, sent on this session
    std::deque<Waiting> sendBuffer_;
    std::map<std::string, std::vector<std::pair<HandlerId, Handler>>> handlers_;

private:
    // Marks the request as sent before the frame leaves; from then on a lost connection fails it
    // instead of keeping it for the next session. The lookup can miss when the beforeSend hook
    // closed the client, which took the acknowledgement away.
    void Send(const std::string& event, const nlohmann::ordered_json& arg, std::optional<std::uint64_t> id) {
        if (id) {
            auto it = acks_.find(*id);
            if (it != acks_.end()) it->second.sent = true;
        }
        client_.SendFrame(wire::EncodeEvent(nsp_, id, event, arg));
    }

    // Erases each entry as it takes the callback, so none can run twice. The caller runs them once
    // its own state is settled.
    void TakeAcks(AckFailure failure, bool withWaiting, std::vector<FailedAck>& failed) {
        for (auto it = acks_.begin(); it != acks_.end();) {
            if (!withWaiting && !it->second.sent) {
                ++it;
                continue;
            }
            failed.push_back({std::move(it->second.callback), failure});
            it = acks_.erase(it);
        }
    }
};

// options_ is declared before backoff_ and so initialised first; backoff_ needs the random source
// that WithDefaults() put there.
Client::Client(std::string url, Options options, std::unique_ptr<TransportFactory> factory)
    : urlText_(std::move(url)),
      options_(WithDefaults(std::move(options))),
      factory_(std::move(factory)),
      backoff_(options_.reconnectionDelayMs, options_.reconnectionDelayMaxMs, options_.randomizationFactor,
               options_.random) {
    // A bad address does not throw. url_ stays empty, and the first Poll() after Open() reports
    // the failure to the handlers.
    std::string error;
    url_ = ParseUrl(urlText_, &error);
    if (!url_) Log("socket.io: bad address " + urlText_ + ": " + error);
    // The root socket is created first and sockets are never removed, so sockets_.front() is the
    // root wherever session events are delivered.
    sockets_.push_back(std::make_unique<NamespaceSocket>(*this, "/"));
    if (options_.autoConnect) Open();
}

// Each Close() fails the pending requests, and their callbacks may emit new ones. The limit of
// four more rounds ends this even if a callback emits every time it fails.
Client::~Client() {
    Close();
    // A Closed callback may have emitted again; those can never leave either.
    for (int round = 0; round < 4 && HasPendingAcks(); ++round) Close();
    if (HasPendingAcks()) Log("socket.io: acknowledgements emitted while closing dropped");
    // A callback may have reopened the client, so there can be a transport here; it goes before
    // the factory that made it.
    transport_.reset();
    factory_.reset();
}

// Compares names exactly, so the name must be normalised. The pointer stays valid as the vector
// grows, because each socket has its own allocation.
Client::NamespaceSocket* Client::Find(const std::string& nsp) {
    for (auto& s : sockets_)
        if (s->nsp_ == nsp) return s.get();
    return nullptr;
}

// Asking again for a namespace that the server refused or ended makes it wanted again. On an open
// session the connect packet goes out now; otherwise OnHandshake() sends it.
Socket& Client::GetSocket(const std::string& nsp) {
    const std::string name = NormalizeNamespace(nsp);
    NamespaceSocket* socket = Find(name);
    if (!socket) {
        sockets_.push_back(std::make_unique<NamespaceSocket>(*this, name));
        socket = sockets_.back().get();
    }
    socket->wanted_ = true;
    if (state_ == State::Open && !socket->connectSent_) {
        SendFrame(wire::EncodeConnect(name));
        socket->connectSent_ = true;
    }
    return *socket;
}

void Client::Open() {
    // Idle alone is not enough: while "reconnect_attempt" handlers run, state_ is Idle but
    // reconnecting_ still set. An Open() from such a handler would start an attempt that
    // CheckSessionTimers() then replaces.
    if (state_ != State::Idle || reconnecting_) return;
    skipReconnect_ = false;
    StartAttempt();
}

void Client::Close() {
    // Both counters change before anything else: deliveries further up the stack stop, and
    // whatever this transport still reports is stale.
    ++epoch_;
    ++attempt_;
    skipReconnect_ = true;
    reconnecting_ = false;
    backoff_.Reset();
    if (transport_) {
        if (state_ == State::Open) {
            // The disconnect packets need the transport, so they go out before it is closed.
            for (auto& s : sockets_)
                if (s->connected_) SendFrame(wire::EncodeDisconnect(s->nsp_));
            transport_->Close();
        }
        transport_.reset();
    }
    state_ = State::Idle;
    // what was still waiting for its answer, so a run can tell requests the server never answered
    std::string unanswered;
    std::size_t waiting = 0;
    // Has to come before CloseSession(), which empties acks_. The text looks like: "login" (sent
    // 2.5 s ago), "move" (asked 0.4 s ago), where "asked" marks a packet that never left.
    for (const auto& s : sockets_) {
        for (const auto& [id, ack] : s->acks_) {
            char age[32];
            std::snprintf(age, sizeof age, "%.1f", Now() - ack.asked);
            unanswered += std::string(waiting++ ? ", " : "") + "\"" + ack.event + "\" (" +
                          (ack.sent ? "sent" : "asked") + " " + age + " s ago)";
        }
    }
    Log(waiting > 0
            ? "socket.io: closing with " + std::to_string(waiting) + " requests unanswered: " + unanswered
            : std::string("socket.io: closing with every request answered"));
    std::vector<FailedAck> failed;
    std::size_t dropped = 0;
    for (auto& s : sockets_) dropped += s->CloseSession(failed);
    if (dropped > 0) Log("socket.io: closed with " + std::to_string(dropped) + " packets unsent; dropped");
    // Last, with state_ Idle and the old queues empty, so a callback may emit or call Open() and
    // its work is not wiped out by this call.
    RunFailures(std::move(failed));
}

bool Client::HasPendingAcks() const {
    for (const auto& s : sockets_)
        if (!s->acks_.empty()) return true;
    return false;
}

// The first check handles what is already due, the second what came due during the wait.
void Client::Poll(double maxWaitSeconds) {
    CheckTimers();
    // The nearest timer shortens the wait: with 1 s allowed and a reconnection due in 0.2 s, the
    // factory gets 0.2 s. An overdue timer gives a negative value, which the next line raises to
    // zero.
    const double wait = maxWaitSeconds > 0 ? std::min(maxWaitSeconds, SecondsToNextTimer()) : 0;
    factory_->Poll(std::max(0.0, wait));
    CheckTimers();
}

void Client::StartAttempt() {
    state_ = State::Opening;
    // Taken before connecting, so the opening time-out covers everything up to the handshake.
    attemptStarted_ = Now();
    // The callbacks below capture this number. OnText() and OnTransportClosed() ignore an event
    // whose number is no longer attempt_.
    const std::uint64_t attempt = ++attempt_;
    transport_.reset();
    if (!url_) return;  // CheckTimers() reports it, never from inside Open()
    TransportEvents events;
    events.onOpen = [this, attempt] { OnTransportOpen(attempt); };
    events.onText = [this, attempt](std::string_view text) { OnText(attempt, text); };
    events.onDropped = [this](const std::string& why) { Log("socket.io: dropped " + why); };
    events.onClosed = [this, attempt](bool error, const std::string& why) {
        OnTransportClosed(attempt, error, why);
    };
    Log("socket.io: connecting to " + urlText_);
    transport_ = factory_->Connect(*url_, std::move(events));
}

// Negative when a timer is overdue, infinite when none runs. The state selects the session timer,
// but request deadlines count in every state, since a buffered request can expire without a
// connection. Options are in milliseconds, the clock in seconds.
double Client::SecondsToNextTimer() const {
    const double now = Now();
    double next = std::numeric_limits<double>::infinity();
    switch (state_) {
        case State::WaitingToReconnect:
            next = reconnectDue_;
            break;
        case State::Opening:
            if (options_.timeoutMs > 0) next = attemptStarted_ + options_.timeoutMs / 1000.0;
            break;
        case State::Open:
            next = pingDeadline_;
            break;
        default:
            break;
    }
    for (const auto& s : sockets_) next = std::min(next, s->EarliestDeadline());
    return next - now;
}

void Client::CheckTimers() {
    // The session first: after a long suspension the loss explains a missing answer better.
    CheckSessionTimers();
    ExpireAcks();
}

// Collects from all sockets before running anything, because a callback may call GetSocket() and
// grow sockets_.
void Client::ExpireAcks() {
    const double now = Now();
    std::vector<FailedAck> failed;
    for (auto& s : sockets_) s->TakeExpired(now, failed);
    RunFailures(std::move(failed));
}

void Client::CheckSessionTimers() {
    const double now = Now();
    if (state_ == State::WaitingToReconnect && now >= reconnectDue_) {
        // Deliver() returns false if a handler calls Close(); then no attempt starts here, and one
        // that the handler began itself is left alone.
        state_ = State::Idle;
        const std::string count = std::to_string(backoff_.Attempts());
        NamespaceSocket& root = *sockets_.front();
        if (!root.Deliver(events::kReconnectAttempt, "[\"reconnect_attempt\"," + count + "]")) return;
        if (!root.Deliver(events::kReconnecting, "[\"reconnecting\"," + count + "]")) return;
        StartAttempt();
        return;
    }
    if (state_ == State::Opening) {
        if (!url_) return OpenFailed("bad address");
        // Zero or less turns the limit off.
        if (options_.timeoutMs > 0 && now - attemptStarted_ >= options_.timeoutMs / 1000.0)
            return OpenFailed("timeout");
    }
    // Strictly later, matching the <= in CanSend(): at the exact deadline both still treat the
    // session as alive.
    if (state_ == State::Open && now > pingDeadline_) {
        Log("socket.io: no ping from the server within " + std::to_string(std::lround(pingWindowMs_)) +
            " ms");
        Lost("ping timeout");
    }
}

void Client::OnTransportOpen(std::uint64_t attempt) {
    // The Engine.IO handshake follows as the first frame.
    (void)attempt;
}

void Client::OnText(std::uint64_t attempt, std::string_view text) {
    if (attempt != attempt_) return;
    wire::Frame frame;
    const wire::DecodeError error = wire::DecodeFrame(text, frame);
    if (error != wire::DecodeError::None) return Drop(wire::Describe(error), text.size());
    // The state decides which frames count: a handshake only while Opening, the others only while
    // Open. One out of turn is logged and dropped, and the session goes on.
    switch (frame.type) {
        case wire::EioType::Open:
            if (state_ != State::Opening) return Drop("unexpected handshake", text.size());
            return OnHandshake(frame.payload);
        case wire::EioType::Close:
            if (state_ != State::Open) return Drop("close before handshake", text.size());
            Log("socket.io: the server closed the session");
            // A close by the server is treated as a loss, so unlike our own Close() it may lead to
            // a reconnection.
            return Lost("transport close");
        case wire::EioType::Ping:
            if (state_ != State::Open) return Drop("ping before handshake", text.size());
            // Only a ping moves the deadline: our own traffic says nothing about the server.
            pingDeadline_ = Now() + pingWindowMs_ / 1000.0;
            return SendFrame(wire::EncodePong(frame.payload));
        case wire::EioType::Message:
            if (state_ != State::Open) return Drop("packet before handshake", text.size());
            return OnPacket(frame.packet);
        default:
            return;  // pong, upgrade, noop
    }
}

void Client::OnHandshake(const std::string& json) {
    wire::Handshake handshake;
    // state_ stays Opening, so the opening time-out still applies. The added 1 is the type digit
    // in front of the JSON.
    if (!wire::DecodeHandshake(json, handshake)) return Drop("bad handshake", json.size() + 1);
    // A server that announces an endless heartbeat and then goes silent would never be noticed.
    const double interval = std::clamp(handshake.pingIntervalMs, kMinPingMs, kMaxPingMs);
    const double timeout = std::clamp(handshake.pingTimeoutMs, kMinPingMs, kMaxPingMs);
    if (interval != handshake.pingIntervalMs || timeout != handshake.pingTimeoutMs)
        Log("socket.io: the server's heartbeat (interval " + MsText(handshake.pingIntervalMs) +
            " ms, timeout " + MsText(handshake.pingTimeoutMs) + " ms) is out of bounds; using " +
            MsText(interval) + " and " + MsText(timeout) + " ms");
    handshake.pingIntervalMs = interval;
    handshake.pingTimeoutMs = timeout;
    state_ = State::Open;
    // Uses the bounded values: an interval of 25000 and a time-out of 60000 become 25000 and
    // 30000, so the session is lost after 55 s without a ping.
    pingWindowMs_ = handshake.pingIntervalMs + handshake.pingTimeoutMs;
    pingDeadline_ = Now() + pingWindowMs_ / 1000.0;
    // Both are saved before the reset, as the "reconnect" event reports how many attempts it took.
    const bool wasReconnecting = reconnecting_;
    const int attempts = backoff_.Attempts();
    reconnecting_ = false;
    backoff_.Reset();
    Log("socket.io: connected to " + urlText_);
    // This only asks to join. Buffered emits stay until the server's reply for their namespace
    // reaches OnPacket().
    for (auto& s : sockets_) {
        if (!s->wanted_) continue;
        SendFrame(wire::EncodeConnect(s->nsp_));
        s->connectSent_ = true;
    }
    if (wasReconnecting)
        sockets_.front()->Deliver(events::kReconnect, "[\"reconnect\"," + std::to_string(attempts) + "]");
}

void Client::OnPacket(wire::SioPacket& packet) {
    const std::size_t size = packet.data.size();
    NamespaceSocket* socket = Find(packet.nsp);
    if (!socket) return Drop("packet for a namespace never joined", size);
    switch (packet.type) {
        case wire::SioType::Connect:
            if (socket->connected_ || !socket->connectSent_)
                return Drop("unexpected namespace connect", size);
            socket->connected_ = true;
            Log("socket.io: joined " + socket->nsp_);
            socket->Flush();  // buffered emits go out before "connect" runs, as in the reference client
            socket->Deliver(events::kConnect, "[\"connect\"]");
            return;
        case wire::SioType::ConnectError:
            if (socket->connected_ || !socket->connectSent_)
                return Drop("unexpected namespace refusal", size);
            // Later reconnections will not ask for this namespace until GetSocket() does so again.
            socket->wanted_ = false;
            socket->connectSent_ = false;
            Log("socket.io: the server refused namespace " + socket->nsp_);
            socket->Deliver(events::kConnectError, "[\"connect_error\"," + packet.data + "]");
            return;
        case wire::SioType::Disconnect: {
            if (!socket->connected_) return Drop("disconnect of a namespace not joined", size);
            socket->wanted_ = false;
            std::vector<FailedAck> failed;
            // The socket is already disconnected when the handlers run, and the failed requests
            // hear of it after them. Emits that were never sent stay buffered for a later join.
            socket->ResetSession(failed);
            Log("socket.io: the server left namespace " + socket->nsp_);
            socket->Deliver(events::kDisconnect, "[\"disconnect\",\"io server disconnect\"]");
            return RunFailures(std::move(failed));
        }
        case wire::SioType::Event:
            if (!socket->connected_) return Drop("event on a namespace not joined", size);
            if (IsReservedEvent(packet.eventName)) return Drop("reserved event name", size);
            socket->Deliver(packet.eventName, packet.data);
            return;
        case wire::SioType::Ack: {
            auto it = socket->acks_.find(*packet.id);
            if (it == socket->acks_.end()) {
                auto late = socket->timedOut_.find(*packet.id);
                if (late == socket->timedOut_.end()) return Drop("acknowledgement with an unknown id", size);
                const std::string what = "late answer to \"" + late->second + "\", which timed out";
                socket->timedOut_.erase(late);
                return Drop(what.c_str(), size);
            }
            // Taken out of the map before it runs: the callback may emit or close the client, and
            // must not be found there a second time.
            AckCallback ack = std::move(it->second.callback);
            socket->acks_.erase(it);
            ack(AckReply{std::move(packet.data), AckFailure::None});
            return;
        }
        default:
            return Drop("unsupported packet", size);
    }
}

// While opening, a close is a failed attempt; on an open session it is a loss, for which handlers
// get a general reason and the log keeps the transport's own words.
void Client::OnTransportClosed(std::uint64_t attempt, bool error, const std::string& why) {
    if (attempt != attempt_) return;
    if (state_ == State::Opening) return OpenFailed(why);
    if (state_ != State::Open) return;
    Log("socket.io: connection lost: " + why);
    Lost(error ? "transport error" : "transport close");
}

void Client::OpenFailed(const std::string& why) {
    transport_.reset();
    ++attempt_;
    state_ = State::Idle;
    Log("socket.io: connection to " + urlText_ + " failed: " + why);
    if (!sockets_.front()->Deliver(events::kError, MessagePacket(events::kError, why))) return;
    const std::string packet = MessagePacket(events::kConnectError, why);
    // An index and not an iterator, because a handler may call GetSocket() and grow sockets_.
    for (std::size_t i = 0; i < sockets_.size(); ++i) {
        NamespaceSocket& s = *sockets_[i];
        if (s.connected_ || !s.wanted_) continue;
        if (!s.Deliver(events::kConnectError, packet)) return;
    }
    // A failed retry clears the flag first, since Reconnect() returns at once while it is set. The
    // other branch starts the first round after an initial connection failed.
    if (reconnecting_) {
        reconnecting_ = false;
        Reconnect();
    } else if (options_.reconnection && !skipReconnect_ && backoff_.Attempts() == 0) {
        Reconnect();
    }
}

void Client::Lost(const std::string& reason) {
    transport_.reset();
    ++attempt_;
    state_ = State::Idle;
    backoff_.Reset();
    // Noted before ResetSession() clears connected_, so only namespaces that were joined hear
    // "disconnect".
    std::vector<NamespaceSocket*> wereConnected;
    std::vector<FailedAck> failed;
    for (auto& s : sockets_) {
        if (s->connected_) wereConnected.push_back(s.get());
        s->ResetSession(failed);
    }
    Log("socket.io: disconnected (" + reason + ")");
    if (!failed.empty())
        Log("socket.io: " + std::to_string(failed.size()) + " requests on the wire will not be answered");
    const std::string packet = "[\"disconnect\"," + Quoted(reason) + "]";
    bool closed = false;
    for (NamespaceSocket* s : wereConnected)
        if (!s->Deliver(events::kDisconnect, packet)) {
            closed = true;
            break;
        }
    // Scheduled before the failed requests are told, so their callbacks already find the client
    // waiting to reconnect. They run even if a handler closed it: they have left acks_, so
    // CloseSession() could not reach them.
    if (!closed && options_.reconnection && !skipReconnect_) Reconnect();
    RunFailures(std::move(failed));
}

void Client::Reconnect() {
    if (reconnecting_ || skipReconnect_) return;
    // Duration() counts the attempts, so with a limit of 5 five delays are drawn and the next call
    // gives up. The reset lets a later Open() start a fresh round.
    if (backoff_.Attempts() >= options_.reconnectionAttempts) {
        Log("socket.io: giving up after " + std::to_string(backoff_.Attempts()) + " reconnection attempts");
        backoff_.Reset();
        sockets_.front()->Deliver(events::kReconnectFailed, "[\"reconnect_failed\"]");
        return;
    }
    const int delayMs = backoff_.Duration();
    reconnecting_ = true;
    state_ = State::WaitingToReconnect;
    reconnectDue_ = Now() + delayMs / 1000.0;
    Log("socket.io: reconnecting in " + std::to_string(delayMs) + " ms");
}

// Past the ping deadline the link counts as dead, even though state_ stays Open until the next
// timer check. Emits are then buffered for the next session instead of being sent and lost.
bool Client::CanSend() {
    return state_ == State::Open && transport_ && Now() <= pingDeadline_;
}

// Without a transport the frame is discarded, as when a beforeSend hook closed the client just
// before its packet was due.
void Client::SendFrame(std::string frame) {
    if (transport_) transport_->Send(std::move(frame));
}

void Client::Drop(const char* what, std::size_t bytes) {
    Log(std::string("socket.io: dropped frame (") + what + "), " + std::to_string(bytes) + " bytes");
}

void Client::Log(const std::string& line) const {
    if (options_.log) options_.log(line);
}

}  // namespace net
