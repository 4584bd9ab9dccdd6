// The delaying proxy between plain loopback sockets and an echo server: the delay it adds each
// way, the order of the bytes under jitter, cutting, refusing and stopping.
#include "DelayProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using qirova::testsupport::DelayProxy;
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

// Echoes every connection until its client stops sending, then closes it.
class EchoServer {
public:
    // Binds to port 0 so the system picks a free one, then reads it back. The socket listens
    // before the constructor returns, so a client can connect at once; on failure port stays 0.
    EchoServer() {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        if (bind(listener, reinterpret_cast<sockaddr*>(&at), size) != 0 || listen(listener, 16) != 0) return;
        getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size);
        port = ntohs(at.sin_port);
        acceptor = std::thread([this] {
            for (;;) {
                int fd = accept(listener, nullptr, nullptr);
                // The shutdown in the destructor makes accept fail, which ends this thread.
                if (fd < 0) return;
                std::lock_guard<std::mutex> lock(mutex);
                clients.push_back(fd);
                // The thread never closes fd itself. The destructor does so after joining, so the
                // number cannot be reused for another socket while this thread still uses it.
                echoes.emplace_back([fd] {
                    char buffer[16384];
                    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
                        for (ssize_t sent = 0; sent < n;) {
                            // A write may take only part of the bytes, so the rest is sent in
                            // further rounds.
                            ssize_t w = write(fd, buffer + sent, size_t(n - sent));
                            if (w <= 0) return;
                            sent += w;
                        }
                    shutdown(fd, SHUT_WR);
                });
            }
        });
    }
    // The order matters: joining the acceptor first means no client is added later, shutting the
    // clients down wakes the threads blocked in read, and the descriptors are closed only when
    // those threads are gone.
    ~EchoServer() {
        shutdown(listener, SHUT_RDWR);
        if (acceptor.joinable()) acceptor.join();
        close(listener);
        std::lock_guard<std::mutex> lock(mutex);
        for (int fd : clients) shutdown(fd, SHUT_RDWR);
        for (auto& t : echoes) t.join();
        for (int fd : clients) close(fd);
    }
    int port = 0;

private:
    int listener = -1;
    std::thread acceptor;
    std::mutex mutex;
    std::vector<int> clients;
    std::vector<std::thread> echoes;
};

// A blocking client socket; -1 with errno set when the connection is refused.
int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(uint16_t(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        // close may overwrite errno, which the refusal test checks after this returns.
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        // MSG_NOSIGNAL turns a broken connection into an error return instead of a SIGPIPE that
        // would end the test program.
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += size_t(n);
    }
    return true;
}

// Reads `count` bytes, or until the peer ends (`ended`) or `seconds` pass.
std::string Receive(int fd, size_t count, double seconds, bool* ended = nullptr) {
    std::string out;
    const auto start = Clock::now();
    if (ended) *ended = false;
    while (out.size() < count && Since(start) < seconds) {
        pollfd p{fd, POLLIN, 0};
        // Waits in slices of 20 ms so that the time limit is checked even when nothing arrives.
        if (poll(&p, 1, 20) <= 0) continue;
        char buffer[65536];
        // Never takes more than is still wanted, so later bytes, or the end, stay in the socket
        // for the next call.
        ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - out.size()));
        // Zero is an orderly end and a negative result an error such as a reset; both count as
        // ended.
        if (n <= 0) {
            if (ended) *ended = true;
            break;
        }
        out.append(buffer, size_t(n));
    }
    return out;
}

// Whether the peer ends the connection (an orderly end or a reset) within `seconds`.
bool Ends(int fd, double seconds) {
    bool ended = false;
    // The count is too large to be reached, so only the end or the time limit stops the reading;
    // data that arrives is discarded.
    Receive(fd, size_t(-1) / 2, seconds, &ended);
    return ended;
}

