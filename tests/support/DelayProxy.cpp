/*
 * Relays TCP bytes between loopback clients and a target port, keeping each chunk in a
 * per-direction queue until it is due. One background thread runs the io_context, and once it has
 * started, the sockets, timers, queues and delay settings are used there alone; calls that change
 * something post a task to it and wait. An accepted client becomes a Connection, which connects to
 * the target and then runs a read loop and a write pump for each direction.
 */
#include "DelayProxy.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <random>
#include <set>
#include <thread>
#include <utility>  // Boost's awaitable.hpp leaves it out
#include <vector>

#include <boost/asio.hpp>

namespace qirova::testsupport {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

class Connection;

// What the connections share with the proxy, on its thread.
struct Shared {
    asio::io_context io;
    double delay = 0, jitter = 0;
    std::mt19937 random;
    // Owns each connection from its acceptance until Close; pending handlers hold further
    // references.
    std::set<std::shared_ptr<Connection>> open;
    // Atomic because other threads read them directly, without a task on the proxy's thread;
    // openCount mirrors the size of the set.
    std::atomic<int> accepted{0}, openCount{0};

    // Drawn afresh for each chunk: with delay 0.05 and jitter 0.1 the result lies between 0.05 and
    // 0.15 s.
    Clock::duration HoldBack() {
        double seconds = delay;
        if (jitter > 0) seconds += std::uniform_real_distribution<double>(0, jitter)(random);
        return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
};

// One client connection and its connection to the target, with a held-back queue each way.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(Shared& shared, tcp::socket client)
        : shared(shared),
          sockets{std::move(client), tcp::socket(shared.io)},
          ways{Way(shared.io), Way(shared.io)} {}

    // The object must already be owned by a shared_ptr. Reading starts only once the target has
    // answered, so early client bytes wait in the socket.
    void Start(int targetPort) {
        auto self = shared_from_this();
        sockets[1].async_connect({asio::ip::address_v4::loopback(), uint16_t(targetPort)},
                                 [self](boost::system::error_code ec) {
                                     if (ec) return self->Close(false);
                                     self->Read(0);
                                     self->Read(1);
                                 });
    }

    // Both sockets closed; with `reset` the peers see a reset rather than an orderly end.
    void Close(bool reset) {
        // Closing the sockets makes pending operations fail, and their handlers may call Close
        // again.
        if (closed) return;
        closed = true;
        auto self = shared_from_this();  // the set may hold the last reference
        for (tcp::socket& s : sockets) {
            boost::system::error_code ignored;
            // Lingering for zero seconds makes close send a reset and drop unsent data, so it has
            // to be set first.
            if (reset && s.is_open()) s.set_option(asio::socket_base::linger(true, 0), ignored);
            s.close(ignored);
        }
        for (Way& w : ways) {
            w.timer.cancel();
            w.queue.clear();
        }
        shared.open.erase(self);
        shared.openCount = int(shared.open.size());
    }

private:
    struct Chunk {
        Clock::time_point due;
        std::vector<char> bytes;  // empty: the sender finished; pass the end on
    };
    // Bytes read from sockets[from] and written to sockets[1 - from].
    struct Way {
        explicit Way(asio::io_context& io) : timer(io) {}
        std::array<char, 64 * 1024> buffer{};
        std::deque<Chunk> queue;
        // Never goes backwards, as each new due time is at least this one.
        Clock::time_point lastDue{};
        asio::steady_timer timer;
        // Set while a write or a timer wait is outstanding.
        bool writing = false;
        bool ended = false;  // the end was passed on
    };

    // Keeps one read pending per direction and starts the next without waiting for the queue to
    // drain, so the delay does not slow the sender.
    void Read(int from) {
        auto self = shared_from_this();
        Way& w = ways[from];
        sockets[from].async_read_some(
            asio::buffer(w.buffer), [self, from](boost::system::error_code ec, size_t n) {
                if (self->closed) return;
                Way& way = self->ways[from];
                Chunk chunk;
                // At the end of the stream the chunk stays empty and queues behind the data as the
                // end marker. Other errors reset both sides.
                if (!ec)
                    chunk.bytes.assign(way.buffer.begin(), way.buffer.begin() + std::ptrdiff_t(n));
                else if (ec != asio::error::eof)
                    return self->Close(true);
                // never before the chunk ahead of it: the order of the bytes is kept
                chunk.due = std::max(Clock::now() + self->shared.HoldBack(), way.lastDue);
                // If one chunk is due at 150 ms and the next draws 120 ms, the second also waits
                // until 150 ms.
                way.lastDue = chunk.due;
                // Taken before the move below, which leaves the chunk's bytes unspecified.
                const bool end = chunk.bytes.empty();
                way.queue.push_back(std::move(chunk));
                self->Pump(from);
                if (!end) self->Read(from);
            });
    }

