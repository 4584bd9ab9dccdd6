/*
 * Runs a libmosquitto client whose network thread and the app's UI thread meet only in one
 * mutex-guarded Shared block. CheckAndFixDependencies prepares the token, starts the client and
 * waits briefly for the first answer. From then on the callbacks queue messages and log notes, and
 * Poll takes both out and calls the registered handlers with no lock held. StopClient ends the
 * network thread before it frees the client and then Shared, because the callbacks hold a raw
 * pointer to that block.
 */
#include "platform/push/MqttPushService.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/log/DebugLog.h"
#include "platform/push/DeviceToken.h"
#include "platform/push/PushPayload.h"

namespace platform {
namespace {

// Notifications waiting for Poll; past this the oldest go (a UI thread that stops polling must not
// grow the queue without end).
constexpr std::size_t kMaxQueued = 1000;

// libmosquitto's global setup must come before any client is made and is not thread-safe, so
// call_once keeps several service objects from running it twice.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// MOSQ_ERR_ERRNO only says that the cause is in errno. errno belongs to the calling thread and
// later calls may overwrite it, so use this on the thread that got the code, right after the
// failure.
std::string ErrorText(int rc) {
    if (rc == MOSQ_ERR_ERRNO) return std::strerror(errno);
    return mosquitto_strerror(rc);
}

}  // namespace

// One Shared exists per client and is passed to each callback as obj. The mutex guards its fields,
// except that topic and where are filled in before the client exists and stay unchanged after
// that.
struct MqttPushService::Shared {
    enum class First { None, Connected, Failed };
    struct Incoming {
        std::string topic;
        std::string payload;
    };

    std::mutex mutex;
    // Signalled for the two waits in this class: the one for the first answer in
    // CheckAndFixDependencies and the one for the disconnect in StopClient.
    std::condition_variable changed;
    std::string topic;
    std::string where;  // host:port, for messages
    bool closing = false;
    bool disconnected = false;  // the connection's end was seen (also while closing)
    bool connected = false;
    bool subscribed = false;
    // The message id of the newest SUBSCRIBE; OnSubscribe ignores an acknowledgement with another
    // id.
    int subscribeMid = -1;
    // Leaves None once per client, at the first connect or failure, and never goes back. Later
    // changes in the connection become notes instead.
    First first = First::None;
    std::string firstFailure;
    std::deque<Incoming> incoming;
    std::size_t dropped = 0;
    std::vector<std::pair<LogLevel, std::string>> notes;  // logged by Poll

    // ---- libmosquitto's callbacks, on its network thread: they only record ----

    static void OnConnect(struct mosquitto* mosq, void* obj, int rc) {
        auto* s = static_cast<Shared*>(obj);
        std::string topic;
        {
            // This lock covers only the bookkeeping. It is released before mosquitto_subscribe, so
            // the mutex is not held while calling into the library, which has locks of its own.
            std::lock_guard lock(s->mutex);
            if (s->closing) return;
            if (rc != 0) {
                std::string why = "the broker at " + s->where + " refused the connection (" +
                                  mosquitto_connack_string(rc) + ")";
                if (s->first == First::None) {
                    s->first = First::Failed;
                    s->firstFailure = why;
                } else {
                    s->notes.emplace_back(LogLevel::Warning, "push: " + why);
                }
                s->changed.notify_all();
                return;
            }
            s->connected = true;
            if (s->first == First::None)
                s->first = First::Connected;
            else
                s->notes.emplace_back(LogLevel::Info,
                                      "push: connected to the broker at " + s->where + " again");
            topic = s->topic;
        }
        // a clean session forgets subscriptions, so every connection subscribes anew
        int mid = 0;
        // The 1 asks for QoS 1, at-least-once delivery, so the same notification can arrive twice;
        // neither the queue nor Poll filters out repeats.
        int sub = mosquitto_subscribe(mosq, &mid, topic.c_str(), 1);
        std::lock_guard lock(s->mutex);
        // Storing the id after the call is early enough: the acknowledgement is handled on this
        // same network thread, so OnSubscribe cannot run before this callback returns.
        s->subscribeMid = mid;
        if (sub != MOSQ_ERR_SUCCESS)
            s->notes.emplace_back(LogLevel::Error, "push: could not subscribe: " + ErrorText(sub));
        s->changed.notify_all();
    }

    static void OnDisconnect(struct mosquitto*, void* obj, int rc) {
        auto* s = static_cast<Shared*>(obj);
        std::lock_guard lock(s->mutex);
        // Set before the closing check, because StopClient sets closing first and then waits for
        // exactly this flag.
        s->disconnected = true;
        if (s->closing) {
            s->changed.notify_all();
            return;
        }
        // Remembers whether a working connection was lost. Without it, each failed attempt during
        // a long outage could add another "lost the broker" note.
        bool was = s->connected;
        s->connected = false;
        s->subscribed = false;
        if (s->first == First::None) {
            s->first = First::Failed;
            s->firstFailure = "the broker at " + s->where + " cannot be reached (" + ErrorText(rc) + ")";
        } else if (was) {
            s->notes.emplace_back(LogLevel::Warning, "push: lost the broker at " + s->where + " (" +
                                                         ErrorText(rc) + "); connecting again");
        }
        s->changed.notify_all();
    }