TEST(DelayProxy, AddsItsDelayAndAtMostItsJitterEachWay) {
    EchoServer echo;
    ASSERT_NE(echo.port, 0);
    struct Case {
        double delay, jitter;
    };
    // No delay at all, a fixed delay, and a delay with jitter.
    for (const Case c : {Case{0, 0}, Case{0.1, 0}, Case{0.05, 0.1}}) {
        SCOPED_TRACE(std::to_string(c.delay) + " s + " + std::to_string(c.jitter) + " s");
        DelayProxy proxy({.targetPort = echo.port, .delaySeconds = c.delay, .jitterSeconds = c.jitter});
        ASSERT_EQ(proxy.Error(), "");
        int fd = Connect(proxy.Port());
        ASSERT_GE(fd, 0);
        double longest = 0;
        for (int i = 0; i < 6; ++i) {
            const auto sent = Clock::now();
            ASSERT_TRUE(SendAll(fd, "ping" + std::to_string(i)));
            // One digit after "ping" makes 5 bytes, which holds for the six rounds 0 to 5.
            EXPECT_EQ(Receive(fd, 5, 3), "ping" + std::to_string(i));
            const double trip = Since(sent);
            // Each trip crosses the proxy twice, so a delay of 0.1 s gives at least 0.2 s.
            EXPECT_GE(trip, 2 * c.delay) << "round trip " << i;
            longest = std::max(longest, trip);
        }
        // For 0.05 s with 0.1 s of jitter the limit is 2 * 0.15 + 0.08 = 0.38 s; the 0.08 s leaves
        // room for scheduling and the echo itself.
        EXPECT_LE(longest, 2 * (c.delay + c.jitter) + 0.08);
        EXPECT_EQ(proxy.ConnectionsAccepted(), 1);
        close(fd);
    }
}

