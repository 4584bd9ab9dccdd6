#pragma once
// Debian's mosquitto on a free loopback port for one test, a publisher on libmosquitto, and a
// listener that takes TCP connections and never answers (a broker that hangs).
#include <filesystem>
#include <string>
#include <vector>

namespace pushtest {

// The mosquitto binary, or empty when it is not installed.
std::string MosquittoBinary();
int FreeLoopbackPort();

class Broker {
public:
    // Starts at once on a free port; Error() says why when it does not listen.
    Broker();
    ~Broker();
    Broker(const Broker&) = delete;
    Broker& operator=(const Broker&) = delete;

    bool Start();  // on the same port as before
    void Stop();
    int Port() const { return port; }
    const std::string& Error() const { return error; }
    // Publishes one message (QoS 1) and waits for the broker's acknowledgement.
    bool Publish(const std::string& topic, const std::string& payload) const;
    std::string Log() const;

private:
    std::filesystem::path folder;
    int port = 0;
    int pid = -1;
    std::string error;
};

// Accepts connections on a free loopback port and holds them without a byte in answer. With
// `full`, its backlog is filled first, so the kernel drops further handshakes: a connection to it
// stays half-open like one to a host that does not answer.
class SilentListener {
public:
    explicit SilentListener(bool full = false);
    ~SilentListener();
    int Port() const { return port; }

private:
    int fd = -1;
    int port = 0;
    std::vector<int> fillers;
};

}  // namespace pushtest