    static void OnSubscribe(struct mosquitto*, void* obj, int mid, int count, const int* granted) {
        auto* s = static_cast<Shared*>(obj);
        std::lock_guard lock(s->mutex);
        if (s->closing || mid != s->subscribeMid) return;
        // The broker answers with the QoS it granted, 0 to 2, while MQTT 3.1.1 reports a refusal
        // as 128. Being connected is therefore not enough for Subscribed to return true.
        if (count >= 1 && granted && granted[0] >= 0 && granted[0] <= 2) {
            s->subscribed = true;
            s->notes.emplace_back(LogLevel::Debug, "push: listening for notifications on " + s->where);
        } else {
            s->notes.emplace_back(LogLevel::Error,
                                  "push: the broker refused the device topic's subscription");
        }
        s->changed.notify_all();
    }

    // The library frees the message once the callback returns, so topic and payload are copied.
    // The payload is copied by its length because it has no terminating zero, and that happens
    // before locking to keep the lock short.
    static void OnMessage(struct mosquitto*, void* obj, const struct mosquitto_message* message) {
        auto* s = static_cast<Shared*>(obj);
        if (!message) return;
        Incoming in;
        if (message->topic) in.topic = message->topic;
        if (message->payload && message->payloadlen > 0)
            in.payload.assign(static_cast<const char*>(message->payload), std::size_t(message->payloadlen));
        std::lock_guard lock(s->mutex);
        if (s->closing) return;
        // With 1000 waiting, the next arrival pushes out the oldest and dropped becomes 1; Poll
        // reports the total in a single line.
        if (s->incoming.size() >= kMaxQueued) {
            s->incoming.pop_front();
            ++s->dropped;
        }
        s->incoming.push_back(std::move(in));
    }
};

MqttPushService::MqttPushService(Options options) : options_(std::move(options)) {}

MqttPushService::~MqttPushService() {
    StopClient();
}

// Does nothing without a client, so it serves both the destructor and the failed starts in
// CheckAndFixDependencies. Unread messages and notes are lost with shared_. The caller must not
// hold the mutex, which is locked here.
void MqttPushService::StopClient() {
    if (!mosq_) return;
    bool wasConnected = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closing = true;  // callbacks from here on record nothing
        // Cleared because an earlier connection loss may have left it true, which would end the
        // wait below before this disconnect has happened.
        shared_->disconnected = false;
        wasConnected = shared_->connected;
    }
    if (loopRunning_) {
        mosquitto_disconnect(mosq_);
        // A live connection ends with DISCONNECT and the thread then leaves by itself. A connection
        // still being made may wait on a TCP handshake for minutes, so that thread is cancelled; so
        // is one whose DISCONNECT does not go out in time (the connection died meanwhile).
        bool leaves = false;
        if (wasConnected) {
            // The wait gives up the mutex so that OnDisconnect can take it. The lock also has to
            // be gone before mosquitto_loop_stop, which joins a thread that may be inside a
            // callback waiting for the same mutex.
            std::unique_lock lock(shared_->mutex);
            leaves = shared_->changed.wait_for(lock, std::chrono::milliseconds(500),
                                               [&] { return shared_->disconnected; });
        }
        // The second argument forces the stop by cancelling the thread. It is false only when the
        // disconnect was seen within the 500 ms, since a plain join could otherwise block the
        // caller.
        mosquitto_loop_stop(mosq_, !leaves);
    }
    mosquitto_destroy(mosq_);
    mosq_ = nullptr;
    loopRunning_ = false;
    shared_.reset();
}

