#include "platform/net/Backoff.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace net {
namespace {

// JavaScript's `x | 0`: NaN and infinities become 0, everything else wraps to 32 bits.
int ToInt32(double x) {
    if (!std::isfinite(x)) return 0;
    double t = std::fmod(std::trunc(x), 4294967296.0);
    if (t < 0) t += 4294967296.0;
    return static_cast<int>(static_cast<std::int64_t>(t >= 2147483648.0 ? t - 4294967296.0 : t));
}

}  // namespace

Backoff::Backoff(double minMs, double maxMs, double jitter, std::function<double()> random)
    : min_(minMs), max_(maxMs), jitter_(jitter), random_(std::move(random)) {}

int Backoff::Duration() {
    double ms = min_ * std::pow(2.0, attempts_++);
    double rand = 0;
    if (jitter_ > 0) {
        rand = random_();
        const double deviation = std::floor(rand * jitter_ * ms);
        // The same draw picks the direction, by the parity of its first decimal digit.
        ms = (static_cast<long long>(std::floor(rand * 10)) & 1) == 0 ? ms - deviation : ms + deviation;
    }
    // The reference client waits exactly the maximum here, so every client dropped at once comes
    // back at once, again and again; the same draw spreads them below the cap instead.
    if (ms > max_) return ToInt32(std::max(0.0, max_ * (1 - jitter_ * rand)));
    // Math.min keeps a NaN; std::min(a, b) returns a when the comparison fails, so NaN stays too.
    return ToInt32(std::min(ms, max_));
}

}  // namespace net
