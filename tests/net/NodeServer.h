#pragma once
// Starts tests/sioserver/server.js on a loopback port for one test and stops it afterwards.
#include <string>
#include <vector>

#include "NodeProcess.h"

namespace net::testing {

class NodeServer {
public:
    // Arguments after the script name, e.g. {"--ping-interval", "200"}.
    explicit NodeServer(const std::vector<std::string>& args = {});

    // Empty when the server is running; otherwise what went wrong.
    const std::string& Error() const { return process_.Error(); }
    int Port() const { return process_.Port(); }
    std::string Url(const std::string& scheme = "http", const std::string& host = "127.0.0.1") const;
    // Sends one stdin command ("restart 500", "freeze", ...) and waits for its "ok".
    bool Command(const std::string& line, double timeoutSeconds = 10);

private:
    qirova::testsupport::NodeProcess process_;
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
