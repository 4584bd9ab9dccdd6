#pragma once
// Starts tests/sioserver/server.js on a loopback port for one test and stops it afterwards.
#include <sys/types.h>

#include <string>
#include <vector>

namespace net::testing {

class NodeServer {
public:
    // Arguments after the script name, e.g. {"--ping-interval", "200"}.
    explicit NodeServer(const std::vector<std::string>& args = {});
    ~NodeServer();
    NodeServer(const NodeServer&) = delete;
    NodeServer& operator=(const NodeServer&) = delete;

    // Empty when the server is running; otherwise what went wrong.
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    std::string Url(const std::string& scheme = "http", const std::string& host = "127.0.0.1") const;
    // Sends one stdin command ("restart 500", "freeze", ...) and waits for its "ok".
    bool Command(const std::string& line, double timeoutSeconds = 10);

private:
    bool ReadLine(std::string& line, double timeoutSeconds);

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int port_ = 0;
    std::string pending_;
    std::string error_;
};

// A directory with a CA, a server certificate it signed for "localhost", and a self-signed
// certificate for "localhost", made with the openssl command line tool.
struct TestCertificates {
    TestCertificates();
    ~TestCertificates();
    std::string dir, caCert, serverCert, serverKey, selfCert, selfKey;
    std::string error;
};

}  // namespace net::testing
