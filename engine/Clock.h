#pragma once
// The only source of time for the frame loop; tests use a manual clock.
#include <chrono>

namespace eng {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double NowSeconds() = 0;  // monotonic
};

class SteadyClock final : public Clock {
public:
    double NowSeconds() override {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};

class ManualClock final : public Clock {
public:
    double NowSeconds() override { return now; }
    void Advance(double seconds) { now += seconds; }
    double now = 0;
};

}  // namespace eng
