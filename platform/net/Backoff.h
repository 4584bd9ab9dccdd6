#pragma once
// Reconnection delays computed as the reference JavaScript client computes them, except beyond
// the cap, where they are spread below it instead of all being the cap.
#include <functional>

namespace net {

class Backoff {
public:
    // random() must return a value in [0, 1).
    Backoff(double minMs, double maxMs, double jitter, std::function<double()> random);

    // The next delay in whole milliseconds: min * 2^attempts, moved up or down by a random
    // fraction r * jitter of itself; beyond max it becomes max * (1 - r * jitter), the same draw
    // r. Counts one attempt.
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
