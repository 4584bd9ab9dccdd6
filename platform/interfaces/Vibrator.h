#pragma once
// Device vibration; a device without a motor logs a debug line instead.
namespace platform {

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace platform
