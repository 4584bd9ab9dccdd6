#pragma once
// The frame loop's time source on SDL's high-resolution counter.
#include <SDL.h>

#include "engine/Clock.h"

namespace platform::sdl {

class SdlClock final : public eng::Clock {
public:
    SdlClock() : frequency(double(SDL_GetPerformanceFrequency())), start(SDL_GetPerformanceCounter()) {}
    double NowSeconds() override { return double(SDL_GetPerformanceCounter() - start) / frequency; }

private:
    double frequency;
    Uint64 start;
};

}  // namespace platform::sdl
