#pragma once
// The plain text of the request token: who asks, and when.
#include <chrono>
#include <cstdint>
#include <string>

namespace qirova {

struct AuthTokenData {
    std::string userId;
    std::int64_t timestamp = 0;  // whole seconds since 1970-01-01 UTC

    template <class V>
    void Fields(V& v) {
        v("userId", userId);
        v("timestamp", timestamp);
    }
};

// Whole seconds since the Unix epoch, fraction dropped.
inline std::int64_t DateTimeToUnix(std::chrono::system_clock::time_point time) {
    return std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count();
}

}  // namespace qirova
