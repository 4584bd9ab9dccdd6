#pragma once
// Reconnection delays computed exactly as the reference JavaScript client computes them.
#include <functional>

namespace net {

class Backoff {
public:
    // random() must return a value in [0, 1).
    Backoff(double minMs, double maxMs, double jitter, std::function<double()> random);

    // The next delay in whole milliseconds: min * 2^attempts, moved up or down by a random
    // fraction (at most `jitter`) of itself, then capped at max; counts one attempt.
    int Duration();
    void Reset() { attempts_ = 0; }
    int Attempts() const { return attempts_; }

private:
    double min_;
    double max_;
    double jitter_;
    std::function<double()> random_;
    int attempts_ = 0;
};

}  // namespace net
