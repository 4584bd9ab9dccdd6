#pragma once
// The platform services the app hands to the registry at start; null where a front end
// has none (tests install their own doubles).
#include <string>

namespace eng {
class ImageCodec;
}
namespace platform {
class AudioOutput;
class Vibrator;
class SystemShell;
class PreferenceStore;
class DataFolder;
struct AppSettings;
}  // namespace platform

namespace qirova {

struct AppServices {
    platform::PreferenceStore* prefs = nullptr;
    platform::AudioOutput* audio = nullptr;
    platform::Vibrator* vibrator = nullptr;
    platform::SystemShell* system = nullptr;
    eng::ImageCodec* imageCodec = nullptr;
    const platform::DataFolder* dataFolder = nullptr;
    const platform::AppSettings* settings = nullptr;
};

}  // namespace qirova
