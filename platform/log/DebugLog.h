#pragma once
// The process-wide debug log: stderr plus a ring of recent lines for the in-game log viewer.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

const char* LogLevelName(LogLevel level);

struct LogLine {
    std::uint64_t sequence = 0;  // 1 for the first line ever written, then counting up
    LogLevel level = LogLevel::Debug;
    std::string text;
};

class DebugLog {
public:
    static constexpr std::size_t kDefaultCapacity = 500;
    // Longer lines are cut in the ring (stderr gets them whole) so one huge packet cannot fill the viewer.
    static constexpr std::size_t kMaxRingLineLength = 4096;

    static DebugLog& Instance();

    // isLogAllEnabled: when off, Debug and Info lines are dropped; Warning and Error are always written.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    // Tests switch stderr off to keep their output readable; the ring keeps working.
    void SetStderrEnabled(bool enabled);
    void SetCapacity(std::size_t lines);

    // Every line passes through MaskSecrets before it reaches a sink.
    void Write(LogLevel level, std::string_view text);

    // Oldest first.
    std::vector<LogLine> Recent() const;
    // Lines written after the one with the given sequence number, oldest first.
    std::vector<LogLine> Since(std::uint64_t sequence) const;
    // Grows with every line stored and with Clear; the viewer redraws when it moves.
    std::uint64_t ChangeCount() const;
    // Sequence number of the newest line (0 before any).
    std::uint64_t LastSequence() const;
    void Clear();

    DebugLog(const DebugLog&) = delete;
    DebugLog& operator=(const DebugLog&) = delete;

private:
    DebugLog() = default;

    mutable std::mutex mutex_;
    bool enabled_ = true;
    bool stderrEnabled_ = true;
    std::size_t capacity_ = kDefaultCapacity;
    std::deque<LogLine> ring_;
    std::uint64_t sequence_ = 0;
    std::uint64_t changes_ = 0;
};

// The calls the rest of the code uses.
class Log {
public:
    static void Debug(std::string text) { DebugLog::Instance().Write(LogLevel::Debug, text); }
    static void Info(std::string text) { DebugLog::Instance().Write(LogLevel::Info, text); }
    static void Warning(std::string text) { DebugLog::Instance().Write(LogLevel::Warning, text); }
    static void Error(std::string text) { DebugLog::Instance().Write(LogLevel::Error, text); }
};

}  // namespace platform
