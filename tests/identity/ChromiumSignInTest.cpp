// One sign-in through a real browser: headless Chromium, driven by puppeteer-core, clicks an
// account on the authorisation page and the adapter completes with a verified token.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "IdentityTestSupport.h"
#include "platform/identity/DesktopGoogleSignIn.h"
#include "platform/identity/OidcIdentityService.h"
#include "platform/log/DebugLog.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

using platform::SignInOutcome;

// node pick_account.js, its output collected without blocking.
class BrowserScript {
public:
    // If the pipe or the spawn fails, pid stays or becomes -1 and Started() reports false.
    BrowserScript(const std::string& url, const std::string& accountText) {
        const std::string dir = QIROVA_IDENTITY_TEST_DIR "/browser";
        int out[2];
        // Both ends close on exec. The copies made by dup2 as descriptors 1 and 2 lack that flag,
        // so the child keeps just those.
        if (pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
        std::vector<std::string> args{"node", dir + "/pick_account.js", url, accountText};
        std::vector<char*> argv;
        // The pointers refer into the strings of args, so args must be complete before they are
        // taken and must outlive the spawn. The same goes for env below.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Our NODE_PATH replaces an inherited one, which the loop skips by comparing the ten
        // characters up to and including the equals sign.
        std::vector<std::string> env{"NODE_PATH=" + dir + "/node_modules"};
        for (char** e = environ; *e; ++e)
            if (strncmp(*e, "NODE_PATH=", 10) != 0) env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawnp(&pid, "node", &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held a write end, reading could never reach end of file.
        close(out[1]);
        fd = out[0];
        // Without this, Poll would block whenever the script is silent.
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    ~BrowserScript() {
        // Once the child has been reaped its pid may be reused, so the signal is sent only before
        // that. The waitpid keeps a killed child from remaining as a zombie.
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
    }
    // Must be called repeatedly while the script runs: it empties the pipe, which would otherwise
    // fill up and stall the child, and notices the exit without waiting for it.
    void Poll() {
        char buf[4096];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) output.append(buf, size_t(n));
        int status = 0;
        if (pid > 0 && !exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
            // Death by signal counts as 128, so a check for 0 fails for it as well.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
    }
    bool Started() const { return pid > 0; }
    bool exited = false;
    // Meaningful only once exited is true.
    int exitCode = -1;
    std::string output;

private:
    pid_t pid = -1;
    int fd = -1;
};

TEST(ChromiumSignIn, ClickingAnAccountInHeadlessChromiumSignsIn) {
    platform::DebugLog::Instance().SetStderrEnabled(false);
    ASSERT_TRUE(std::filesystem::exists("/usr/bin/chromium"))
        << "Chromium is not installed at /usr/bin/chromium (run scripts/install-deps.sh)";
    ASSERT_TRUE(std::filesystem::exists(QIROVA_IDENTITY_TEST_DIR "/browser/node_modules/puppeteer-core"))
        << "puppeteer-core is not installed (run scripts/install-deps.sh)";
    identity_test::LocalIdentityServer server;
    ASSERT_EQ(server.Error(), "");
    const auto settings = server.ClientSettings();

    identity_test::ShellDouble shell;
    // Empty until the sign-in asks for a page, since the address is not known earlier.
    std::optional<BrowserScript> browser;
    shell.onOpen = [&](const std::string& url) {
        browser.emplace(url, "Asha Dev <asha.dev@example.com>");
        return browser->Started();
    };
    platform::identity::DesktopGoogleSignIn google(settings, shell, {.timeout = std::chrono::seconds(90)});
    // The nonce is fetched through a callback because the sign-in it belongs to starts only later.
    platform::identity::OidcIdentityService identity(settings, [&] { return google.LastNonce(); });

    std::optional<platform::GoogleAccountSignIn::Result> signedIn;
    google.SignIn([&](platform::GoogleAccountSignIn::Result r) { signedIn = std::move(r); });
    // Both services and the script advance only when polled, all on this thread.
    auto pump = [&] {
        google.Poll();
        identity.Poll();
        if (browser) browser->Poll();
    };
    // the script ends after the app's page shows; the sign-in completes around the same time
    identity_test::PumpUntil(
        pump, [&] { return signedIn && (!browser || browser->exited); }, 90);
    // The checks follow the order of events, from browser opened to script finished to sign-in
    // completed, so the first failure points at the earliest broken step. A sign-in that ends
    // without opening a browser also ends the wait and is reported here.
    ASSERT_TRUE(browser.has_value()) << "the sign-in never opened the browser";
    ASSERT_TRUE(browser->exited) << "Chromium did not finish in time; its output:\n" << browser->output;
    ASSERT_EQ(browser->exitCode, 0) << "the browser script failed (is Chromium able to start here?):\n"
                                    << browser->output;
    ASSERT_TRUE(signedIn.has_value()) << browser->output;
    ASSERT_EQ(signedIn->outcome, SignInOutcome::Succeeded)
        << (signedIn->errors.empty() ? "" : signedIn->errors[0]) << "\n"
        << browser->output;

    // The second half hands the ID token from the browser sign-in to the identity service, which
    // turns it into a user.
    std::optional<platform::IdentityService::Result> user;
    identity.SignInWithCredential(signedIn->idToken,
                                  [&](platform::IdentityService::Result r) { user = std::move(r); });
    ASSERT_TRUE(identity_test::PumpUntil(pump, [&] { return user.has_value(); }));
    ASSERT_EQ(user->outcome, SignInOutcome::Succeeded) << user->error;
    EXPECT_EQ(user->user.displayName, "Asha Dev");
    EXPECT_EQ(user->user.email, "asha.dev@example.com");
    EXPECT_EQ(user->user.phoneNumber, "9000000001");
    platform::DebugLog::Instance().SetStderrEnabled(true);
}

}  // namespace
