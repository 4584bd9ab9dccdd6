// The only file that sees Boost.Beast: WebSocket over TCP or TLS, serviced by polling.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/net/Client.h"
#include "platform/net/Transport.h"

namespace net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using error_code = boost::system::error_code;

// The most one read may add to buffer_. A frame over the limit is therefore noticed when at most
// this much beyond maxFrame_ is held in memory.
constexpr std::size_t kReadChunk = 64 * 1024;
constexpr auto kCloseGrace = std::chrono::seconds(2);

// getaddrinfo on a detached thread: a slow DNS server must never block Poll() or shutdown.
struct ResolveJob {
    // Guards the fields below, which the resolving thread writes and the session reads on the
    // polling thread.
    std::mutex mutex;
    bool done = false;
    std::string error;
    std::vector<tcp::endpoint> endpoints;
};

// The thread owns a reference to the job and copies of both strings, so the session may go away
// while getaddrinfo still runs. A late answer then lands in a job nobody reads, which is freed
// when the thread ends.
void StartResolve(const std::shared_ptr<ResolveJob>& job, const std::string& host, const std::string& port) {
    std::thread([job, host, port] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        // Without a socket type, getaddrinfo may list the same address once for each kind of
        // socket.
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
        std::vector<tcp::endpoint> endpoints;
        for (addrinfo* a = rc == 0 ? found : nullptr; a; a = a->ai_next) {
            if (a->ai_family != AF_INET && a->ai_family != AF_INET6) continue;
            tcp::endpoint endpoint;
            // The family check above makes sure the address fits the endpoint's storage; resize()
            // then records its real length.
            std::memcpy(endpoint.data(), a->ai_addr, a->ai_addrlen);
            endpoint.resize(a->ai_addrlen);
            endpoints.push_back(endpoint);
        }
        if (found) freeaddrinfo(found);
        // Locked only after the lookup, so ResolveDone() on the polling thread never waits for
        // DNS.
        std::lock_guard lock(job->mutex);
        job->endpoints = std::move(endpoints);
        if (rc != 0)
            job->error = gai_strerror(rc);
        else if (job->endpoints.empty())
            job->error = "no address";
        job->done = true;
    }).detach();
}

// What Handle and the factory need of a session, free of the TLS template parameter, so that both
// kinds fit in one resolving list.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void Send(std::string text) = 0;
    virtual void Close() = 0;
    virtual void Abort() = 0;
    // The name resolution started by the session has an answer; FinishResolve() acts on it.
    virtual bool ResolveDone() = 0;
    virtual void FinishResolve() = 0;
};

