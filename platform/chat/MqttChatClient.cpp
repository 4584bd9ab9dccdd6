/*
 * Relays chat over an MQTT broker without blocking the caller. Connect makes the mosquitto object
 * and a short-lived thread does the slow connection start; after that, Service must be called
 * regularly, as it reads packets, notices losses, times retries and calls the listener. The
 * library's callbacks only record events in members, and Service acts on them once the library's
 * loop has returned. Topics have the form prefix/channel/sender, and the set of joined channels
 * outlives a lost connection so that it can be asked for again.
 */
#include "platform/chat/MqttChatClient.h"

#include <mosquitto.h>
#include <openssl/ssl.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <utility>

#include "platform/log/DebugLog.h"

namespace platform {
namespace {

// Packets read in one Service() at most, so a flood cannot hold a frame.
constexpr int kMaxReadsPerService = 64;

// Safe to call for every client: the flag lets the library's global setup run once per process,
// even from several threads.
void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// MOSQ_ERR_ERRNO means that the real reason is in errno, so the caller passes its errno along; for
// other codes err is ignored.
std::string ErrorText(int rc, int err) {
    std::string text = rc == MOSQ_ERR_ERRNO ? std::strerror(err) : mosquitto_strerror(rc);
    return text.empty() ? "error " + std::to_string(rc) : text;
}

// Each digit carries 4 bits, so the 16 digits used for the client id make 64 random bits.
std::string RandomHex(std::size_t length) {
    static const char* digits = "0123456789abcdef";
    std::random_device device;
    std::string out;
    for (std::size_t i = 0; i < length; ++i) out += digits[device() % 16];
    return out;
}

std::string Where(const ChatSettings& s) {
    return s.host + ":" + std::to_string(s.port);
}

}  // namespace

// One connection start (name lookup, TCP connect, TLS start) on its own thread. The client does
// not touch the mosquitto object until `done`; a client that goes first sets `abandoned` and the
// thread frees the object itself.
struct MqttChatClient::Job {
    // Guards the hand-over: whichever side takes it second sees the other's flag, so the mosquitto
    // object is freed by exactly one of them.
    std::mutex mutex;
    ::mosquitto* mosq = nullptr;
    bool done = false;
    bool abandoned = false;
    int rc = MOSQ_ERR_SUCCESS;
    // The errno of the connecting thread; errno is per thread, so the client could not read it for
    // itself.
    int err = 0;
};

struct MqttChatClient::Callbacks {
    // Runs inside mosquitto_loop and so only leaves a note. Calling the listener from here could
    // lead to Disconnect, which would destroy the object the loop is still using.
    static void OnConnect(struct mosquitto*, void* obj, int rc) {
        auto* self = static_cast<MqttChatClient*>(obj);
        if (rc == 0)
            self->connectedEvent_ = true;
        else
            self->lostEvent_ =
                std::string("the broker refused the connection (") + mosquitto_connack_string(rc) + ")";
    }
    static void OnDisconnect(struct mosquitto*, void* obj, int rc) {
        auto* self = static_cast<MqttChatClient*>(obj);
        // A reason already noted, such as a refusal by the broker, says more than the disconnect
        // that follows it and is kept. An rc of 0 is a disconnect this side asked for.
        if (rc != 0 && self->lostEvent_.empty()) self->lostEvent_ = ErrorText(rc, errno);
    }
    static void OnMessage(struct mosquitto*, void* obj, const struct mosquitto_message* message) {
        if (message) static_cast<MqttChatClient*>(obj)->OnMessage(*message);
    }
};

MqttChatClient::MqttChatClient(Options options) : options_(std::move(options)) {
    retryDelay_ = options_.reconnectDelayMinSeconds;
}

MqttChatClient::~MqttChatClient() {
    // Dropped first so that nothing can reach the listener while the client is being taken down.
    listener_ = nullptr;
    DropClient();
}

// An id becomes one level of a topic: a slash would split it into two, and + and # are MQTT
// wildcards. Control characters are refused as well, while bytes from 0x80 up pass, so UTF-8 names
// work.
bool MqttChatClient::ValidId(std::string_view id) {
    if (id.empty() || id.size() > kMaxIdLength) return false;
    return std::none_of(id.begin(), id.end(), [](char c) {
        // Where char is signed, a byte such as 0xC3 is negative and would wrongly count as below
        // 0x20 without this cast.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || c == '+' || c == '#' || u < 0x20 || u == 0x7f;
    });
}

double MqttChatClient::Now() const {
    if (options_.now) return options_.now();
    // The steady clock does not jump when the system time is changed, so retries and deadlines
    // keep their length.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The + stands for exactly one level, the sender, so one subscription covers everyone on the
// channel.
std::string MqttChatClient::SubscriptionTopic(const std::string& channel) const {
    return options_.settings.topicPrefix + "/" + channel + "/+";
}

bool MqttChatClient::MakeClient() {
    InitLibrary();
    const ChatSettings& s = options_.settings;
    // per run, so two apps of one player never push each other off the broker
    const std::string clientId = "qirova-chat-" + RandomHex(16);
    // The true asks for a clean session, which is why Resubscribe is needed. The last argument is
    // what the callbacks receive as obj, so this client must stay at its address while the object
    // lives.
    mosq_ = mosquitto_new(clientId.c_str(), true, this);
    if (!mosq_) {
        Log::Error(std::string("chat: the MQTT client could not be made (") + std::strerror(errno) + ")");
        return false;
    }
    mosquitto_int_option(mosq_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    int rc = MOSQ_ERR_SUCCESS;
    if (!s.userName.empty())
        rc = mosquitto_username_pw_set(mosq_, s.userName.c_str(),
                                       s.password.empty() ? nullptr : s.password.c_str());
    if (rc == MOSQ_ERR_SUCCESS && s.tls) {
        if (s.caFile.empty()) mosquitto_int_option(mosq_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
        rc = mosquitto_tls_set(mosq_, s.caFile.empty() ? nullptr : s.caFile.c_str(), nullptr, nullptr,
                               nullptr, nullptr);
        // the certificate chain and the host name are always checked
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_opts_set(mosq_, SSL_VERIFY_PEER, nullptr, nullptr);
        if (rc == MOSQ_ERR_SUCCESS) rc = mosquitto_tls_insecure_set(mosq_, false);
    }
    // A failure of the user name or TLS steps ends up here; no connection is tried with only part
    // of the settings applied.
    if (rc != MOSQ_ERR_SUCCESS) {
        Log::Error("chat: the broker settings were refused (" + ErrorText(rc, errno) + "); the relay is off");
        mosquitto_destroy(mosq_);
        mosq_ = nullptr;
        return false;
    }
    mosquitto_connect_callback_set(mosq_, &Callbacks::OnConnect);
    mosquitto_disconnect_callback_set(mosq_, &Callbacks::OnDisconnect);
    mosquitto_message_callback_set(mosq_, &Callbacks::OnMessage);
    return true;
}

void MqttChatClient::StartJob(bool first) {
    auto job = std::make_shared<Job>();
    job->mosq = mosq_;
    const std::string host = options_.settings.host;
    const int port = options_.settings.port;
    // The library refuses keep-alives of 1 to 4 seconds, so smaller values are raised to 5.
    const int keepAlive = std::max(5, options_.keepAliveSeconds);
    // The thread works on copies and the shared job and never touches the client, which may be
    // destroyed while a name lookup is still running.
    std::thread([job, host, port, keepAlive, first] {
        // A reconnect reuses the host, port and keep-alive that the first call stored in the
        // mosquitto object.
        const int rc = first ? mosquitto_connect_async(job->mosq, host.c_str(), port, keepAlive)
                             : mosquitto_reconnect_async(job->mosq);
        // Read at once, before locking or any other call can change it.
        const int err = errno;
        std::lock_guard lock(job->mutex);
        if (job->abandoned) {
            mosquitto_destroy(job->mosq);
            return;
        }
        job->rc = rc;
        job->err = err;
        // Set under the lock together with rc and err, so whoever sees done also sees the results;
        // the thread leaves the job alone afterwards.
        job->done = true;
    }).detach();
    job_ = std::move(job);
}

void MqttChatClient::FinishJob() {
    // Read without the lock, as Service has already seen done and the thread writes nothing more.
    const int rc = job_->rc;
    const int err = job_->err;
    job_.reset();
    // The time limit for the broker's reply starts here, so a slow name lookup does not use it up.
    connectDeadline_ = Now() + options_.connectTimeoutSeconds;
    if (rc != MOSQ_ERR_SUCCESS) Lost("cannot be reached (" + ErrorText(rc, err) + ")");
}

// Frees the mosquitto object whichever stage it is in and returns the connection state to its
// start. The channels and the wanted flag are left to Disconnect.
void MqttChatClient::DropClient() {
    if (job_) {
        // The lock settles the race with the thread: if it has finished, the object is freed here,
        // otherwise the thread sees abandoned and frees it.
        std::lock_guard lock(job_->mutex);
        if (job_->done)
            mosquitto_destroy(job_->mosq);
        else
            job_->abandoned = true;  // the thread frees it
    } else if (mosq_) {
        if (connected_) {
            // one try to say goodbye; the socket never blocks
            mosquitto_disconnect(mosq_);
            mosquitto_loop(mosq_, 0, 1);
        }
        mosquitto_destroy(mosq_);
    }
    job_.reset();
    mosq_ = nullptr;
    connected_ = false;
    retryAt_ = -1;
    // Emptied last, because the farewell loop above may still have run callbacks that filled
    // these.
    incoming_.clear();
    connectedEvent_ = false;
    lostEvent_.clear();
}

bool MqttChatClient::Connect(const std::string& userId) {
    if (!options_.settings.enabled) {
        Log::Warning("chat: no chat broker in the settings; the relay is off");
        return false;
    }
    if (!ValidId(userId)) {
        Log::Warning("chat: refused to connect: the user id is not a valid topic level");
        return false;
    }
    // A client between retries still holds its object and is refused here too; Disconnect has to
    // come first.
    if (mosq_ || job_) {
        Log::Warning("chat: already connected or connecting");
        return false;
    }
    // The listener has yet to hear of the last disconnect. Connecting now would set wanted_, and
    // Service would then hold that notice back.
    if (disconnectedNotice_) {
        Log::Warning("chat: the last connection is still closing");
        return false;
    }
    if (!MakeClient()) return false;
    userId_ = userId;
    wanted_ = true;
    everConnected_ = false;
    // A new connection starts with the shortest delay, whatever the last one had grown to.
    retryDelay_ = options_.reconnectDelayMinSeconds;
    Log::Debug("chat: connecting to the broker at " + Where(options_.settings));
    StartJob(true);
    return true;
}

// Returns true when the channel is already joined, has been asked for, or is remembered for later.
// Channels named before Connect are kept and joined once the broker accepts.
bool MqttChatClient::Subscribe(const std::string& channelName) {
    if (!ValidId(channelName)) {
        Log::Warning("chat: refused to join a channel whose name is not a valid topic level");
        return false;
    }
    // joined once connected; asked again after each reconnection, never twice on one connection
    if (!channels_.insert(channelName).second && connected_) return true;
    if (!connected_) return true;
    // The last argument is QoS 0, delivery at most once, as in Publish.
    const int rc = mosquitto_subscribe(mosq_, nullptr, SubscriptionTopic(channelName).c_str(), 0);
    if (rc != MOSQ_ERR_SUCCESS) Log::Warning("chat: could not join a channel (" + ErrorText(rc, errno) + ")");
    return rc == MOSQ_ERR_SUCCESS;
}

bool MqttChatClient::Unsubscribe(const std::string& channelName) {
    if (!ValidId(channelName)) {
        Log::Warning("chat: refused to leave a channel whose name is not a valid topic level");
        return false;
    }
    // The channel is forgotten before the broker is asked. Even if the request fails, OnMessage
    // drops what still arrives on it and no reconnection joins it again.
    if (channels_.erase(channelName) == 0) return true;
    if (!connected_) return true;
    const int rc = mosquitto_unsubscribe(mosq_, nullptr, SubscriptionTopic(channelName).c_str());
    if (rc != MOSQ_ERR_SUCCESS)
        Log::Warning("chat: could not leave a channel (" + ErrorText(rc, errno) + ")");
    return rc == MOSQ_ERR_SUCCESS;
}

bool MqttChatClient::Publish(const std::string& channelName, const std::string& text) {
    if (!ValidId(channelName)) {
        Log::Warning("chat: refused to publish on a channel whose name is not a valid topic level");
        return false;
    }
    // Refused whole rather than cut. The same limit is applied to incoming messages.
    if (text.size() > kMaxPayload) {
        Log::Warning("chat: message of " + std::to_string(text.size()) + " bytes not sent (at most " +
                     std::to_string(kMaxPayload) + ")");
        return false;
    }
    // Messages are not queued for later; the caller learns from false that this one was not sent.
    if (!connected_) {
        Log::Debug("chat: not connected; message not sent");
        return false;
    }
    // The sender's id is the last level of the topic, which is where OnMessage on the other side
    // reads it.
    const std::string topic = options_.settings.topicPrefix + "/" + channelName + "/" + userId_;
    const int rc = mosquitto_publish(mosq_, nullptr, topic.c_str(), static_cast<int>(text.size()),
                                     text.data(), 0, false);
    if (rc != MOSQ_ERR_SUCCESS) {
        Log::Warning("chat: message not sent (" + ErrorText(rc, errno) + ")");
        return false;
    }
    return true;
}

void MqttChatClient::Disconnect() {
    // Looked at before DropClient clears the evidence, so a Disconnect with nothing to close
    // brings no notice.
    const bool had = wanted_ || mosq_ || job_;
    wanted_ = false;
    DropClient();
    channels_.clear();
    // The listener is told by the next Service rather than from inside this call.
    if (had) disconnectedNotice_ = true;
}

ChatState MqttChatClient::State() const {
    if (disconnectedNotice_) return ChatState::Disconnecting;
    // The object is kept while waiting to retry, so that time counts as Connecting and not as
    // Disconnected.
    if (!mosq_ && !job_) return ChatState::Disconnected;
    return connected_ ? ChatState::Connected : ChatState::Connecting;
}

int MqttChatClient::WaitDescriptor() const {
    // No descriptor while the thread owns the object or a retry is pending. The caller must then
    // keep calling Service by time, since no socket will wake it.
    if (!mosq_ || job_ || retryAt_ >= 0) return -1;
    return mosquitto_socket(mosq_);
}

// Marks the connection as gone and sets the time of the next try; the object and the channels stay
// for the reconnection.
void MqttChatClient::Lost(const std::string& why) {
    const bool was = connected_;
    connected_ = false;
    lostEvent_.clear();
    connectedEvent_ = false;
    // Uses the delay as it stands and doubles it only afterwards: with a minimum of 1 and a
    // maximum of 5 seconds the waits are 1, 2, 4, 5, 5.
    retryAt_ = Now() + retryDelay_;
    char delay[32];
    std::snprintf(delay, sizeof delay, "%.1f", retryDelay_);
    Log::Warning(std::string("chat: ") + (was ? "lost the broker at " : "the broker at ") +
                 Where(options_.settings) + (was ? " (" + why + ")" : " " + why) + "; trying again in " +
                 delay + " s");
    retryDelay_ = std::min(retryDelay_ * 2, options_.reconnectDelayMaxSeconds);
}

void MqttChatClient::Resubscribe() {
    // a clean session forgets subscriptions, so every connection asks again
    for (const std::string& channel : channels_) {
        const int rc = mosquitto_subscribe(mosq_, nullptr, SubscriptionTopic(channel).c_str(), 0);
        if (rc != MOSQ_ERR_SUCCESS)
            Log::Warning("chat: could not join a channel (" + ErrorText(rc, errno) + ")");
    }
}

// Splits the topic and queues the message for Service. With the prefix "chat", the topic
// "chat/room1/ann" gives the channel "room1" and the sender "ann".
void MqttChatClient::OnMessage(const mosquitto_message& message) {
    if (message.payloadlen < 0 || std::size_t(message.payloadlen) > kMaxPayload) {
        Log::Warning("chat: message of " + std::to_string(message.payloadlen) + " bytes dropped");
        return;
    }
    const std::string_view topic = message.topic ? message.topic : "";
    const std::string& prefix = options_.settings.topicPrefix;
    // The length test comes first, so the index after the prefix is in range. The slash test keeps
    // "chatter/x" from passing for the prefix "chat".
    if (topic.size() <= prefix.size() + 1 || topic.substr(0, prefix.size()) != prefix ||
        topic[prefix.size()] != '/') {
        Log::Warning("chat: message on a topic outside the prefix dropped");
        return;
    }
    const std::string_view rest = topic.substr(prefix.size() + 1);
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) {
        Log::Warning("chat: message without a sender dropped");
        return;
    }
    Incoming in;
    in.channel = std::string(rest.substr(0, slash));
    in.sender = std::string(rest.substr(slash + 1));
    // A sender with further levels, such as "ann/x", fails here because of its slash. The channel
    // test also drops messages still on their way after Unsubscribe.
    if (!ValidId(in.channel) || !ValidId(in.sender) || !channels_.count(in.channel)) {
        Log::Warning("chat: message on a channel or from a sender that is not valid here dropped");
        return;
    }
    if (message.payload && message.payloadlen > 0)
        in.payload.assign(static_cast<const char*>(message.payload), std::size_t(message.payloadlen));
    incoming_.push_back(std::move(in));
}

void MqttChatClient::Service() {
    // A disconnect is reported once, and this call does nothing else. The flag is cleared before
    // the listener is told, so the listener may call Connect right away.
    if (disconnectedNotice_ && !wanted_) {
        disconnectedNotice_ = false;
        if (listener_) listener_->OnDisconnected();
        return;
    }
    if (job_) {
        {
            std::lock_guard lock(job_->mutex);
            // While the thread is busy the mosquitto object belongs to it, so nothing below may
            // run.
            if (!job_->done) return;
        }
        FinishJob();
    }
    // Reached after FinishJob as well: if the start failed, Lost has set a retry time and the next
    // test returns.
    if (!mosq_) return;
    if (retryAt_ >= 0) {
        if (Now() < retryAt_) return;
        // Back to -1, which means no retry pending; the job started below takes over.
        retryAt_ = -1;
        Log::Debug("chat: connecting to the broker at " + Where(options_.settings) + " again");
        StartJob(false);
        return;
    }

    for (int i = 0; i < kMaxReadsPerService; ++i) {
        // A timeout of 0 makes the loop handle what is ready and return, so the caller's frame is
        // not held up.
        const int rc = mosquitto_loop(mosq_, 0, 1);
        // The disconnect callback may have noted a reason during this loop; the plain return code
        // only fills in when it did not.
        if (rc != MOSQ_ERR_SUCCESS && lostEvent_.empty()) lostEvent_ = ErrorText(rc, errno);
        if (!lostEvent_.empty()) break;
        const int fd = mosquitto_socket(mosq_);
        if (fd < 0) break;
        // Asks without waiting whether more input is there; if not, the loop ends well before its
        // limit.
        pollfd p{fd, POLLIN, 0};
        bool more = ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
        // TLS may hold a whole record of packets the socket no longer shows
        if (auto* ssl = static_cast<SSL*>(mosquitto_ssl_get(mosq_)); ssl && SSL_pending(ssl) > 0) more = true;
        if (!more) break;
    }

    const bool connectedNow = connectedEvent_;
    connectedEvent_ = false;
    std::vector<Incoming> incoming;
    // Taken into a local list so that a Disconnect from a listener callback, which clears
    // incoming_, cannot change the list being walked.
    incoming.swap(incoming_);
    // A loss outranks a connect noted in the same round, so OnConnected is not called for a
    // connection that has already gone. Messages read before the loss are still delivered below.
    if (!lostEvent_.empty()) {
        Lost(lostEvent_);
    } else if (connectedNow) {
        connected_ = true;
        if (everConnected_) ++reconnections_;
        Log::Debug(std::string("chat: connected to the broker at ") + Where(options_.settings) +
                   (everConnected_ ? " again" : ""));
        everConnected_ = true;
        // Only an accepted connection resets the delay; a broker that keeps refusing is asked less
        // and less often.
        retryDelay_ = options_.reconnectDelayMinSeconds;
        Resubscribe();
    } else if (!connected_ && Now() > connectDeadline_) {
        Lost("did not answer in time");
    }

    // the listener may disconnect or connect again from any callback
    if (connectedNow && connected_ && listener_) listener_->OnConnected();
    for (std::size_t i = 0; i < incoming.size();) {
        std::size_t end = i;
        std::vector<std::string> senders, messages;
        // Neighbouring messages of one channel go out in one call, and the order of arrival is
        // kept: channels A, A, B, A make three calls with 2, 1 and 1 messages. Only sender and
        // payload are moved out, as the channel is still needed for comparing and for the call.
        while (end < incoming.size() && incoming[end].channel == incoming[i].channel) {
            senders.push_back(std::move(incoming[end].sender));
            messages.push_back(std::move(incoming[end].payload));
            ++end;
        }
        if (listener_) listener_->OnGetMessages(incoming[i].channel, senders, messages);
        i = end;
    }
}

}  // namespace platform