// A non-null mosq_ means that a client is already running, even if it is still connecting. Each
// failure after the client is made goes through StopClient, which sets mosq_ back to null so that
// the next call starts afresh.
PushService::Status MqttPushService::CheckAndFixDependencies() {
    if (mosq_) return {true, ""};
    const BrokerSettings& broker = options_.broker;
    if (broker.host.empty() || broker.port < 1 || broker.port > 65535)
        return {false, "no push broker in the settings (broker host and port)"};

    // The token outlives a failed start, so a retry uses the same topic even when the token could
    // not be kept in a file.
    if (token_.empty()) {
        if (options_.tokenFile.empty()) {
            Log::Error("push: no file to keep the device token in; this run's token is not kept");
            token_ = MakeDeviceToken();
        } else {
            token_ = LoadOrMakeDeviceToken(options_.tokenFile);
        }
        tokenNoticePending_ = true;
    }

    InitLibrary();
    shared_ = std::make_unique<Shared>();
    shared_->topic = token_;
    shared_->where = broker.host + ":" + std::to_string(broker.port);
    // the client id is per run: two starts on one data folder must not throw each other off
    std::string clientId = "qirova-" + MakeDeviceToken().substr(0, 12);
    // The true asks for a clean session, and shared_.get() becomes the obj of the callbacks.
    // Shared must therefore be filled in before this and outlive the client.
    mosq_ = mosquitto_new(clientId.c_str(), true, shared_.get());
    if (!mosq_) {
        shared_.reset();
        return {false, std::string("the MQTT client could not be made (") + std::strerror(errno) + ")"};
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    // The lower bound of 1 matters for the cast too: -1 as unsigned would be a delay of over four
    // billion seconds.
    mosquitto_reconnect_delay_set(mosq_, unsigned(std::max(1, options_.reconnectDelayMinSeconds)),
                                  unsigned(std::max(1, options_.reconnectDelayMaxSeconds)), true);
    // The callbacks are set before the network thread starts, so no connect or message event can
    // slip past them.
    mosquitto_connect_callback_set(mosq_, &Shared::OnConnect);
    mosquitto_disconnect_callback_set(mosq_, &Shared::OnDisconnect);
    mosquitto_subscribe_callback_set(mosq_, &Shared::OnSubscribe);
    mosquitto_message_callback_set(mosq_, &Shared::OnMessage);

    std::string where = shared_->where;
    int rc = mosquitto_connect_async(mosq_, broker.host.c_str(), broker.port, options_.keepAliveSeconds);
    if (rc == MOSQ_ERR_SUCCESS) {
        rc = mosquitto_loop_start(mosq_);
        if (rc == MOSQ_ERR_SUCCESS) loopRunning_ = true;
    }
    if (!loopRunning_) {
        std::string why = "the broker at " + where + " cannot be reached (" + ErrorText(rc) + ")";
        StopClient();
        return {false, why};
    }

    std::unique_lock lock(shared_->mutex);
    auto wait = std::chrono::duration<double>(std::max(0.0, options_.connectWaitSeconds));
    // The predicate covers an answer that came before the wait began as well as spurious wake-ups.
    // On a timeout first is still None, which counts as available, so a slow broker delays the
    // caller by 0.3 seconds at the default setting.
    shared_->changed.wait_for(lock, wait, [&] { return shared_->first != Shared::First::None; });
    if (shared_->first == Shared::First::Failed) {
        std::string why = shared_->firstFailure;
        // StopClient locks this mutex and then destroys it, so it must be released first; the
        // failure text was copied because it goes away with shared_.
        lock.unlock();
        StopClient();
        return {false, why};
    }
    if (shared_->first == Shared::First::None)
        Log::Debug("push: the broker at " + where + " has not answered yet; still connecting");
    return {true, ""};
}

// A token that is already known is announced again to the new handler, at the next Poll and not
// from inside this call.
void MqttPushService::Register(std::function<void(const std::string& token)> onToken,
                               std::function<void(const PushMessage&)> onMessage) {
    onToken_ = std::move(onToken);
    onMessage_ = std::move(onMessage);
    if (!token_.empty()) tokenNoticePending_ = true;
}

void MqttPushService::Unregister() {
    onToken_ = nullptr;
    onMessage_ = nullptr;
}

bool MqttPushService::Subscribed() const {
    if (!shared_) return false;
    std::lock_guard lock(shared_->mutex);
    return shared_->connected && shared_->subscribed;
}

// Everything is swapped out under one short lock and handled after it. A handler may therefore
// call Subscribed, which takes the same mutex, and the network thread is not held up by slow
// handlers.
void MqttPushService::Poll() {
    std::deque<Shared::Incoming> incoming;
    std::vector<std::pair<LogLevel, std::string>> notes;
    std::size_t dropped = 0;
    if (shared_) {
        std::lock_guard lock(shared_->mutex);
        incoming.swap(shared_->incoming);
        notes.swap(shared_->notes);
        std::swap(dropped, shared_->dropped);
    }
    for (auto& [level, text] : notes) DebugLog::Instance().Write(level, text);
    if (dropped)
        Log::Warning("push: " + std::to_string(dropped) + " notifications dropped while nothing read them");

    // Stays pending until a handler is registered, and is delivered ahead of the messages of this
    // Poll. It needs no client, so the token is announced even after a failed connection.
    if (tokenNoticePending_ && onToken_) {
        tokenNoticePending_ = false;
        auto notify = onToken_;  // the handler may unregister
        notify(token_);
    }
    for (auto& in : incoming) {
        auto parsed = ParsePushPayload(in.topic, in.payload);
        if (!parsed) {
            Log::Warning("push: notification dropped: " + parsed.error() + " (" +
                         std::to_string(in.payload.size()) + " bytes)");
            continue;
        }
        for (const auto& field : parsed->ignoredFields)
            Log::Warning("push: notification field \"" + field + "\" has the wrong type; read as empty");
        // Checked anew for each message, because a handler may call Unregister halfway through the
        // batch; the rest is then dropped. The copy below keeps the running function alive in that
        // case.
        if (!onMessage_) {
            Log::Debug("push: notification arrived with nobody registered; dropped");
            continue;
        }
        auto notify = onMessage_;
        notify(parsed->message);
    }
}

}  // namespace platform