// One connection, run as a chain of completion handlers: Connect, OnConnect, the TLS handshake if
// kTls, OnHandshake, then a read loop beside a write loop. Each handler holds a shared_ptr to the
// session, so the session outlives its Handle until the last operation has completed. The flags
// and buffers have no lock, so calls must come from the thread that polls.
template <bool kTls>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<kTls>> {
    using Lowest = beast::tcp_stream;
    using Next = std::conditional_t<kTls, beast::ssl_stream<Lowest>, Lowest>;

public:
    Session(asio::io_context& io, ssl::context* tls, Url url, TransportEvents events, std::size_t maxFrame)
        : io_(io),
          url_(std::move(url)),
          events_(std::move(events)),
          maxFrame_(maxFrame),
          ws_(MakeStream(io, tls)) {}

    // Returns true when a resolve job was started and the factory has to poll it.
    bool Start() {
        error_code ec;
        const auto address = asio::ip::make_address(url_.host, ec);
        if (!ec) {
            // A literal address needs no resolver. The conversion relies on a decimal port of at
            // most 65535, which is what ParseUrl() leaves.
            std::vector<tcp::endpoint> endpoints{
                tcp::endpoint(address, static_cast<unsigned short>(std::stoi(url_.port)))};
            // Posted so that the attempt begins inside Poll() and no event can run within the
            // factory's Connect(). shared_from_this() needs a finished shared_ptr, which is why
            // this is not done in the constructor.
            asio::post(io_, [self = this->shared_from_this(), endpoints] { self->Connect(endpoints); });
            return false;
        }
        resolve_ = std::make_shared<ResolveJob>();
        StartResolve(resolve_, url_.host, url_.port);
        return true;
    }

    bool ResolveDone() override {
        if (!resolve_) return true;
        std::lock_guard lock(resolve_->mutex);
        return resolve_->done;
    }

    void FinishResolve() override {
        if (!resolve_) return;
        std::vector<tcp::endpoint> endpoints;
        std::string error;
        {
            std::lock_guard lock(resolve_->mutex);
            endpoints = std::move(resolve_->endpoints);
            error = resolve_->error;
        }
        // Outside the lock's scope, because this may destroy the job together with its mutex.
        resolve_.reset();
        if (aborted_) return;
        if (!error.empty())
            Fail("cannot resolve " + url_.host + ": " + error);
        else
            Connect(endpoints);
    }

    // The text is framed at once but written only when the WebSocket is open and no write is
    // running. Otherwise it waits in pending_ for OnHandshake() or OnWrite() to pick it up. After
    // Close() or Abort() it is dropped without notice.
    void Send(std::string text) override {
        if (aborted_ || closing_) return;
        AppendFrame(text);
        if (opened_ && !writing_) Write();
    }

    // Events stop at once. Before the WebSocket is open the socket is simply closed and queued
    // text is lost. With a write in flight the close handshake is left to OnWrite(), which first
    // sends what has queued up behind it.
    void Close() override {
        detached_ = true;
        if (aborted_ || closing_) return;
        closing_ = true;
        if (!opened_) {
            Abort();
            return;
        }
        if (!writing_) CloseHandshake();
    }

    // Repeated calls do nothing. Closing the socket makes outstanding operations complete with an
    // error; their handlers then find aborted_ set, stop, and give up their references to the
    // session.
    void Abort() override {
        detached_ = true;
        if (aborted_) return;
        aborted_ = true;
        beast::get_lowest_layer(ws_).close();
    }

private:
    // The two stream types take different constructor arguments, so the choice has to be made at
    // compile time. Only the TLS one uses the context; plain sessions pass null.
    static websocket::stream<Next> MakeStream(asio::io_context& io, ssl::context* tls) {
        if constexpr (kTls)
            return websocket::stream<Next>(io, *tls);
        else
            return websocket::stream<Next>(io);
    }

    // The endpoints are tried in turn until one accepts, so a host with an unreachable first
    // address can still be connected.
    void Connect(const std::vector<tcp::endpoint>& endpoints) {
        if (aborted_) return;
        beast::get_lowest_layer(ws_).async_connect(
            endpoints,
            [self = this->shared_from_this()](error_code ec, const tcp::endpoint&) { self->OnConnect(ec); });
    }

    void OnConnect(error_code ec) {
        if (aborted_) return;
        if (ec) return Fail("cannot connect to " + url_.hostHeader + ": " + ec.message());
        error_code ignored;
        // Keeps the kernel from holding small frames back to merge them. A failure costs only
        // latency, so it is ignored.
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (kTls) {
            SSL* ssl = ws_.next_layer().native_handle();
            error_code notIp;
            // The parse serves only as a test for a literal address. A name is sent as SNI and
            // checked against the certificate's names; SNI cannot carry an address, so a literal
            // is only checked against the certificate's IP entries. Without these checks a valid
            // certificate for some other host would be accepted.
            asio::ip::make_address(url_.host, notIp);
            if (notIp) {
                SSL_set_tlsext_host_name(ssl, url_.host.c_str());
                SSL_set1_host(ssl, url_.host.c_str());
            } else {
                X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url_.host.c_str());
            }
            ws_.next_layer().async_handshake(
                ssl::stream_base::client,
                [self = this->shared_from_this()](error_code e) { self->OnTlsHandshake(e); });
        } else {
            WebSocketHandshake();
        }
    }

    void OnTlsHandshake(error_code ec) {
        if (aborted_) return;
        if constexpr (kTls) {
            if (ec) {
                // When the certificate is at fault, the verify result gives the exact cause, such
                // as an expired date, where ec reports only a failed handshake.
                const long verify = SSL_get_verify_result(ws_.next_layer().native_handle());
                if (verify != X509_V_OK)
                    return Fail("TLS certificate of " + url_.host +
                                " not accepted: " + X509_verify_cert_error_string(verify));
                return Fail("TLS handshake with " + url_.hostHeader + " failed: " + ec.message());
            }
        }
        WebSocketHandshake();
    }

    void WebSocketHandshake() {
        ws_.set_option(websocket::stream_base::decorator(
            [](websocket::request_type& req) { req.set(http::field::user_agent, "qirova-net"); }));
        ws_.read_message_max(0);  // the size limit is ours, so an oversized frame can be skipped
        ws_.async_handshake(response_, url_.hostHeader, url_.target,
                            [self = this->shared_from_this()](error_code ec) { self->OnHandshake(ec); });
    }

    void OnHandshake(error_code ec) {
        if (aborted_) return;
        if (ec) {
            const unsigned status = response_.result_int();
            return Fail("WebSocket handshake with " + url_.hostHeader + " failed: " + ec.message() +
                        (status ? " (HTTP " + std::to_string(status) + ")" : ""));
        }
        opened_ = true;
        // The event may send, close or destroy the Handle, so the state is tested again after it.
        // If it sent something, Send() has already started a write that includes text queued
        // earlier, and the writing_ test keeps a second write from overlapping it.
        if (!detached_) events_.onOpen();
        if (aborted_) return;
        if (!pending_.empty() && !writing_) Write();
        Read();
    }

    void Read() {
        // Only OnHandshake() and the end of OnRead() start a read, so there is one outstanding at
        // a time.
        ws_.async_read_some(
            buffer_, kReadChunk,
            [self = this->shared_from_this()](error_code ec, std::size_t) { self->OnRead(ec); });
    }

    void OnRead(error_code ec) {
        // Tested before aborted_, because Closed() itself stays silent for a session that was
        // aborted.
        if (ec) return Closed(ec);
        if (aborted_) return;
        // Once a frame passes the limit its pieces are counted and thrown away until it ends. With
        // a limit of 100000, a frame of 200000 bytes and full reads, the second read brings 131072
        // bytes, which are cleared; the next adds 65536 and the last 3392, so 200000 is reported.
        // The connection stays up.
        if (discarding_ || buffer_.size() > maxFrame_) {
            discarded_ += buffer_.size();
            discarding_ = true;
            buffer_.clear();
        }
        // Until the frame is complete, buffer_ keeps the pieces and the loop just reads on.
        if (ws_.is_message_done()) {
            if (discarding_) {
                Dropped("frame of " + std::to_string(discarded_) + " bytes over the limit of " +
                        std::to_string(maxFrame_));
                discarding_ = false;
                discarded_ = 0;
            } else if (!ws_.got_text()) {
                Dropped("binary frame of " + std::to_string(buffer_.size()) + " bytes");
            } else if (!detached_) {
                const auto data = buffer_.cdata();
                // flat_buffer keeps its data in one block, so a single view covers the frame. The
                // view is valid only during the call, since buffer_ is cleared right after it.
                events_.onText(std::string_view(static_cast<const char*>(data.data()), data.size()));
            }
            buffer_.clear();
        }
        // An event above may have destroyed the Handle and so aborted the session.
        if (!aborted_) Read();
    }

    // Text frames are framed and masked here rather than by Beast, so that every frame queued
    // behind a write leaves in the next single write: a burst of requests costs one system call,
    // not one each, and an emit costs no system call beyond the first. Beast still writes the
    // control frames: the close handshake, started only once our writes are done, and its
    // automatic answers to a server's ping or close frame (socket.io servers send WebSocket pings
    // only when asked to, and a close ends the session anyway).
    void AppendFrame(const std::string& text) {
        const std::size_t n = text.size();
        pending_.push_back(static_cast<char>(0x81));  // FIN, text
        // The length takes the shortest of three forms, high byte first: up to 125 in one byte, up
        // to 65535 in two more, beyond that in eight more. A text of 300 bytes starts 0x81 0xFE
        // 0x01 0x2C, then come four mask bytes and the text, 308 bytes in all. The 0x80 bit marks
        // the frame as masked, which the protocol demands of clients.
        if (n < 126) {
            pending_.push_back(static_cast<char>(0x80 | n));
        } else if (n <= 0xFFFF) {
            pending_.push_back(static_cast<char>(0x80 | 126));
            pending_.push_back(static_cast<char>(n >> 8));
            pending_.push_back(static_cast<char>(n & 0xFF));
        } else {
            pending_.push_back(static_cast<char>(0x80 | 127));
            for (int shift = 56; shift >= 0; shift -= 8)
                pending_.push_back(static_cast<char>((n >> shift) & 0xFF));
        }
        const std::uint32_t key = NextMask();
        unsigned char mask[4];
        std::memcpy(mask, &key, 4);
        pending_.append(reinterpret_cast<const char*>(mask), 4);
        // Kept as an offset, because the append may move the string's memory; the pointer is taken
        // only afterwards. The mask is then applied in place, its four bytes repeating, so byte 5
        // uses mask[1].
        const std::size_t start = pending_.size();
        pending_.append(text);
        char* out = pending_.data() + start;
        for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(out[i] ^ mask[i & 3]);
    }

    // xorshift64*, seeded per session from the system's random device: masking keys only need to
    // be unpredictable to whatever sits between us and the server.
    std::uint32_t NextMask() {
        maskState_ ^= maskState_ >> 12;
        maskState_ ^= maskState_ << 25;
        maskState_ ^= maskState_ >> 27;
        return static_cast<std::uint32_t>((maskState_ * 0x2545F4914F6CDD1DULL) >> 32);
    }

    // Must not be called while a write is in flight. The swap gives the write a string of its own,
    // as appending to the one being sent could move its memory. The clear removes the previous
    // write's frames, which the swap has put into pending_.
    void Write() {
        writing_ = true;
        inFlight_.swap(pending_);
        pending_.clear();
        // Goes to the layer below the WebSocket stream, since the bytes are framed already and
        // Beast would frame them again.
        asio::async_write(
            ws_.next_layer(), asio::buffer(inFlight_),
            [self = this->shared_from_this()](error_code ec, std::size_t) { self->OnWrite(ec); });
    }

    void OnWrite(error_code ec) {
        writing_ = false;
        if (aborted_) return;
        if (ec) return;  // the pending read reports the failure
        // Everything queued meanwhile leaves together: if b and c are sent while a is being
        // written, they share the next write. The close handshake starts only when nothing is
        // left.
        if (!pending_.empty()) return Write();
        if (closing_) CloseHandshake();
    }

    void CloseHandshake() {
        // Sets a deadline for the socket operations started from here on. Whether the handshake
        // succeeds or fails, its handler closes the socket.
        beast::get_lowest_layer(ws_).expires_after(kCloseGrace);
        ws_.async_close(websocket::close_code::normal,
                        [self = this->shared_from_this()](error_code) { self->Abort(); });
    }

    void Dropped(const std::string& why) {
        if (!detached_) events_.onDropped(why);
    }

    void Fail(const std::string& why) {
        // Read before Abort(), which sets detached_. The event comes last, so the client's code
        // finds the socket closed and no other event can follow.
        const bool report = !detached_;
        Abort();
        if (report) events_.onClosed(true, why);
    }

    void Closed(error_code ec) {
        const bool report = !detached_ && !aborted_;
        Abort();
        if (!report) return;
        // A close frame or a connection ended by the other side is reported as no error; other
        // causes are reported as errors.
        if (ec == websocket::error::closed)
            events_.onClosed(false, "closed by the server (code " + std::to_string(ws_.reason().code) + ")");
        else if (ec == asio::error::eof || ec == asio::error::connection_reset ||
                 ec == asio::error::not_connected || ec == asio::error::broken_pipe ||
                 ec == asio::error::connection_aborted)
            events_.onClosed(false, "connection closed by the server (" + ec.message() + ")");
        else
            events_.onClosed(true, ec.message());
    }

    asio::io_context& io_;
    Url url_;
    TransportEvents events_;
    std::size_t maxFrame_;
    websocket::stream<Next> ws_;
    websocket::response_type response_;
    beast::flat_buffer buffer_;
    std::string pending_;   // framed, waiting for the write in flight
    std::string inFlight_;  // being written
    // The final | 1 keeps the state from being zero, a value the shifts in NextMask() could never
    // leave.
    std::uint64_t maskState_ =
        (static_cast<std::uint64_t>(std::random_device{}()) << 32) | std::random_device{}() | 1;
    std::shared_ptr<ResolveJob> resolve_;
    std::size_t discarded_ = 0;
    bool discarding_ = false;
    bool opened_ = false;
    bool writing_ = false;
    bool closing_ = false;
    // Abort() sets both flags, but detached_ can be set alone: during an orderly Close() the
    // socket still works while events are off.
    bool detached_ = false;  // no more events
    bool aborted_ = false;   // socket closed
};

