/*
 * Opens the first haptic device at construction and plays rumbles on it; if a setup step fails, or
 * a rumble does not play, the request is logged instead.
 */
#include "platform/sdl/SdlVibrator.h"

#include <SDL.h>

#include <string>

namespace platform::sdl {

SdlVibrator::SdlVibrator(LogSink log_, bool useDevice) : log(OrStderr(std::move(log_))) {
    if (!useDevice) return;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
    subsystem = true;
    if (SDL_NumHaptics() <= 0) return;
    haptic = SDL_HapticOpen(0);
    if (!haptic) return;
    if (SDL_HapticRumbleSupported(haptic) != SDL_TRUE || SDL_HapticRumbleInit(haptic) != 0) {
        SDL_HapticClose(haptic);
        haptic = nullptr;
    }
}

SdlVibrator::~SdlVibrator() {
    if (haptic) SDL_HapticClose(haptic);
    // Quits only what this object started, after closing the device that depends on it.
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlVibrator::Vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    if (haptic && SDL_HapticRumblePlay(haptic, 0.75f, Uint32(milliseconds)) == 0) return;
    log("vibrate " + std::to_string(milliseconds) + " ms");
}

}  // namespace platform::sdl
