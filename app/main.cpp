// Qirova: reads the settings and the command line, then runs the app.
#include <chrono>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/App.h"
#include "platform/log/DebugLog.h"

int main(int argc, char** argv) {
    double start = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
#if defined(__GLIBC__)
    // One heap for every thread: the art drawn on the start-up threads frees its canvases there,
    // and in arenas of their own that memory stayed resident with nothing left to reuse it.
    mallopt(M_ARENA_MAX, 1);
#endif
    platform::CommandLine commandLine = platform::CommandLine::Parse(argc, argv);
    qirova::App app;
    return app.Run(commandLine, start);
}
