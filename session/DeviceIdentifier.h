#pragma once
// The device's unique identifier sent as "deviceId": 32 lower-case hex digits, stable across runs
// of one installation, derived from the machine identifier so the raw value never leaves the device.
#include <string>
#include <string_view>

namespace qirova {

struct DeviceIdentifier {
    // From /etc/machine-id (or the D-Bus copy, or the host name when neither is readable) and the
    // product name.
    static std::string Get(std::string_view productName);
    // The derivation itself: the first 16 bytes of SHA-256(machineId + ":" + productName), in hex.
    static std::string Derive(std::string_view machineId, std::string_view productName);
};

}  // namespace qirova
