/*
 * Derives a repeatable device identifier by hashing the machine's identifier together with the
 * product name, falling back from one source to the next.
 */
#include "session/DeviceIdentifier.h"

#include <openssl/evp.h>
#include <unistd.h>

#include <fstream>

#include "platform/log/DebugLog.h"

namespace qirova {

namespace {
// A missing or unreadable file gives an empty string, which is the caller's cue to try the next
// source.
std::string FirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}
}  // namespace

std::string DeviceIdentifier::Derive(std::string_view machineId, std::string_view productName) {
    std::string input(machineId);
    // Changing the separator or the order of the parts would change the identifier of every
    // existing installation.
    input += ':';
    input += productName;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size < 16) {
        platform::Log::Error("Custom Error: SHA-256 failed; the device identifier is empty");
        return "";
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Each byte gives two digits, high half first: 0x3F becomes "3f", and 16 bytes make 32 digits.
    for (unsigned i = 0; i < 16; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::string DeviceIdentifier::Get(std::string_view productName) {
    std::string machine = FirstLine("/etc/machine-id");
    if (machine.empty()) machine = FirstLine("/var/lib/dbus/machine-id");
    if (machine.empty()) {
        // The zeroed buffer and the byte held back keep a cut-off host name terminated.
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0) machine = host;
        platform::Log::Warning(
            "No machine identifier readable; the device identifier comes from the host name");
    }
    return Derive(machine, productName);
}

}  // namespace qirova
