// Round trips against a socket.io server: prints one JSON line with the times in milliseconds.
// Usage: bench_net_client URL [COUNT]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/net/Socket.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

template <class Done>
bool PollUntil(net::Connection& c, Done done, double seconds = 60) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (Clock::now() > deadline) return false;
        c.Poll(0.05);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s URL [COUNT]\n", argv[0]);
        return 2;
    }
    const std::string url = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 10000;

    // Start to first acknowledgement: resolve, connect, both handshakes, namespace, one request.
    const auto start = Clock::now();
    auto connection = net::MakeConnection(url);
    net::Socket& root = connection->Root();
    bool first = false;
    root.Emit("count", {{"n", 0}}, [&](const std::string&) { first = true; });
    if (!PollUntil(*connection, [&] { return first; })) return 1;
    const double firstAckMs = Ms(start);

    // Sequential: each request waits for the previous acknowledgement.
    int answered = 0;
    const auto sequentialStart = Clock::now();
    for (int i = 0; i < count; ++i) {
        bool done = false;
        root.Emit("count", {{"n", i}}, [&](const std::string&) { done = true; });
        if (!PollUntil(*connection, [&] { return done; })) return 1;
        ++answered;
    }
    const double sequentialMs = Ms(sequentialStart);

    // Back to back: all requests at once, then wait until every acknowledgement is counted.
    answered = 0;
    const auto burstStart = Clock::now();
    for (int i = 0; i < count; ++i) root.Emit("count", {{"n", i}}, [&](const std::string&) { ++answered; });
    if (!PollUntil(*connection, [&] { return answered == count; })) return 1;
    const double burstMs = Ms(burstStart);

    std::printf(
        "{\"client\":\"qirova\",\"count\":%d,\"firstAckMs\":%.2f,\"sequentialMs\":%.1f,\"burstMs\":%.1f}\n",
        count, firstAckMs, sequentialMs, burstMs);
    connection->Close();
    return 0;
}