TEST(DelayProxy, KeepsTheOrderOfTheBytesUnderJitter) {
    EchoServer echo;
    DelayProxy proxy({.targetPort = echo.port, .delaySeconds = 0.02, .jitterSeconds = 0.08, .seed = 7});
    int fd = Connect(proxy.Port());
    ASSERT_GE(fd, 0);
    // many small chunks, each held back by its own random time
    std::string sent;
    for (int i = 0; i < 150; ++i) {
        // Starting at 100000 gives each line six digits and a newline, all different, so two
        // swapped lines would show.
        const std::string line = std::to_string(100000 + i) + "\n";
        ASSERT_TRUE(SendAll(fd, line));
        sent += line;
        // The pause gives the proxy a chance to read the lines as separate chunks instead of one
        // merged block.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // and one large one, in many reads and writes
    std::string large(3 * 1024 * 1024, '\0');
    // Dividing by 4096 shifts the pattern by one letter per block, so a misplaced block is likely
    // to show: k = 0 gives 'a', k = 1 gives 'h', and k = 4096 gives 'v' where the plain pattern
    // would give 'u'.
    for (size_t k = 0; k < large.size(); ++k) large[k] = char('a' + (k * 7 + k / 4096) % 26);
    // Sends from a second thread so that the echo is read while the blocking sends are still under
    // way.
    std::thread writer([&] { SendAll(fd, large); });
    const std::string back = Receive(fd, sent.size() + large.size(), 20);
    writer.join();
    EXPECT_EQ(back.size(), sent.size() + large.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(back.substr(0, sent.size()) == sent) << "the small chunks came back out of order";
    EXPECT_TRUE(back.substr(sent.size()) == large) << "the large chunk came back changed";
    close(fd);
}

TEST(DelayProxy, PassesTheEndOfAConnectionOnAfterItsData) {
    EchoServer echo;
    DelayProxy proxy({.targetPort = echo.port, .delaySeconds = 0.1});
    int fd = Connect(proxy.Port());
    ASSERT_TRUE(SendAll(fd, "last words"));
    const auto start = Clock::now();
    shutdown(fd, SHUT_WR);
    bool ended = false;
    EXPECT_EQ(Receive(fd, 10, 3, &ended), "last words");
    // Receive stopped at its 10 bytes without seeing the end, so the data came first.
    EXPECT_FALSE(ended);
    EXPECT_TRUE(Ends(fd, 3));
    // The end is held back like data, 0.1 s towards the server and 0.1 s on the way back.
    EXPECT_GE(Since(start), 0.2);
    close(fd);
    // The proxy closes the connection on its own thread after passing on the second end, so the
    // count may lag behind the client; this allows about 1 s.
    for (int i = 0; i < 100 && proxy.ConnectionsOpen() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(proxy.ConnectionsOpen(), 0);
}

TEST(DelayProxy, ACutDropsEveryOpenConnectionAndNewOnesStillPass) {
    EchoServer echo;
    DelayProxy proxy({.targetPort = echo.port, .delaySeconds = 0.05});
    int a = Connect(proxy.Port()), b = Connect(proxy.Port());
    ASSERT_TRUE(SendAll(a, "a") && SendAll(b, "b"));
    // An echo proves that the proxy has accepted the connection and reached the target; connect
    // alone succeeds while it still sits in the backlog.
    EXPECT_EQ(Receive(a, 1, 3), "a");
    EXPECT_EQ(Receive(b, 1, 3), "b");
    EXPECT_EQ(proxy.ConnectionsOpen(), 2);
    // what is still held back goes with the link
    ASSERT_TRUE(SendAll(a, "lost"));
    proxy.Cut();
    // No waiting is needed, because Cut returns only after the closing has run.
    EXPECT_EQ(proxy.ConnectionsOpen(), 0);
    bool ended = false;
    EXPECT_EQ(Receive(a, 4, 1, &ended), "");
    EXPECT_TRUE(ended);
    EXPECT_TRUE(Ends(b, 1));
    close(a);
    close(b);

    int c = Connect(proxy.Port());
    ASSERT_GE(c, 0);
    ASSERT_TRUE(SendAll(c, "again"));
    EXPECT_EQ(Receive(c, 5, 3), "again");
    // Counts connections since the start, so the two that were cut still belong to it.
    EXPECT_EQ(proxy.ConnectionsAccepted(), 3);
    close(c);
}

TEST(DelayProxy, RefusesNewConnectionsUntilToldToAcceptAgain) {
    EchoServer echo;
    DelayProxy proxy({.targetPort = echo.port});
    const int port = proxy.Port();
    int open = Connect(port);
    ASSERT_GE(open, 0);
    // taken in (a connection still waiting in the backlog goes with the listening socket)
    ASSERT_TRUE(SendAll(open, "hello"));
    EXPECT_EQ(Receive(open, 5, 3), "hello");
    ASSERT_TRUE(proxy.SetAccepting(false));
    // SetAccepting returns after the listening socket is closed, so the refusal is immediate.
    EXPECT_EQ(Connect(port), -1);
    EXPECT_EQ(errno, ECONNREFUSED);
    // the connections already open carry on
    ASSERT_TRUE(SendAll(open, "still here"));
    EXPECT_EQ(Receive(open, 10, 3), "still here");

    ASSERT_TRUE(proxy.SetAccepting(true));
    EXPECT_EQ(proxy.Port(), port);
    int fresh = Connect(port);
    ASSERT_GE(fresh, 0);
    ASSERT_TRUE(SendAll(fresh, "back"));
    EXPECT_EQ(Receive(fresh, 4, 3), "back");
    close(open);
    close(fresh);
}

TEST(DelayProxy, GoingAwayClosesItsConnectionsAtOnce) {
    EchoServer echo;
    // Held by pointer so that the destruction can be timed on its own.
    auto proxy =
        std::make_unique<DelayProxy>(DelayProxy::Options{.targetPort = echo.port, .delaySeconds = 2});
    int fd = Connect(proxy->Port());
    ASSERT_TRUE(SendAll(fd, "in flight"));
    const auto start = Clock::now();
    proxy.reset();
    // The limit is far below the 2 s delay, so waiting for the queued chunk would fail here.
    EXPECT_LT(Since(start), 0.5) << "held-back data does not hold up the stop";
    EXPECT_TRUE(Ends(fd, 1));
    close(fd);

    // a target nobody listens on (port 1): the client's connection ends
    DelayProxy toNowhere({.targetPort = 1});
    int lonely = Connect(toNowhere.Port());
    // Connecting to the proxy succeeds whatever the target does; the end follows once the proxy's
    // own connection attempt fails.
    ASSERT_GE(lonely, 0);
    EXPECT_TRUE(Ends(lonely, 2));
    close(lonely);
}

}  // namespace
