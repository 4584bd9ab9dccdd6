// The preference file as a damaged disk or a hand edit may leave it: the input is the file, then
// the app's keys are read with every getter and a few are written. Nothing may crash; the write
// must succeed, and a second store must read the written values back from a file it does not take
// for damaged.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/log/DebugLog.h"
#include "platform/storage/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, in memory where the system has it (every write is fsynced).
const fs::path& Folder() {
    static const fs::path folder = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "qirova-fuzz-prefs-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(Folder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

std::size_t MovedAside(const fs::path& folder) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0) ++n;
    return n;
}

const char* const kKeys[] = {"user_login", "player_number",    "TICK_TIME",  "FCMToken", "Sound",
                             "Vibration",  "PushNotification", "CUSTOM_URL", "volume",   ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        platform::DebugLog::Instance().SetEnabled(false);
        platform::DebugLog::Instance().SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
    const fs::path& folder = Folder();
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
    {
        std::ofstream file(folder / platform::PreferenceStore::kFileName, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    {
        platform::PreferenceStore prefs(folder);
        for (const char* key : kKeys) {
            (void)prefs.GetInt(key, -1);
            (void)prefs.GetFloat(key, -1);
            (void)prefs.GetString(key, "d");
            (void)prefs.HasKey(key);
        }
        prefs.SetInt("user_login", 1);
        prefs.SetString("player_number", "9876543210");
        prefs.SetFloat("volume", 0.5f);
        if (!prefs.IsSaved()) std::abort();
    }
    const std::size_t aside = MovedAside(folder);
    platform::PreferenceStore again(folder);
    if (MovedAside(folder) != aside) std::abort();  // our own file read as damaged
    if (again.GetInt("user_login") != 1 || again.GetString("player_number") != "9876543210" ||
        again.GetFloat("volume") != 0.5f)
        std::abort();
    return 0;
}
