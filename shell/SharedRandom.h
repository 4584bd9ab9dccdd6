#pragma once
// The random source of on-screen picks that are only for show (the spinning reels' pictures). It is
// seeded from the device; a screenshot run pins it, so the same command draws the same pictures.
#include <cstdint>
#include <random>

namespace qirova::shared_random {

std::mt19937& Engine();
// From now on the picks follow this seed.
void Pin(std::uint32_t seed);

}  // namespace qirova::shared_random
