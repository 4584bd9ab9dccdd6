/*
 * Keeps a random identifier in a file so that later starts return the same one. The stored text is
 * trimmed and checked; if it is missing or malformed, a new token is drawn and written through a
 * temporary file. A failed write is only logged, and the caller still gets the new token, valid
 * for this run.
 */
#include "platform/push/DeviceToken.h"

#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"

namespace platform {
namespace {

constexpr std::size_t kTokenBytes = 16;

// Writes two digits per byte, high half first: 0xA7 becomes a7.
std::string Hex(const unsigned char* bytes, std::size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string Trimmed(std::string text) {
    auto space = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.back())) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && space(text[start])) ++start;
    return text.substr(start);
}

// Writes through <file>.tmp, fsync and rename; false with the reason in `why`.
bool WriteAtomically(const std::filesystem::path& file, const std::string& content, std::string& why) {
    std::error_code ec;
    // The error is not looked at here, because a missing folder makes the open below fail, and
    // that gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::filesystem::path temp = file;
    temp += ".tmp";
    // The temporary file sits beside the target, since rename cannot cross file systems. Mode 0600
    // keeps a newly created file to its owner, and O_TRUNC clears what an interrupted run left
    // behind.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    const char* at = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // A write may take only part of the data, so the loop advances by what was accepted and
        // repeats a call interrupted by a signal.
        ssize_t n = ::write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        at += n;
        left -= std::size_t(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an empty file.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Replaces the old file in one step, so a reader finds either the old content or the new,
    // never half of it.
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string MakeDeviceToken() {
    std::array<unsigned char, kTokenBytes> bytes{};
    if (RAND_bytes(bytes.data(), int(bytes.size())) != 1) {
        // OpenSSL without entropy is rare; the system's source is as good for an identifier
        std::random_device device;
        for (auto& b : bytes) b = static_cast<unsigned char>(device() & 0xFF);
    }
    return Hex(bytes.data(), bytes.size());
}

bool IsDeviceToken(std::string_view text) {
    // Matches what Hex() makes of 16 bytes: exactly 32 digits, with capitals refused.
    return text.size() == kTokenBytes * 2 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string LoadOrMakeDeviceToken(const std::filesystem::path& file) {
    std::error_code ec;
    // If the check itself fails, the result is false and the file is treated as missing.
    bool exists = std::filesystem::exists(file, ec);
    if (exists) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        // a token file is tiny; a huge one is broken anyway, so only the start is read
        std::array<char, 256> buffer{};
        in.read(buffer.data(), buffer.size());
        text.write(buffer.data(), in.gcount());
        std::string stored = Trimmed(text.str());
        if (IsDeviceToken(stored)) return stored;
        Log::Warning("push: the device token file " + file.string() +
                     (stored.empty() ? " is empty" : " does not hold a token") + "; making a new token");
    }
    std::string token = MakeDeviceToken();
    std::string why;
    if (WriteAtomically(file, token + "\n", why))
        Log::Info("push: made a new device token " + MaskValue(token));
    else
        Log::Error("push: the device token could not be stored in " + file.string() + " (" + why +
                   "); the next start makes another");
    return token;
}

}  // namespace platform
