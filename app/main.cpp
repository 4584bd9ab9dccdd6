// Qirova: reads the settings and the command line, then runs the app.
#include <chrono>

#include "app/App.h"
#include "platform/log/DebugLog.h"

int main(int argc, char** argv) {
    double start = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    platform::CommandLine commandLine = platform::CommandLine::Parse(argc, argv);
    qirova::App app;
    return app.Run(commandLine, start);
}
