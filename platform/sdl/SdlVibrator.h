#pragma once
// Vibration through SDL's haptic API on the first haptic device (the phone's motor on Android);
// without one each request becomes a debug line.
#include "platform/interfaces/Vibrator.h"
#include "platform/sdl/SdlLog.h"

typedef struct _SDL_Haptic SDL_Haptic;

namespace platform::sdl {

class SdlVibrator final : public platform::Vibrator {
public:
    // useDevice false never touches the haptic subsystem (tests, headless).
    explicit SdlVibrator(LogSink log = {}, bool useDevice = true);
    ~SdlVibrator() override;
    SdlVibrator(const SdlVibrator&) = delete;
    SdlVibrator& operator=(const SdlVibrator&) = delete;

    void Vibrate(int milliseconds) override;
    bool HasDevice() const { return haptic != nullptr; }

private:
    LogSink log;
    bool subsystem = false;
    SDL_Haptic* haptic = nullptr;
};

}  // namespace platform::sdl
