#pragma once
// Starts catalogue_server.js (the socket.io reference server) on a free loopback port for one test
// and stops it afterwards.
#include <string>
#include <vector>

#include "NodeProcess.h"

namespace qirova::testing {

class CatalogueServer {
public:
    // The token key and vector the server decrypts with, and extra arguments.
    CatalogueServer(const std::string& aesKey, const std::string& aesIV,
                    const std::vector<std::string>& args = {});

    // Empty when the server runs; otherwise what went wrong.
    const std::string& Error() const { return process_.Error(); }
    int Port() const { return process_.Port(); }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(Port()); }
    // Drops every connection and listens again `ms` later; true once it listens again.
    bool Restart(int ms, double timeoutSeconds = 10);

private:
    qirova::testsupport::NodeProcess process_;
};

// A random key of 32 upper-case hex digits and a vector of 16 decimal digits, as the deployment
// settings hold them.
struct TestKeys {
    TestKeys();
    std::string key;
    std::string iv;
};

}  // namespace qirova::testing