// The client's end of a session. After Close() the destructor leaves the session alone, so that
// queued text and the close handshake can still go out in later polls; without Close() it aborts.
class Handle final : public Transport {
public:
    explicit Handle(std::shared_ptr<SessionBase> session) : session_(std::move(session)) {}
    ~Handle() override {
        if (!closed_) session_->Abort();
    }
    void Send(std::string text) override { session_->Send(std::move(text)); }
    void Close() override {
        closed_ = true;
        session_->Close();
    }

private:
    std::shared_ptr<SessionBase> session_;
    bool closed_ = false;
};

// Owns the io_context that all sessions run on. Connect() only sets an attempt going; handlers and
// events run inside Poll(), on the caller's thread. Resolver threads touch nothing but their
// ResolveJob.
class WebSocketFactory final : public TransportFactory {
public:
    explicit WebSocketFactory(const Options& options)
        : maxFrame_(options.maxFrameBytes),
          useSystemTrust_(options.useSystemTrustStore),
          extraCaFile_(options.extraCaFile),
          log_(options.log) {}
    // An exception from an event can leave wake_ holding the descriptor, and its destructor would
    // then close what belongs to the caller.
    ~WebSocketFactory() override { UnwatchWake(); }

    std::unique_ptr<Transport> Connect(const Url& url, TransportEvents events) override {
        std::shared_ptr<SessionBase> session;
        bool resolving = false;
        if (url.secure) {
            auto s = std::make_shared<Session<true>>(io_, &Tls(), url, std::move(events), maxFrame_);
            resolving = s->Start();
            session = s;
        } else {
            auto s = std::make_shared<Session<false>>(io_, nullptr, url, std::move(events), maxFrame_);
            resolving = s->Start();
            session = s;
        }
        // Held weakly, so a session whose Handle is destroyed during the lookup dies at once
        // instead of waiting for DNS.
        if (resolving) resolving_.push_back(session);
        return std::make_unique<Handle>(session);
    }

