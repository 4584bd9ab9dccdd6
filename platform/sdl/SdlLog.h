#pragma once
// Where the SDL adapters write their diagnostic lines; the app points it at the debug log.
#include <functional>
#include <string>

namespace platform::sdl {

using LogSink = std::function<void(const std::string&)>;

// Writes each line to stderr.
LogSink StderrLog();

// The given sink, or the stderr sink when it is empty.
inline LogSink OrStderr(LogSink sink) {
    return sink ? std::move(sink) : StderrLog();
}

}  // namespace platform::sdl
