/*
 * Keeps typed preferences in a JSON object in memory and mirrors it to one file. Construction
 * clears leftover temporary files and loads the file, or moves an unusable one aside and stays
 * empty. Reads go to memory alone and check the stored type; a setter checks its input, skips the
 * write if nothing differs, and otherwise updates values_ and calls Changed, which rewrites the
 * whole file. saved_ records whether the last write worked, so after a failure the next accepted
 * setter or delete call writes again, even with an equal value.
 */
#include "platform/storage/PreferenceStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"

namespace platform {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Shared by Write, which creates files with it, and the constructor, which deletes by it; if the
// two differed, leftovers would stay. The leading dot keeps it from matching preferences.json or
// its set-aside copies.
constexpr const char* kTempPrefix = ".preferences.json.tmp-";

// Decodes each character to its code point, since the bit patterns alone do not settle validity.
// C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9, and passes; C0 80 gives 0, which fits in one byte,
// and fails. Empty text is valid.
bool ValidUtf8(const std::string& text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The text ends inside a character; this also keeps text[i + k] below in range.
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

// The double whose shortest text is the float's shortest text, so the file shows 0.1 for 0.1f and
// reading it back gives the same float.
double FloatForFile(float value) {
    char buffer[64];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double result = value;
    if (written.ec == std::errc())
        std::from_chars(buffer, written.ptr, result);  // not locale-bound like strtod
    return result;
}

std::string Errno() {
    return std::strerror(errno);
}

// write may take just part of the text, so the loop goes on from done; a call interrupted by a
// signal is repeated. On failure errno is left for the caller's message.
bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const fs::path& folder) : folder_(folder), file_(folder / kFileName) {
    // A writer killed between creating its temporary file and the rename leaves it behind.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
        if (entry.path().filename().string().rfind(kTempPrefix, 0) == 0) fs::remove(entry.path(), ec);
    }
    Load();
}

void PreferenceStore::Load() {
    std::error_code ec;
    fs::file_status status = fs::status(file_, ec);
    if (status.type() == fs::file_type::not_found) {
        Log::Debug("PreferenceStore: no " + file_.string() + " yet, starting empty");
        return;
    }
    if (status.type() != fs::file_type::regular) {
        MoveAside("is not a regular file");
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that could not be opened has the fail bit without the end bit, so it is set aside
    // here instead of being parsed as empty text.
    if (!in.good() && !in.eof()) {
        MoveAside("cannot be read");
        return;
    }
    auto parsed = ReadJson(text.str(), kMaxFileDepth);
    if (!parsed) {
        MoveAside("is " + parsed.error());
        return;
    }
    if (!parsed->is_object()) {
        MoveAside("does not hold a JSON object");
        return;
    }
    // Reached with a JSON object alone, so values_ stays an object, which the key lookups rely on.
    values_ = std::move(*parsed);
}

void PreferenceStore::MoveAside(const std::string& reason) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    fs::path aside = folder_ / (std::string(kFileName) + ".corrupt-" + stamp);
    std::error_code ec;
    // The stamp has one-second steps, so a second file in the same second gets "-2" and the next
    // "-3"; rename would otherwise replace the earlier copy.
    for (int n = 2; fs::exists(aside, ec); ++n) {
        aside = folder_ / (std::string(kFileName) + ".corrupt-" + stamp + "-" + std::to_string(n));
    }
    fs::rename(file_, aside, ec);
    if (ec) {
        Log::Error("PreferenceStore: " + file_.string() + " " + reason + " and cannot be moved aside (" +
                   ec.message() + "); starting empty");
    } else {
        Log::Warning("PreferenceStore: " + file_.string() + " " + reason + "; moved to " +
                     aside.filename().string() + ", starting empty");
    }
}

bool PreferenceStore::ValidKey(const std::string& key, const char* op) const {
    if (ValidUtf8(key)) return true;
    Log::Warning(std::string("PreferenceStore: ") + op + " refused, the key is not valid UTF-8");
    return false;
}

namespace {

// The kind of a stored value, for the log line of a read that does not match it (never the value,
// which may be a token).
std::string Kind(const json& value) {
    if (value.is_number_integer()) return "an int";
    if (value.is_number_float()) return "a float";
    if (value.is_string()) return "a string";
    if (value.is_null()) return "null";
    return std::string("a JSON ") + value.type_name();
}

}  // namespace

void PreferenceStore::WrongType(const std::string& key, const std::string& what) const {
    // insert reports false for a key already in the set, so a value read again and again logs
    // once, until a setter, DeleteKey or DeleteAll clears the entry.
    if (!warned_.insert(key).second) return;
    Log::Warning("PreferenceStore: \"" + key + "\" holds " + what + "; reading the default");
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Tested before is_number_integer, which is true for unsigned values too. Read as signed,
    // 18446744073709551615 would become -1 and pass the range check; here it is above 2147483647
    // and falls through to the warning.
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
    } else if (it->is_number_integer()) {
        auto v = it->get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
            return static_cast<int>(v);
    } else {
        WrongType(key, Kind(*it) + ", not an int");
        return defaultValue;
    }
    WrongType(key, "an integer outside the int range");
    return defaultValue;
}

float PreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // A stored integer is refused too: 1 gives the default, while 1.0 is read.
    if (!it->is_number_float()) {
        WrongType(key, Kind(*it) + ", not a float");
        return defaultValue;
    }
    double v = it->get<double>();
    const double maxFloat = std::numeric_limits<float>::max();
    // FLT_MAX is written as 3.4028235e+38, a little above it; everything below the midpoint to the
    // next power of two still rounds to FLT_MAX.
    if (!std::isfinite(v) || std::fabs(v) >= 0x1.ffffffp127) {
        WrongType(key, "a number outside the float range");
        return defaultValue;
    }
    // The double read from 3.4028235e+38 lands here and becomes exactly FLT_MAX again, with its
    // sign kept.
    if (std::fabs(v) > maxFloat) return static_cast<float>(std::copysign(maxFloat, v));
    return static_cast<float>(v);
}

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (!it->is_string()) {
        WrongType(key, Kind(*it) + ", not a string");
        return defaultValue;
    }
    return it->get<std::string>();
}

void PreferenceStore::SetInt(const std::string& key, int value) {
    if (!ValidKey(key, "SetInt")) return;
    json next = value;
    auto it = values_.find(key);
    // JSON numbers compare by value, so a stored 1.0 equals 1; the type test makes SetInt replace
    // it. With saved_ false even an equal value is written, as the last write failed.
    if (it != values_.end() && it->is_number_integer() && *it == next && saved_) return;
    values_[key] = std::move(next);
    Forget(key);
    Changed();
}

void PreferenceStore::SetFloat(const std::string& key, float value) {
    if (!ValidKey(key, "SetFloat")) return;
    if (!std::isfinite(value)) {
        Log::Warning("PreferenceStore: SetFloat(\"" + key + "\") refused, the value is not a finite number");
        return;
    }
    json next = FloatForFile(value);
    auto it = values_.find(key);
    // Compare bit for bit as floats so 0.0 and -0.0 stay different.
    if (it != values_.end() && it->is_number_float() &&
        std::signbit(it->get<double>()) == std::signbit(value) && *it == next && saved_) {
        return;
    }
    values_[key] = std::move(next);
    Forget(key);
    Changed();
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) {
    if (!ValidKey(key, "SetString")) return;
    if (!ValidUtf8(value)) {
        Log::Warning("PreferenceStore: SetString(\"" + key + "\") refused, the value is not valid UTF-8");
        return;
    }
    auto it = values_.find(key);
    if (it != values_.end() && it->is_string() && it->get_ref<const std::string&>() == value && saved_)
        return;
    values_[key] = value;
    Forget(key);
    Changed();
}

bool PreferenceStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

void PreferenceStore::DeleteKey(const std::string& key) {
    Forget(key);
    // Deleting a missing key needs no write unless an earlier one failed.
    if (values_.erase(key) == 0 && saved_) return;
    Changed();
}

void PreferenceStore::DeleteAll() {
    if (values_.empty() && saved_) return;
    values_ = json::object();
    warned_.clear();
    Changed();
}

void PreferenceStore::Changed() {
    // An in-memory store has no file, so saved_ keeps its initial true.
    if (file_.empty()) return;
    saved_ = Write();
}

bool PreferenceStore::Write() {
    // Compact: indenting each level made a rewrite grow with the square of the nesting.
    const std::string text = CompactJson(values_) + "\n";
    // Placed in the target's own folder, because rename replaces a file in one step just within
    // one file system. mkstemp overwrites the six X characters in temp with the name it picked.
    std::string temp = (folder_ / (std::string(kTempPrefix) + "XXXXXX")).string();
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        Log::Error("PreferenceStore: cannot create a temporary file in " + folder_.string() + ": " + Errno() +
                   "; the change is kept in memory only");
        return false;
    }
    auto fail = [&](const std::string& step) {
        // Read first, since close and unlink may change errno.
        std::string why = Errno();
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        Log::Error("PreferenceStore: writing " + file_.string() + " failed at " + step + ": " + why +
                   "; the change is kept in memory only");
        return false;
    };
    // mkstemp makes the file 0600; preferences are the user's own anyway.
    if (!WriteAll(fd, text)) return fail("write");
    // The data must reach the disk before the rename, or a power cut could leave the final name on
    // an incomplete file.
    if (::fsync(fd) != 0) return fail("fsync");
    int closing = fd;
    // Cleared before closing so that fail does not close the descriptor a second time when close
    // reports an error.
    fd = -1;
    if (::close(closing) != 0) return fail("close");
    if (::rename(temp.c_str(), file_.c_str()) != 0) return fail("rename");
    // The rename itself is only durable once the folder is flushed.
    int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here is logged but the write still counts as done, because the rename has already
    // put the new content in place.
    if (dir < 0 || ::fsync(dir) != 0) {
        Log::Warning("PreferenceStore: cannot flush the folder " + folder_.string() + ": " + Errno());
    }
    if (dir >= 0) ::close(dir);
    return true;
}

}  // namespace platform
