/*
 * Makes a stderr sink that adds the newline, so messages come without one.
 */
#include "platform/sdl/SdlLog.h"

#include <cstdio>

namespace platform::sdl {

LogSink StderrLog() {
    return [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

}  // namespace platform::sdl
