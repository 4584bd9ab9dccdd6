/*
 * Runs a private mosquitto for a test and offers fakes for the broken cases. The constructor makes
 * a temporary folder, picks a loopback port, writes the config and calls Start(), which spawns the
 * process and polls the port until it accepts. Folder, port and config survive Stop(), so a later
 * Start() brings the broker back at the same address. Publish() opens its own short-lived client
 * connection for each message. SilentListener shares the port-picking helper but keeps its socket
 * open and never calls accept.
 */
#include "Broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

extern char** environ;

namespace pushtest {
namespace {

// A refused loopback connection fails at once, so this can be polled in a tight loop while the
// broker starts.
bool Accepts(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// Binding to port 0 lets the kernel choose; getsockname then overwrites `a` with the chosen
// number. The caller owns the returned descriptor. On failure the result is -1 and `port` keeps
// its old value.
int BoundSocket(int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

}  // namespace

std::string MosquittoBinary() {
    for (const char* p : {"/usr/sbin/mosquitto", "/usr/bin/mosquitto", "/usr/local/sbin/mosquitto"})
        if (::access(p, X_OK) == 0) return p;
    return "";
}

// The probing socket is closed before returning so that another process can bind the number. The
// result is 0 when nothing could be bound.
int FreeLoopbackPort() {
    int port = 0;
    int fd = BoundSocket(port);
    if (fd >= 0) ::close(fd);
    return port;
}

Broker::Broker() {
    std::random_device rd;
    folder = std::filesystem::temp_directory_path() /
             ("qirova-push-broker-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    std::filesystem::create_directories(folder);
    port = FreeLoopbackPort();
    // The unnamed stream is destroyed at the end of this statement, so the config is written out
    // and closed before Start() launches a reader for it.
    std::ofstream(folder / "mosquitto.conf") << "listener " << port << " 127.0.0.1\n"
                                             << "allow_anonymous true\npersistence false\n";
    Start();
}

Broker::~Broker() {
    Stop();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

bool Broker::Start() {
    // Stopping first makes this a restart when a child is still running; the old process must give
    // up the port before the new one binds it.
    Stop();
    error.clear();
    std::string bin = MosquittoBinary();
    if (bin.empty()) {
        error = "mosquitto is not installed";
        return false;
    }
    std::string conf = (folder / "mosquitto.conf").string();
    char* argv[] = {bin.data(), const_cast<char*>("-c"), conf.data(), nullptr};
    // the log goes to a file opened here: run as root, mosquitto drops to its own user
    std::string log = (folder / "mosquitto.log").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptor 1 must be opened before it is duplicated onto 2. O_APPEND keeps the lines of
    // earlier runs, so Log() covers restarts too.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t child = -1;
    int spawned = posix_spawn(&child, bin.c_str(), &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        error = "mosquitto could not be started";
        return false;
    }
    pid = child;
    // Up to 200 waits of 25 ms, about 5 seconds, ending as soon as the port accepts.
    for (int i = 0; i < 200 && !Accepts(port); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (!Accepts(port)) error = "mosquitto does not listen on port " + std::to_string(port) + ":\n" + Log();
    return error.empty();
}

// waitpid returns once the child is gone, which also frees its port. Resetting pid makes a second
// call, such as the destructor's, do nothing.
void Broker::Stop() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

std::string Broker::Log() const {
    std::ifstream in(folder / "mosquitto.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Broker::Publish(const std::string& topic, const std::string& payload) const {
    mosquitto_lib_init();
    bool acknowledged = false;
    mosquitto* m = mosquitto_new(nullptr, true, &acknowledged);
    if (!m) return false;
    // At QoS 1 this callback runs when the broker's acknowledgement arrives. It fires inside
    // mosquitto_loop on this thread, so the plain bool needs no lock.
    mosquitto_publish_callback_set(m, [](mosquitto*, void* obj, int) { *static_cast<bool*>(obj) = true; });
    bool ok = mosquitto_connect(m, "127.0.0.1", port, 10) == MOSQ_ERR_SUCCESS &&
              mosquitto_publish(m, nullptr, topic.c_str(), int(payload.size()), payload.data(), 1, false) ==
                  MOSQ_ERR_SUCCESS;
    for (int i = 0; ok && !acknowledged && i < 100; ++i) mosquitto_loop(m, 50, 1);
    mosquitto_disconnect(m);
    mosquitto_loop(m, 50, 1);
    mosquitto_destroy(m);
    return ok && acknowledged;
}

SilentListener::SilentListener(bool full) {
    fd = BoundSocket(port);
    if (fd < 0) return;
    ::listen(fd, full ? 0 : 8);  // the kernel completes handshakes; nobody ever accepts
    // The fillers are non-blocking because a connect to a full backlog would otherwise hang right
    // here. They stay open in `fillers` so that their places remain taken until the destructor.
    for (int i = 0; full && i < 4; ++i) {
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(c);
    }
    if (full) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

SilentListener::~SilentListener() {
    for (int c : fillers) ::close(c);
    if (fd >= 0) ::close(fd);
}

}  // namespace pushtest