    // Writes the head of the queue once it is due, one write at a time.
    void Pump(int from) {
        Way& w = ways[from];
        if (closed || w.writing || w.queue.empty()) return;
        auto self = shared_from_this();
        if (Clock::now() < w.queue.front().due) {
            // Counting the wait as writing keeps a newly read chunk from setting the timer again,
            // which would cancel this wait.
            w.writing = true;
            w.timer.expires_at(w.queue.front().due);
            w.timer.async_wait([self, from](boost::system::error_code ec) {
                self->ways[from].writing = false;
                if (!ec) self->Pump(from);
            });
            return;
        }
        Chunk& head = w.queue.front();
        tcp::socket& to = sockets[1 - from];
        if (head.bytes.empty()) {
            boost::system::error_code ignored;
            // Ends only the sending half, so a client that has stopped sending can still receive
            // its replies.
            to.shutdown(tcp::socket::shutdown_send, ignored);
            w.queue.pop_front();
            w.ended = true;
            if (ways[0].ended && ways[1].ended) Close(false);
            return;
        }
        // The head is popped in the handler, not here, because asio::buffer only refers to its
        // bytes. Pushing to the back of a deque leaves that reference valid.
        w.writing = true;
        asio::async_write(to, asio::buffer(head.bytes), [self, from](boost::system::error_code ec, size_t) {
            Way& way = self->ways[from];
            way.writing = false;
            // Close has emptied the queue, so there would be nothing to pop.
            if (self->closed) return;
            if (ec) return self->Close(true);
            way.queue.pop_front();
            self->Pump(from);
        });
    }

    Shared& shared;
    std::array<tcp::socket, 2> sockets;  // client, target
    std::array<Way, 2> ways;             // from the client, from the target
    bool closed = false;
};

}  // namespace

struct DelayProxy::Impl {
    Shared shared;
    tcp::acceptor acceptor{shared.io};
    int targetPort = 0;
    int port = 0;
    std::thread thread;

    // Runs fn on the proxy's thread and waits for it.
    template <class F>
    auto OnThread(F fn) -> decltype(fn()) {
        std::packaged_task<decltype(fn())()> task(std::move(fn));
        auto done = task.get_future();
        asio::post(shared.io, [&task] { task(); });
        return done.get();
    }

    // The first call has port 0 and lets the system choose; the number is stored, so a later call
    // binds the same port again.
    bool Listen(std::string* why) {
        boost::system::error_code ec;
        tcp::endpoint at{asio::ip::address_v4::loopback(), uint16_t(port)};
        acceptor.open(at.protocol(), ec);
        // Allows binding the port again while earlier connections on it still exist.
        if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor.bind(at, ec);
        if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            if (why) *why = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + ec.message();
            boost::system::error_code ignored;
            // SetAccepting takes is_open() as the state, so a failed attempt must leave the
            // acceptor closed.
            acceptor.close(ignored);
            return false;
        }
        port = acceptor.local_endpoint().port();
        Accept();
        return true;
    }

    void Accept() {
        acceptor.async_accept([this](boost::system::error_code ec, tcp::socket client) {
            if (ec) return;  // closed: refusing, or stopping
            ++shared.accepted;
            auto c = std::make_shared<Connection>(shared, std::move(client));
            // Inserted before Start so that Cut also reaches a connection still waiting for the
            // target.
            shared.open.insert(c);
            shared.openCount = int(shared.open.size());
            c->Start(targetPort);
            Accept();
        });
    }

    void CloseAll(bool reset) {
        // Iterating over the set itself would break, as Close erases the current element.
        auto open = shared.open;  // closing takes each out of the set
        for (const auto& c : open) c->Close(reset);
    }
};

DelayProxy::DelayProxy(Options options) : impl(std::make_unique<Impl>()) {
    impl->targetPort = options.targetPort;
    impl->shared.delay = std::max(0.0, options.delaySeconds);
    impl->shared.jitter = std::max(0.0, options.jitterSeconds);
    impl->shared.random.seed(options.seed);
    // Without a listening port no thread starts, and the other methods use joinable() to detect
    // that.
    if (!impl->Listen(&error)) return;
    port = impl->port;
    impl->thread = std::thread([this] {
        // Keeps run() going when nothing is pending, for example while refusing with no connection
        // open; otherwise later tasks would never run.
        auto work = asio::make_work_guard(impl->shared.io);
        impl->shared.io.run();
    });
}

DelayProxy::~DelayProxy() {
    if (!impl->thread.joinable()) return;
    impl->OnThread([this] {
        boost::system::error_code ignored;
        impl->acceptor.close(ignored);
        impl->CloseAll(false);
    });
    // The work guard would otherwise keep run() from returning, and join would block.
    impl->shared.io.stop();
    impl->thread.join();
}

void DelayProxy::Cut() {
    if (impl->thread.joinable()) impl->OnThread([this] { impl->CloseAll(true); });
}

bool DelayProxy::SetAccepting(bool accept) {
    if (!impl->thread.joinable()) return false;
    return impl->OnThread([this, accept] {
        if (accept == impl->acceptor.is_open()) return true;
        if (accept) return impl->Listen(nullptr);
        boost::system::error_code ignored;
        impl->acceptor.close(ignored);
        return true;
    });
}

// Chunks already queued keep their due times, and later ones still wait behind them: after a drop
// from 2 s to 0, a new chunk is due no earlier than the last one queued.
void DelayProxy::SetDelay(double delaySeconds, double jitterSeconds) {
    if (!impl->thread.joinable()) return;
    impl->OnThread([&] {
        impl->shared.delay = std::max(0.0, delaySeconds);
        impl->shared.jitter = std::max(0.0, jitterSeconds);
    });
}

int DelayProxy::ConnectionsAccepted() const {
    return impl->shared.accepted;
}
int DelayProxy::ConnectionsOpen() const {
    return impl->shared.openCount;
}

}  // namespace qirova::testsupport
