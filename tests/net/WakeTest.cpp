// The connection's wait ending early on another descriptor (the chat socket in the app), over the
// real WebSocket transport with no server: nothing but the descriptor can end the wait.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/net/Socket.h"

namespace net {
namespace {

// Long enough that a wait which does not wake makes the test fail, not pass by luck.
constexpr double kLongWait = 30;
constexpr double kWokeWithin = 10;

struct Pipe {
    int read = -1;
    int write = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() { CloseBoth(); }
    void Put() const { ASSERT_EQ(::write(write, "x", 1), 1); }
    void Drain() const {
        char buffer[64];
        while (::read(read, buffer, sizeof buffer) == sizeof buffer) {
        }
    }
    void CloseBoth() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
        read = write = -1;
    }
};

bool IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

std::unique_ptr<Connection> Idle() {
    Options options;
    options.autoConnect = false;  // no attempt, no timer: Poll waits its full time
    return MakeConnection("http://127.0.0.1:9/", options);
}

double TimedPoll(Connection& connection, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    connection.Poll(seconds);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(WakeOnReadable, EndsTheWaitWhenTheDescriptorIsReadable) {
    struct Case {
        const char* name;
        bool fromAnotherThread;  // written 50 ms into the wait, otherwise before it
    };
    for (const Case& c : {Case{"written before", false}, Case{"written while waiting", true}}) {
        SCOPED_TRACE(c.name);
        auto connection = Idle();
        Pipe pipe;
        connection->WakeOnReadable(pipe.read);
        // Several rounds: each wait registers afresh, and data left unread still wakes the next.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            std::thread writer;
            if (c.fromAnotherThread)
                writer = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                    pipe.Put();
                });
            else
                pipe.Put();
            EXPECT_LT(TimedPoll(*connection, kLongWait), kWokeWithin);
            if (writer.joinable()) writer.join();
            EXPECT_LT(TimedPoll(*connection, kLongWait), kWokeWithin) << "unread data";
            pipe.Drain();
        }
    }
}

TEST(WakeOnReadable, NeverClosesTheDescriptor) {
    Pipe pipe;
    {
        auto connection = Idle();
        connection->WakeOnReadable(pipe.read);
        connection->Poll(0.01);
        pipe.Put();
        connection->Poll(kLongWait);
        connection->WakeOnReadable(-1);
        connection->Poll(0.01);
        connection->WakeOnReadable(pipe.read);  // still set when the connection goes
        connection->Poll(0.01);
    }
    ASSERT_TRUE(IsOpen(pipe.read));
    pipe.Drain();
    pipe.Put();
    char got = 0;
    EXPECT_EQ(::read(pipe.read, &got, 1), 1);
    EXPECT_EQ(got, 'x');
}

// Only a lower bound is checked: a wait that should not wake has to run to its end.
TEST(WakeOnReadable, ChangingOrClearingTheDescriptorStopsWatchingTheOldOne) {
    constexpr double kShortWait = 0.3;
    constexpr double kRanOut = 0.25;
    auto connection = Idle();
    Pipe first, second;
    connection->WakeOnReadable(first.read);
    connection->WakeOnReadable(second.read);
    first.Put();
    EXPECT_GE(TimedPoll(*connection, kShortWait), kRanOut) << "woken by the replaced descriptor";
    second.Put();
    EXPECT_LT(TimedPoll(*connection, kLongWait), kWokeWithin);
    connection->WakeOnReadable(-1);
    EXPECT_GE(TimedPoll(*connection, kShortWait), kRanOut) << "woken after clearing";
    EXPECT_TRUE(IsOpen(first.read));
    EXPECT_TRUE(IsOpen(second.read));
}

// A new pipe whose read end is `number`; returns its write end.
int PipeAt(int number) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    if (fds[0] != number) {
        EXPECT_EQ(::dup2(fds[0], number), number);
        ::close(fds[0]);
    }
    return fds[1];
}

TEST(WakeOnReadable, ClosedAndReusedDescriptorNumberIsHarmless) {
    auto connection = Idle();
    Pipe old;
    const int number = old.read;
    connection->WakeOnReadable(number);
    old.Put();
    EXPECT_LT(TimedPoll(*connection, kLongWait), kWokeWithin);

    // Closed between two waits, then closed during one.
    old.CloseBoth();
    connection->Poll(0.05);
    const int duringWrite = PipeAt(number);
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::close(number);
    });
    connection->Poll(0.2);
    closer.join();
    ::close(duringWrite);
    connection->Poll(0.05);

    // The number now names another pipe, which wakes the wait as the old one did.
    const int reusedWrite = PipeAt(number);
    ASSERT_EQ(::write(reusedWrite, "x", 1), 1);
    EXPECT_LT(TimedPoll(*connection, kLongWait), kWokeWithin);
    connection.reset();
    EXPECT_TRUE(IsOpen(number));
    ::close(number);
    ::close(reusedWrite);
}

}  // namespace
}  // namespace net
