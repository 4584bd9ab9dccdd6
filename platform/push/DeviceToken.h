#pragma once
// The device's push token: made once, kept in a file of the data folder, the same on every start.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// 128 random bits as 32 lower-case hex digits.
std::string MakeDeviceToken();

// True for exactly 32 lower-case hex digits.
bool IsDeviceToken(std::string_view text);

// Reads the token kept in `file`; a missing, empty or broken file gets a new token (with a log
// line for a broken one), written through a temporary file and a rename so a crash never leaves
// half a token. When the file cannot be written the token still serves this run (and an error is
// logged): the next start then makes another.
std::string LoadOrMakeDeviceToken(const std::filesystem::path& file);

}  // namespace platform
