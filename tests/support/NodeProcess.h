#pragma once
// A Node script started for one test: it prints "listening <port>" once it is up, reads commands
// on stdin, and exits when its stdin closes. Stopped (and killed if need be) on destruction.
#include <sys/types.h>

#include <string>
#include <vector>

namespace qirova::testsupport {

class NodeProcess {
public:
    // Runs `node script args...` with `modulesDir` as NODE_PATH; fails when socket.io is missing there.
    NodeProcess(const std::string& script, const std::vector<std::string>& args,
                const std::string& modulesDir);
    ~NodeProcess();
    NodeProcess(const NodeProcess&) = delete;
    NodeProcess& operator=(const NodeProcess&) = delete;

    // Empty when the script runs and listens; otherwise what went wrong.
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    // Writes one line (a newline is added) to the script's stdin.
    bool Send(const std::string& line);
    // Reads lines until one equals `expected`.
    bool WaitFor(const std::string& expected, double timeoutSeconds);
    bool ReadLine(std::string& line, double timeoutSeconds);

private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int port_ = 0;
    std::string pending_;
    std::string error_;
};

}  // namespace qirova::testsupport
