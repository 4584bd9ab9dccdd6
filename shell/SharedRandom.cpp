/*
 * Keeps one process-wide generator, created on first use; Pin restarts its sequence in place.
 */
#include "shell/SharedRandom.h"

namespace qirova::shared_random {

std::mt19937& Engine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void Pin(std::uint32_t seed) {
    Engine().seed(seed);
}

}  // namespace qirova::shared_random
