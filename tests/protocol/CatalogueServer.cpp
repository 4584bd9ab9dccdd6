/*
 * Draws random token keys for a test and runs the Node server with them on its command line,
 * steering it afterwards by text commands.
 */
#include "CatalogueServer.h"

#include <random>

namespace qirova::testing {

TestKeys::TestKeys() {
    std::random_device device;
    std::mt19937 random(device());
    const char* hex = "0123456789ABCDEF";
    for (int i = 0; i < 32; ++i) key += hex[random() % 16];
    for (int i = 0; i < 16; ++i) iv += char('0' + random() % 10);
}

namespace {
std::vector<std::string> WithKeys(const std::string& key, const std::string& iv,
                                  std::vector<std::string> args) {
    // Inserted in front of the caller's arguments, in this function's own copy of the list.
    args.insert(args.begin(), {"--key", key, "--iv", iv});
    return args;
}
}  // namespace

CatalogueServer::CatalogueServer(const std::string& aesKey, const std::string& aesIV,
                                 const std::vector<std::string>& args)
    : process_(QIROVA_CATALOGUE_SERVER, WithKeys(aesKey, aesIV, args),
               std::string(QIROVA_SIOSERVER_DIR) + "/node_modules") {}

bool CatalogueServer::Restart(int ms, double timeoutSeconds) {
    // The replies are awaited in this order, each with the full timeout, so 10 seconds allows
    // about 20 in all.
    return process_.Send("restart " + std::to_string(ms)) && process_.WaitFor("ok restart", timeoutSeconds) &&
           process_.WaitFor("relistening", timeoutSeconds);
}

}  // namespace qirova::testing
