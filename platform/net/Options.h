#pragma once
// Options of a socket.io connection; names and defaults follow the reference JavaScript client.
#include <cstddef>
#include <functional>
#include <limits>
#include <string>

namespace net {

struct Options {
    bool autoConnect = true;
    bool reconnection = true;
    int reconnectionAttempts = std::numeric_limits<int>::max();
    double reconnectionDelayMs = 1000;
    double reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    // Time allowed for one attempt, from the start of name resolution to the Engine.IO handshake.
    double timeoutMs = 20000;

    // TLS: the system trust store, plus an extra PEM file of trusted certificates when set.
    bool useSystemTrustStore = true;
    std::string extraCaFile;

    // Larger incoming frames are dropped (read and discarded), the connection stays up.
    std::size_t maxFrameBytes = 16 * 1024 * 1024;

    // Diagnostics; never receives payloads, only event names, sizes and reasons.
    std::function<void(const std::string&)> log;
    // Seconds on a clock that keeps counting while the process is suspended; default: CLOCK_BOOTTIME.
    std::function<double()> now;
    // Uniform in [0, 1) for the reconnection jitter; default: a seeded std::mt19937_64.
    std::function<double()> random;
};

}  // namespace net
