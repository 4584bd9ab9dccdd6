// The built app as a shell runs it: --help, --version and mistyped flags end at once with the
// right output and exit code, before any window or server is touched.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/storage/AppSettings.h"

extern char** environ;

namespace {

struct Outcome {
    int exitCode = -1;  // -1: killed after the time limit
    std::string out, err;
};

// Runs the app with the arguments, gives it 20 s, and collects what it printed.
Outcome RunApp(const std::vector<std::string>& args) {
    Outcome run;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "no pipes";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<std::string> all = {QIROVA_APP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, QIROVA_APP_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << QIROVA_APP_BINARY;
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    if (open > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return run;
    }
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

const std::string kSettings = QIROVA_SOURCE_DIR "/config/local.json";

TEST(AppBinary, HelpPrintsEveryFlagAndExitsZero) {
    Outcome r = RunApp({"--help"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* flag :
         {"--settings FILE", "--server N", "--headless", "--screen SLOT/VARIANT", "--help", "--version"})
        EXPECT_NE(r.out.find(flag), std::string::npos) << flag << " missing from:\n" << r.out;
    // help wins over a mistyped flag beside it
    EXPECT_EQ(RunApp({"--help", "--bogus"}).exitCode, 0);
}

TEST(AppBinary, VersionPrintsTheProductAndVersionOfTheSettings) {
    auto settings = platform::AppSettings::Load(std::filesystem::path(kSettings));
    ASSERT_TRUE(settings) << settings.error();
    Outcome r = RunApp({"--version", "--settings", kSettings});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, settings->productName + " " + settings->version + "\n");

    Outcome missing = RunApp({"--version", "--settings", "/nonexistent/qirova-settings.json"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("/nonexistent/qirova-settings.json"), std::string::npos) << missing.err;
}

TEST(AppBinary, AMistypedFlagIsNamedOnOneLineAndExitsTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    };
    const Case cases[] = {
        {{"--headles"}, "--headles"},
        {{"--settings", kSettings, "--server", "9"}, "--server"},
        {{"--screen"}, "--screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Outcome r = RunApp(c.args);
        ASSERT_NE(r.exitCode, -1) << "the app started instead of refusing the flag";
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

}  // namespace
