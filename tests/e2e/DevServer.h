#pragma once
// The local game server (and, when asked, an MQTT broker) for one end-to-end test, on free
// loopback ports, with its control interface.
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "Broker.h"
#include "NodeProcess.h"
#include "platform/storage/AppSettings.h"

namespace qirova::e2e {

class DevServer {
public:
    struct Options {
        bool broker = false;  // start mosquitto for push
        double timerScale = 1;
        std::string fixedOtp = "";  // every sign-in's one-time password when set
    };
    explicit DevServer(Options options);
    ~DevServer();

    // Empty when the server (and broker) run; otherwise what went wrong.
    std::string Error() const;
    int Port() const { return node ? node->Port() : 0; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(Port()); }
    // Client settings pointing every server choice at this server.
    platform::AppSettings ClientSettings() const;
    // One control request; the answer's JSON (or {"error": ...} when it could not be made).
    nlohmann::json Control(const std::string& method, const std::string& route,
                           const nlohmann::json& body = nlohmann::json::object()) const;
    // The pending one-time password of a ten-digit number ("" when none).
    std::string Otp(const std::string& phno) const;
    const std::filesystem::path& Folder() const { return folder; }
    // ClientSettings() as a file, for an app started as its own process (--settings).
    const std::filesystem::path& ClientSettingsFile() const { return clientSettingsFile; }

private:
    bool Start();
    std::filesystem::path folder;
    std::filesystem::path settingsFile;
    std::filesystem::path clientSettingsFile;
    std::string controlToken;
    Options options;
    std::unique_ptr<testsupport::NodeProcess> node;
    std::unique_ptr<pushtest::Broker> broker;
    std::string error;
};

}  // namespace qirova::e2e
