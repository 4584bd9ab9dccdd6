/*
 * Lets a test look at just the part of the debug log that follows a starting point. The
 * constructor notes the log's last sequence number, and each query asks the log afresh, so lines
 * added between two queries appear in the second.
 */
#pragma once
// The debug log's lines written from the moment a LogWatch is made.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/log/DebugLog.h"

namespace qirova::testsupport {

class LogWatch {
public:
    LogWatch() : start(platform::DebugLog::Instance().LastSequence()) {}

    std::vector<platform::LogLine> Lines(platform::LogLevel atLeast = platform::LogLevel::Debug) const {
        std::vector<platform::LogLine> out;
        // Levels are compared as numbers, so the filter relies on LogLevel's values rising with
        // severity.
        for (auto& l : platform::DebugLog::Instance().Since(start))
            if (int(l.level) >= int(atLeast)) out.push_back(l);
        return out;
    }
    std::vector<std::string> Texts(platform::LogLevel atLeast = platform::LogLevel::Debug) const {
        std::vector<std::string> out;
        for (auto& l : Lines(atLeast)) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> Warnings() const { return Texts(platform::LogLevel::Warning); }
    bool Contains(const std::string& part) const {
        for (auto& l : Lines())
            if (l.text.find(part) != std::string::npos) return true;
        return false;
    }

private:
    std::uint64_t start;
};

}  // namespace qirova::testsupport
