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
class HttpClient;
class GoogleAccountSignIn;
class IdentityService;
class PushService;
class ChatService;
class StorePurchase;
class ImagePicker;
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
    // Picture downloads; the utility service polls it every frame, and makes its own when null.
    platform::HttpClient* http = nullptr;
    platform::GoogleAccountSignIn* google = nullptr;  // null: Google sign-in fails with its message
    platform::IdentityService* identity = nullptr;
    platform::PushService* push = nullptr;     // null: no push
    platform::ChatService* chat = nullptr;     // the in-match roll relay; null: off
    platform::StorePurchase* store = nullptr;  // store purchases; null: no store (the desktop)
    // Whether an installed app takes "upi:" addresses (phones); without, they are shown as a QR code.
    bool upiApps = false;
    platform::ImagePicker* imagePicker = nullptr;  // the profile editor's picture; null: none
};

}  // namespace qirova