    void Poll(double maxWaitSeconds) override {
        // Finished lookups go first, so their connections are already under way during the wait.
        PollResolves();
        // An io_context that ran out of work stays stopped, and running it does nothing until it
        // is restarted.
        io_.restart();
        if (maxWaitSeconds > 0) {
            WatchWake();
            Wait(std::chrono::duration<double>(maxWaitSeconds));
            UnwatchWake();
        }
        io_.poll();  // also runs the wake's handler, cancelled or not
        PollResolves();
    }

    void WakeOnReadable(int fd) override { wakeFd_ = fd; }

private:
    // Made on first use: setting up OpenSSL costs tens of milliseconds a plain ws:// never needs.
    ssl::context& Tls() {
        if (tls_) return *tls_;
        tls_.emplace(ssl::context::tls_client);
        SSL_CTX_set_min_proto_version(tls_->native_handle(), TLS1_2_VERSION);
        // Set whether or not the stores below load. A store that fails to load leaves fewer
        // accepted issuers, so handshakes fail rather than go unverified.
        tls_->set_verify_mode(ssl::verify_peer);
        error_code ec;
        if (useSystemTrust_) {
            tls_->set_default_verify_paths(ec);
            if (ec && log_) log_("socket.io: system trust store not loaded: " + ec.message());
        }
        if (!extraCaFile_.empty()) {
            tls_->load_verify_file(extraCaFile_, ec);
            if (ec && log_) log_("socket.io: CA file " + extraCaFile_ + " not loaded: " + ec.message());
        }
        return *tls_;
    }

