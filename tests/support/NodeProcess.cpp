/*
 * Runs a node script as a child process and exchanges lines with it over its stdin and stdout. The
 * constructor starts it and waits for a "listening <port>" line; a failure leaves a message in
 * error_. Output collects in pending_, from which ReadLine cuts one line at a time.
 */
#include "NodeProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

extern char** environ;

namespace qirova::testsupport {

NodeProcess::NodeProcess(const std::string& script, const std::vector<std::string>& args,
                         const std::string& modulesDir) {
    // Applies to the whole process: writing to a child that has exited then fails in Send instead
    // of killing the tests.
    signal(SIGPIPE, SIG_IGN);
    if (!std::filesystem::exists(modulesDir + "/socket.io")) {
        error_ = "socket.io is not installed in " + modulesDir + " (run scripts/install-deps.sh)";
        return;
    }
    int in[2], out[2];
    // Close-on-exec keeps the child from inheriting the parent's ends; with its own copy of the
    // write end it would never see stdin close.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates do not carry the close-on-exec flag, so they survive in the child.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<std::string> argv{"node", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into argv's strings, so argv must not change before the spawn.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<std::string> env{"NODE_PATH=" + modulesDir};
    // Drops an inherited NODE_PATH so that only the entry above counts.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "NODE_PATH=", 10) != 0) env.emplace_back(*e);
    std::vector<char*> cenv;
    for (auto& e : env) cenv.push_back(e.data());
    cenv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, "node", &actions, nullptr, cargv.data(), cenv.data());
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // While the parent held this write end, reading would not report the end when the child exits.
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (rc != 0) {
        pid_ = -1;
        error_ = std::string("cannot start node: ") + std::strerror(rc);
        return;
    }
    std::string line;
    // generous: a test machine running every suite at once can take seconds to start node
    if (!ReadLine(line, 60) || line.rfind("listening ", 0) != 0) {
        error_ = line.empty() ? "server did not print \"listening <port>\" within 60 s"
                              : "server did not start: " + line;
        return;
    }
    // "listening " has 10 characters, so "listening 3000" yields 3000.
    port_ = std::atoi(line.c_str() + 10);
}

NodeProcess::~NodeProcess() {
    if (stdin_ >= 0) close(stdin_);  // the script exits when its stdin closes
    if (pid_ > 0) {
        int status = 0;
        // Allows about 2 s for a voluntary exit. If the child was reaped here, the next waitpid
        // returns -1 and no kill follows.
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    if (stdout_ >= 0) close(stdout_);
}

bool NodeProcess::Send(const std::string& line) {
    const std::string text = line + "\n";
    return stdin_ >= 0 && write(stdin_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// The timeout applies to each line, not the whole wait, and lines that do not match are discarded.
bool NodeProcess::WaitFor(const std::string& expected, double timeoutSeconds) {
    std::string line;
    while (ReadLine(line, timeoutSeconds))
        if (line == expected) return true;
    return false;
}

bool NodeProcess::ReadLine(std::string& line, double timeoutSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        const std::size_t newline = pending_.find('\n');
        if (newline != std::string::npos) {
            line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Checked after pending_, so a line already buffered is returned even with a timeout of 0.
        if (left.count() <= 0 || stdout_ < 0) return false;
        pollfd p{stdout_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(stdout_, buf, sizeof buf);
        // An unfinished last line stays in pending_, and the caller's line is left unchanged.
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

}  // namespace qirova::testsupport
