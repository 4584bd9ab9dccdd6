#pragma once
// A TCP proxy on loopback for tests of a slow or broken link: it listens on a free port, forwards
// every connection to a target port, and holds back each chunk, each way, by a base delay plus a
// random jitter, keeping the order of the bytes. It can cut every open connection at once (as a
// dropped link would) and refuse new ones until told to accept again. Runs on its own thread;
// every call is safe from any thread and returns once done.
#include <cstdint>
#include <memory>
#include <string>

namespace qirova::testsupport {

class DelayProxy {
public:
    struct Options {
        int targetPort = 0;  // on 127.0.0.1
        double delaySeconds = 0;
        double jitterSeconds = 0;  // each chunk waits delay + a uniform share of this
        uint32_t seed = 1;         // of the jitter
    };

    explicit DelayProxy(Options options);
    // Closes every connection and stops the thread.
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    // Empty when the proxy listens; otherwise what went wrong.
    const std::string& Error() const { return error; }
    // Where clients connect, on 127.0.0.1.
    int Port() const { return port; }

    // Resets every open connection on both sides; what was held back is dropped.
    void Cut();
    // While not accepting the port refuses connections; accepting again listens on the same port
    // (false when that fails).
    bool SetAccepting(bool accept);
    // Changes the delay and jitter of chunks read from now on.
    void SetDelay(double delaySeconds, double jitterSeconds);

    int ConnectionsAccepted() const;
    int ConnectionsOpen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string error;
    int port = 0;
};

}  // namespace qirova::testsupport
