/*
 * Filters log lines by level, masks them, then sends them to stderr and to a bounded ring that
 * readers copy out. One mutex guards the switches, the ring and both counters. Readers get copies,
 * so they can work on lines after the lock is released while writers go on evicting old ones.
 */
#include "platform/log/DebugLog.h"

#include <cstdio>

#include "platform/log/Masking.h"

namespace platform {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

DebugLog& DebugLog::Instance() {
    // Never destroyed, so code running in other static destructors can still log.
    static DebugLog* log = new DebugLog();
    return *log;
}

void DebugLog::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

bool DebugLog::IsEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void DebugLog::SetStderrEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    stderrEnabled_ = enabled;
}

void DebugLog::SetCapacity(std::size_t lines) {
    std::lock_guard lock(mutex_);
    // Zero becomes 1, so the line just written always survives the trimming in Write.
    capacity_ = lines == 0 ? 1 : lines;
    while (ring_.size() > capacity_) ring_.pop_front();
    ++changes_;
}

void DebugLog::Write(LogLevel level, std::string_view text) {
    const bool always = level == LogLevel::Warning || level == LogLevel::Error;
    {
        std::lock_guard lock(mutex_);
        if (!enabled_ && !always) return;
    }
    // Masking runs outside the lock: it is the costly part and touches no shared state.
    std::string masked = MaskSecrets(text);

    // Sequence numbers are given under this second lock, so concurrent lines are numbered in the
    // order they finish masking, and stderr shows that same order.
    std::lock_guard lock(mutex_);
    if (stderrEnabled_) {
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(masked.size()),
                     masked.data());
    }
    // With a three-byte character starting at byte 4095, byte 4096 is a continuation byte, so the
    // cut steps back to 4095 and drops the character whole.
    if (masked.size() > kMaxRingLineLength) {
        // Cut on a UTF-8 boundary so the viewer never draws half a character.
        std::size_t cut = kMaxRingLineLength;
        while (cut > 0 && (static_cast<unsigned char>(masked[cut]) & 0xC0) == 0x80) --cut;
        masked.resize(cut);
        masked += "...";
    }
    ring_.push_back(LogLine{++sequence_, level, std::move(masked)});
    while (ring_.size() > capacity_) ring_.pop_front();
    ++changes_;
}

std::vector<LogLine> DebugLog::Recent() const {
    std::lock_guard lock(mutex_);
    return {ring_.begin(), ring_.end()};
}

std::vector<LogLine> DebugLog::Since(std::uint64_t sequence) const {
    std::lock_guard lock(mutex_);
    std::vector<LogLine> lines;
    for (const LogLine& line : ring_) {
        // Lines already evicted are skipped silently; a gap in the numbers reveals them.
        if (line.sequence > sequence) lines.push_back(line);
    }
    return lines;
}

std::uint64_t DebugLog::ChangeCount() const {
    std::lock_guard lock(mutex_);
    return changes_;
}

std::uint64_t DebugLog::LastSequence() const {
    std::lock_guard lock(mutex_);
    return sequence_;
}

void DebugLog::Clear() {
    std::lock_guard lock(mutex_);
    // The sequence keeps counting, so a number a reader saved earlier still works with Since.
    ring_.clear();
    ++changes_;
}

}  // namespace platform
