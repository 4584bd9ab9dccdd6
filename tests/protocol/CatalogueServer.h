#pragma once
// Starts catalogue_server.js (the socket.io reference server) on a free loopback port for one test
// and stops it afterwards.
#include <sys/types.h>

#include <string>
#include <vector>

namespace qirova::testing {

class CatalogueServer {
public:
    // The token key and vector the server decrypts with, and extra arguments.
    CatalogueServer(const std::string& aesKey, const std::string& aesIV,
                    const std::vector<std::string>& args = {});
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    // Empty when the server runs; otherwise what went wrong.
    const std::string& Error() const { return error_; }
    int Port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Drops every connection and listens again `ms` later; true once it listens again.
    bool Restart(int ms, double timeoutSeconds = 10);

private:
    bool ReadLine(std::string& line, double timeoutSeconds);
    bool WaitFor(const std::string& expected, double timeoutSeconds);

    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int port_ = 0;
    std::string pending_;
    std::string error_;
};

// A random key of 32 upper-case hex digits and a vector of 16 decimal digits, as the deployment
// settings hold them.
struct TestKeys {
    TestKeys();
    std::string key;
    std::string iv;
};

}  // namespace qirova::testing