    // Returns after one handler has run, after a resolve has finished, or at the deadline; Poll()
    // then runs whatever else is ready.
    void Wait(std::chrono::duration<double> wait) {
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::duration_cast<clock::duration>(wait);
        // While a resolve runs on its thread, wake up often enough to notice it finishing.
        const auto slice = std::chrono::milliseconds(2);
        while (clock::now() < deadline) {
            const auto left = deadline - clock::now();
            const auto step = resolving_.empty() ? left : std::min<clock::duration>(left, slice);
            if (io_.run_one_for(step) > 0) return;
            // With no work pending, run_one_for() returns at once. Sleeping for the step keeps the
            // loop from spinning, for example through 2 ms turns while a lookup is all there is.
            if (io_.stopped()) {
                std::this_thread::sleep_for(step);
                io_.restart();
            }
            if (PollResolves()) return;
        }
    }

    // The descriptor is registered for one wait at a time and released (never closed) after it, so
    // nothing is held between polls: one closed, replaced or with its number reused in between is
    // never looked at stale, and a fresh registration reports data already waiting.
    void WatchWake() {
        // A closed one is skipped before asio sees it: a failed registration keeps its state
        // until the io_context goes.
        if (wakeFd_ < 0 || ::fcntl(wakeFd_, F_GETFD) < 0) return;
        error_code ec;
        wake_.assign(wakeFd_, ec);
        if (ec) return;  // a plain wait
        // The empty handler is enough: its running ends the wait. The data stays unread for the
        // descriptor's owner.
        wake_.async_wait(asio::posix::descriptor_base::wait_read, [](error_code) {});
    }

