// The built app as a shell runs it: --help, --version and mistyped flags end at once with the
// right output and exit code, before any window or server is touched; drive files run on it headless.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/storage/AppSettings.h"

// POSIX leaves this declaration to the program. It is handed to posix_spawn so that the app
// inherits the environment of the tests.
extern char** environ;

namespace {

// The exit code also stays -1 when the pipes or the start fail, and is -1 when a signal ended the
// app.
struct Outcome {
    int exitCode = -1;  // -1: killed after the time limit
    std::string out, err;
};

// Runs the app with the arguments, gives it 20 s, and collects what it printed.
Outcome RunApp(const std::vector<std::string>& args) {
    Outcome run;
    // Two pipes keep standard output and standard error apart, since the tests check each on its
    // own.
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) {
        ADD_FAILURE() << "no pipes";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions run in the child: the write ends become its descriptors 1 and 2, and the read
    // ends, which only the parent uses, are closed.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<std::string> all = {QIROVA_APP_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers refer to the strings in `all`, so that vector must not change after this loop.
    // The list starts with the program's path and has to end with a null pointer.
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn returns the error number itself, with 0 for success.
    const int spawned = posix_spawn(&pid, QIROVA_APP_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends. While one is open, reading never reports the end of
    // the output, and each run would last until the deadline and count as timed out.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << QIROVA_APP_BINARY;
        close(outPipe[0]);
        close(errPipe[0]);
        return run;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Both pipes are read in turn while the app runs. Reading one to its end first could block the
    // app once the other pipe's buffer is full.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        // Waits at most 100 ms, so the deadline is also checked while the app prints nothing. A
        // timeout and an interrupted call both just go round again.
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe has descriptor -1, which poll ignores. POLLHUP counts as well, because
            // the end of the output may be reported without POLLIN.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, size_t(n));
            } else {
                // Zero bytes mean the end of the output and a negative result means an error;
                // either way this pipe is finished.
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    // A pipe still open here means that the deadline passed. The app is killed and then waited
    // for, so that no zombie process stays behind; what it printed so far is kept, and the exit
    // code stays -1.
    if (open > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return run;
    }
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Counts newline characters, so an unfinished last line does not count: "a\nb" gives 1.
size_t Lines(const std::string& text) {
    size_t n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// The two texts are joined at compile time, which needs QIROVA_SOURCE_DIR to be a string literal.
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
    // The expected text is built from the same settings file that the app is given, so changing
    // the version there does not break the test.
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
    // One unknown flag, one value that is refused, and one flag without its value. `named` is the
    // flag the message has to contain.
    const Case cases[] = {
        {{"--headles"}, "--headles"},
        {{"--settings", kSettings, "--server", "9"}, "--server"},
        {{"--screen"}, "--screen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        Outcome r = RunApp(c.args);
        // -1 would mean that the app ran until it was killed, so the remaining checks would say
        // nothing useful.
        ASSERT_NE(r.exitCode, -1) << "the app started instead of refusing the flag";
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
}

// ---- --drive ----

struct DriveFolder {
    // The process id in the name keeps test programs that run at the same time out of each other's
    // folders.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qirova-drive-" + std::to_string(::getpid()));
    DriveFolder() { std::filesystem::create_directories(dir); }
    ~DriveFolder() { std::filesystem::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the app starts.
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    std::string Read(const std::string& name) const {
        // Binary mode keeps picture bytes unchanged. A file that is missing reads as empty text,
        // which then fails the caller's check.
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The app on the offline sign-in screen, headless, running the drive file.
    Outcome Drive(const std::string& file) const {
        return RunApp({"--settings", kSettings, "--data-dir", (dir / "data").string(), "--headless",
                       "--screen", "loginScreen/empty", "--drive", file});
    }
};

TEST(AppBinary, ADriveFileTapsTypesChecksDumpsAndTakesAScreenshot) {
    DriveFolder f;
    // Typing "98765 43210" drops the space and gives 9876543210, and BackSpace leaves 987654321.
    // The last step names a node that is not expected to exist, so exit code 0 also shows that
    // quit ended the run before it.
    const std::string file = f.Write("sign-in.drive",
                                     "# the sign-in screen, offline\n"
                                     "wait-for Continue 5\n"
                                     "wait 2                   # the screen's busy indicator goes\n"
                                     "tap PhoneNumber          # a real tap focuses the field\n"
                                     "type 98765 43210\n"
                                     "key BackSpace\n"
                                     "expect \"Sign in with Google\"\n"
                                     "dump " +
                                         (f.dir / "tree.txt").string() + "\n" + "screenshot " +
                                         (f.dir / "shot.png").string() + "\n" +
                                         "quit\n"
                                         "expect Nothing\n");
    Outcome r = f.Drive(file);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("drive:"), std::string::npos) << r.err;
    const std::string tree = f.Read("tree.txt");
    // the phone field takes digits only; the last went with the backspace
    EXPECT_NE(tree.find("PhoneNumber x=80 y=470 w=560 h=80 input=\"987654321\" focused\n"), std::string::npos)
        << tree;
    EXPECT_NE(tree.find("Continue x=80 y=354 w=560 h=88 button\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("  Label \"Continue\" "), std::string::npos) << tree;
    // A PNG file starts with these eight bytes.
    EXPECT_EQ(f.Read("shot.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(AppBinary, AFailingOrMalformedDriveStepIsNamedOnStderrAndExitsThree) {
    DriveFolder f;
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"wait-for Continue 5\nwait 1\n\nexpect Continue\nexpect Register  # not on this screen\ntap "
         "Continue\n",
         "drive: line 5: expect Register: no shown node \"Register\"\n"},
        {"wait-for Continue 5\ntap \"Sign in\"\n",
         "drive: line 2: tap \"Sign in\": \"Sign in\" is shown but not "
         "interactable\n"},
        {"wait-for Welcome 0.5\n",
         "drive: line 1: wait-for Welcome 0.5: no shown node \"Welcome\" after 0.5 s\n"},
        {"wait 1\nwait a while\n", "drive: line 2: wait a while: needs a number of seconds (0 or more)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Outcome r = f.Drive(f.Write("steps.drive", c.text));
        EXPECT_EQ(r.exitCode, 3) << r.err;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // A drive file that cannot be read ends with the same exit code, but its message names the
    // path and no line.
    Outcome missing = f.Drive((f.dir / "none.drive").string());
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_NE(missing.err.find("drive: " + (f.dir / "none.drive").string() + ": cannot be read"),
              std::string::npos)
        << missing.err;
}

}  // namespace

// ---- screenshots ----

// The README's pictures: the same command renders the same bytes, each run in a fresh data folder,
// for the shots that draw dice, spinning reels, and a log full of start-up times.
TEST(AppBinary, TheSameScreenshotCommandRendersTheSameBytes) {
    const std::vector<std::vector<std::string>> shots = {
        {"--local-match", "4", "--autoplay", "--after", "25"},
        {"--screen", "PlayerSearchPanel/three-seats-spinning"},
        {"--screen", "logViewer/open"},
    };
    DriveFolder f;
    for (size_t i = 0; i < shots.size(); ++i) {
        // The second argument labels the shot, so each entry needs at least two.
        SCOPED_TRACE(shots[i][1]);
        std::string pictures[2];
        for (int run = 0; run < 2; ++run) {
            // The name, "shot1-0" for example, serves both the data folder and the picture, so the
            // second run finds nothing left by the first.
            const std::string name = "shot" + std::to_string(i) + "-" + std::to_string(run);
            std::vector<std::string> args = {"--settings", kSettings, "--data-dir", (f.dir / name).string(),
                                             "--headless"};
            args.insert(args.end(), shots[i].begin(), shots[i].end());
            args.insert(args.end(), {"--screenshot", (f.dir / (name + ".png")).string()});
            Outcome r = RunApp(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            pictures[run] = f.Read(name + ".png");
            ASSERT_EQ(pictures[run].substr(0, 8), "\x89PNG\r\n\x1a\n");
        }
        // Compared inside EXPECT_TRUE, so a difference does not print both pictures' raw bytes.
        EXPECT_TRUE(pictures[0] == pictures[1]) << "the two runs drew different pictures";
    }
}
