/*
 * Runs the Node test server as a child process and makes throwaway certificates for the TLS tests.
 * Commands go to the server as text lines and are confirmed by a matching "ok" line. Neither
 * constructor's caller gets an exception for a failed start or a failed openssl run; the error
 * text has to be checked first.
 */
#include "NodeServer.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace net::testing {

NodeServer::NodeServer(const std::vector<std::string>& args)
    : process_(std::string(QIROVA_SIOSERVER_DIR) + "/server.js", args,
               std::string(QIROVA_SIOSERVER_DIR) + "/node_modules") {}

std::string NodeServer::Url(const std::string& scheme, const std::string& host) const {
    return scheme + "://" + host + ":" + std::to_string(Port()) + "/socket.io/";
}

bool NodeServer::Command(const std::string& line, double timeoutSeconds) {
    // The reply names just the command word: "restart 700" waits for "ok restart". Without a
    // space, find() gives npos and substr() keeps the whole line.
    return process_.Send(line) && process_.WaitFor("ok " + line.substr(0, line.find(' ')), timeoutSeconds);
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
    // The parentheses make the redirection cover the whole chain. On failure dir stays set, so the
    // destructor still removes what was written.
    if (std::system(("(" + script + ") >/dev/null 2>&1").c_str()) != 0) error = "openssl failed in " + dir;
}

TestCertificates::~TestCertificates() {
    if (!dir.empty()) std::filesystem::remove_all(dir);
}

}  // namespace net::testing
