#pragma once
// The built app run as a separate process beside the test (a second player on its own
// connection), its output in a log file. Killed on destruction if it is still running.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace qirova::e2e {

class AppProcess {
public:
    AppProcess(const std::string& binary, const std::vector<std::string>& args,
               std::filesystem::path logFile);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    bool Running();
    // The exit status once it has ended within `timeoutSeconds`; -1 when it was still running
    // (then it is killed), -2 when it ended by a signal.
    int Wait(double timeoutSeconds);
    // What it printed so far.
    std::string Output() const;

private:
    void Reap(int status);

    pid_t pid_ = -1;
    int exitCode_ = -1;
    bool ended_ = false;
    std::filesystem::path log_;
};

}  // namespace qirova::e2e
