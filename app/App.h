#pragma once
// The running app: settings, data folder, preferences, the SDL front end and the frame loop.
#include <memory>
#include <string>

#include "platform/storage/CommandLine.h"

namespace qirova {

class App {
public:
    App();
    ~App();
    // Returns the process exit code.
    int Run(const platform::CommandLine& commandLine, double processStartSeconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace qirova
