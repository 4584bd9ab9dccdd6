#include "NodeServer.h"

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

namespace net::testing {
namespace {

std::string SioServerDir() {
    return QIROVA_SIOSERVER_DIR;
}

}  // namespace

NodeServer::NodeServer(const std::vector<std::string>& args) {
    signal(SIGPIPE, SIG_IGN);
    if (!std::filesystem::exists(SioServerDir() + "/node_modules/socket.io")) {
        error_ = "socket.io is not installed in " + SioServerDir() + " (run scripts/install-deps.sh)";
        return;
    }
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string script = SioServerDir() + "/server.js";
    std::vector<std::string> argv{"node", script};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, "node", &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    if (rc != 0) {
        pid_ = -1;
        error_ = std::string("cannot start node: ") + std::strerror(rc);
        return;
    }
    std::string line;
    if (!ReadLine(line, 20) || line.rfind("listening ", 0) != 0) {
        error_ = "server did not start: " + line;
        return;
    }
    port_ = std::atoi(line.c_str() + 10);
}

NodeServer::~NodeServer() {
    if (stdin_ >= 0) close(stdin_);  // the server exits when its stdin closes
    if (pid_ > 0) {
        int status = 0;
        for (int i = 0; i < 200 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (waitpid(pid_, &status, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
    }
    if (stdout_ >= 0) close(stdout_);
}

std::string NodeServer::Url(const std::string& scheme, const std::string& host) const {
    return scheme + "://" + host + ":" + std::to_string(port_) + "/socket.io/";
}

bool NodeServer::Command(const std::string& line, double timeoutSeconds) {
    const std::string text = line + "\n";
    if (write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return false;
    const std::string expected = "ok " + line.substr(0, line.find(' '));
    std::string reply;
    while (ReadLine(reply, timeoutSeconds))
        if (reply == expected) return true;
    return false;
}

bool NodeServer::ReadLine(std::string& line, double timeoutSeconds) {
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
        if (left.count() <= 0) return false;
        pollfd p{stdout_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(stdout_, buf, sizeof buf);
        if (n <= 0) return false;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

TestCertificates::TestCertificates() {
    char templ[] = "/tmp/qirova-net-certs-XXXXXX";
    if (!mkdtemp(templ)) {
        error = "mkdtemp failed";
        return;
    }
    dir = templ;
    caCert = dir + "/ca.pem";
    serverCert = dir + "/server.pem";
    serverKey = dir + "/server.key";
    selfCert = dir + "/self.pem";
    selfKey = dir + "/self.key";
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string script =
        "cd '" + dir + "' && " + "openssl req -x509" + ec +
        " -keyout ca.key -out ca.pem -days 2 -subj /CN=QirovaTestCA && " + "openssl req" + ec +
        " -keyout server.key -out server.csr -subj /CN=localhost && " +
        "printf 'subjectAltName=DNS:localhost\\nbasicConstraints=CA:FALSE\\n' > ext.cnf && " +
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile ext.cnf && " +
        "openssl req -x509" + ec +
        " -keyout self.key -out self.pem -days 2 -subj /CN=localhost "
        "-addext subjectAltName=DNS:localhost";
    if (std::system(("(" + script + ") >/dev/null 2>&1").c_str()) != 0) error = "openssl failed in " + dir;
}

TestCertificates::~TestCertificates() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
}

}  // namespace net::testing