    void UnwatchWake() {
        if (wake_.is_open()) wake_.release();
    }

    bool PollResolves() {
        // Collected first: finishing one may run client code that connects again.
        std::vector<std::shared_ptr<SessionBase>> ready;
        for (auto it = resolving_.begin(); it != resolving_.end();) {
            auto session = it->lock();
            // Sessions that no longer exist leave the list here too, with nothing to finish.
            if (!session || session->ResolveDone()) {
                if (session) ready.push_back(std::move(session));
                it = resolving_.erase(it);
            } else {
                ++it;
            }
        }
        // The list is no longer being walked, so a Connect() from an event may add to it, and the
        // strong references keep each session alive during its call.
        for (auto& session : ready) session->FinishResolve();
        return !ready.empty();
    }

    // Declared before the io_context so sessions still queued in it die first.
    std::optional<ssl::context> tls_;
    std::size_t maxFrame_;
    bool useSystemTrust_;
    std::string extraCaFile_;
    std::function<void(const std::string&)> log_;
    std::vector<std::weak_ptr<SessionBase>> resolving_;
    asio::io_context io_{1};
    int wakeFd_ = -1;
    // Declared after io_, which it is built on and must not outlive.
    asio::posix::stream_descriptor wake_{io_};  // open only during a wait
};

}  // namespace

std::unique_ptr<TransportFactory> MakeWebSocketFactory(const Options& options) {
    return std::make_unique<WebSocketFactory>(options);
}

std::unique_ptr<Connection> MakeConnection(const std::string& url, Options options) {
    // The factory copies the settings it needs before options is moved into the Client.
    auto factory = MakeWebSocketFactory(options);
    return std::make_unique<Client>(url, std::move(options), std::move(factory));
}

}  // namespace net
