/*
 * A tiny HTTP server on the loopback address that answers GET requests for one path through a
 * handler. Start binds a free port and begins accepting; each connection then goes through Read,
 * Answer and Close as asynchronous steps. Those steps run only inside Poll, on the thread that
 * calls it, so the shared state needs no lock. The handler may call Stop from within its own
 * request, and the page it returns is still delivered.
 */
#include "platform/identity/LoopbackListener.h"

#include <boost/asio.hpp>

#include <chrono>
#include <list>

#include "platform/identity/UrlForm.h"
#include "platform/log/DebugLog.h"

namespace platform::identity {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// The capacity of each connection's buffer: a request head that does not end within it makes the
// read fail, and the connection is closed without an answer.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;
constexpr std::size_t kMaxConnections = 16;
constexpr auto kConnectionTimeout = std::chrono::seconds(10);

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        default:
            return "Error";
    }
}

}  // namespace

struct LoopbackListener::Impl {
    // Pending operations hold a shared pointer to their connection, so it outlives its removal
    // from the list until the last of them has completed.
    struct Connection {
        explicit Connection(asio::io_context& io) : socket(io), timer(io), buffer(kMaxRequestBytes) {}
        tcp::socket socket;
        asio::steady_timer timer;
        asio::streambuf buffer;
        std::string answer;
        bool answering = false;
        bool closed = false;
    };

    // Declared before the acceptor and the connections, which refer to it, so that it is destroyed
    // after them.
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::string path;
    Handler handler;
    int port = 0;
    std::list<std::shared_ptr<Connection>> connections;

    void Accept() {
        auto conn = std::make_shared<Connection>(io);
        acceptor.async_accept(conn->socket, [this, conn](const boost::system::error_code& ec) {
            if (ec) return;  // closed or failed: Stop() or Start() decides what comes next
            // Closed connections leave the list before the count, so they do not use up the limit.
            // Above it, the newcomer is closed and accepting goes on.
            Prune();
            if (connections.size() >= kMaxConnections) {
                boost::system::error_code ignored;
                conn->socket.close(ignored);
            } else {
                connections.push_back(conn);
                Read(conn);
            }
            Accept();
        });
    }

    void Read(const std::shared_ptr<Connection>& conn) {
        // Set once per connection: the ten seconds cover both reading the request and sending the
        // answer. A cancelled timer reports an error and so closes nothing.
        conn->timer.expires_after(kConnectionTimeout);
        conn->timer.async_wait([this, conn](const boost::system::error_code& ec) {
            if (!ec) Close(*conn);
        });
        asio::async_read_until(conn->socket, conn->buffer, "\r\n\r\n",
                               [this, conn](const boost::system::error_code& ec, std::size_t) {
                                   if (ec) {
                                       Close(*conn);
                                       return;
                                   }
                                   Answer(conn);
                               });
    }

    // Only the request line is used. For `GET /callback?code=a HTTP/1.1` the spaces are at 3 and
    // 20, the target is `/callback?code=a`, and the handler receives the field `code`. A line
    // without two spaces keeps the 400 page.
    void Answer(const std::shared_ptr<Connection>& conn) {
        std::string head(asio::buffers_begin(conn->buffer.data()), asio::buffers_end(conn->buffer.data()));
        head = head.substr(0, head.find("\r\n"));
        // "GET /path?query HTTP/1.1"
        size_t sp = head.find(' ');
        size_t sp2 = sp == std::string::npos ? sp : head.find(' ', sp + 1);
        Page page{400, "<p>Bad request.</p>"};
        if (sp2 != std::string::npos) {
            std::string method = head.substr(0, sp);
            std::string target = head.substr(sp + 1, sp2 - sp - 1);
            size_t q = target.find('?');
            std::string where = target.substr(0, q);
            // The path is checked before the method, so a POST to an unknown path gets 404, not
            // 405.
            if (where != path) {
                page = {404, "<p>Not found.</p>"};
            } else if (method != "GET") {
                page = {405, "<p>Only GET is answered here.</p>"};
            } else {
                conn->answering = true;  // so that a Stop() from the handler lets this answer out
                Handler run = handler;   // the handler may Stop() the listener, which drops `handler`
                page = run ? run(ParseForm(q == std::string::npos ? "" : target.substr(q + 1)))
                           : Page{404, "<p>Not found.</p>"};
            }
        }
        conn->answering = true;
        // Stored in the connection because the write below refers to this string without copying
        // it.
        conn->answer = "HTTP/1.1 " + std::to_string(page.status) + " " + Reason(page.status) +
                       "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                       std::to_string(page.html.size()) +
                       "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page.html;
        asio::async_write(conn->socket, asio::buffer(conn->answer),
                          [this, conn](const boost::system::error_code&, std::size_t) { Close(*conn); });
    }

    // Can be reached twice, for instance when closing makes the pending read fail, hence the flag.
    // It leaves the list alone, since callers loop over it; Prune removes the entry later.
    void Close(Connection& conn) {
        if (conn.closed) return;
        conn.closed = true;
        boost::system::error_code ignored;
        conn.timer.cancel();
        conn.socket.shutdown(tcp::socket::shutdown_both, ignored);
        conn.socket.close(ignored);
    }

    void Prune() {
        connections.remove_if([](const std::shared_ptr<Connection>& c) { return c->closed; });
    }
};

LoopbackListener::LoopbackListener() : impl(std::make_unique<Impl>()) {}

// Unlike Stop, this also closes connections whose answer is still being sent.
LoopbackListener::~LoopbackListener() {
    boost::system::error_code ignored;
    impl->acceptor.close(ignored);
    for (auto& c : impl->connections) impl->Close(*c);
    impl->connections.clear();
}

Result<int> LoopbackListener::Start(const std::string& path, Handler handler) {
    Stop();
    boost::system::error_code ec;
    // Port 0 lets the system choose a free one, read back below; the loopback address keeps other
    // machines out.
    tcp::endpoint endpoint(asio::ip::address_v4::loopback(), 0);
    impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (!ec) impl->acceptor.non_blocking(true, ec);
    if (ec) {
        boost::system::error_code ignored;
        impl->acceptor.close(ignored);
        return Result<int>::Fail("cannot listen on 127.0.0.1: " + ec.message());
    }
    impl->port = impl->acceptor.local_endpoint(ec).port();
    impl->path = path;
    impl->handler = std::move(handler);
    impl->Accept();
    return Result<int>::Ok(impl->port);
}

// Connections in the middle of an answer are spared and finish during polling. The others are
// closed but stay listed until Prune.
void LoopbackListener::Stop() {
    boost::system::error_code ignored;
    if (impl->acceptor.is_open()) impl->acceptor.close(ignored);
    impl->handler = nullptr;
    impl->port = 0;
    for (auto& c : impl->connections)
        if (!c->answering) impl->Close(*c);
}

bool LoopbackListener::Listening() const {
    return impl->acceptor.is_open();
}

int LoopbackListener::Port() const {
    return impl->port;
}

void LoopbackListener::Poll() {
    // An io_context that ran out of work stays stopped, and poll would then return at once without
    // running new handlers.
    impl->io.restart();
    impl->io.poll();
    impl->Prune();
}

}  // namespace platform::identity
