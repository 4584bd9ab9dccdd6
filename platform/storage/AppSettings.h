#pragma once
// The deployment settings file (docs/settings.md) read into one struct.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/log/Result.h"

namespace platform {

struct CommandLine;

inline constexpr const char* kDefaultSettingsFile = "config/local.json";

// Server choices, the values of `server`.
inline constexpr int kServerProduction = 0;
inline constexpr int kServerInfo = 1;
inline constexpr int kServerStaging = 2;
inline constexpr int kServerDeveloper = 3;
inline constexpr int kServerCustom = 4;

struct ContactSettings {
    std::string whatsappUrl;
    std::string telegramUrl;
    std::string youtubeUrl;
    std::string customerCareNumber;
    std::string updatedAPKLink;
};

struct BrokerSettings {
    std::string host = "127.0.0.1";
    int port = 1883;
};

// The chat relay's broker. Off unless the settings file has a valid "chat" block.
struct ChatSettings {
    bool enabled = false;
    std::string host;
    int port = 1883;
    bool tls = false;    // TLS always checks the certificate and the host name
    std::string caFile;  // empty: the system's trust store
    std::string userName;
    std::string password;  // never logged
    // The first topic levels of every channel: the region and the application, e.g. "asia/qirova".
    std::string topicPrefix;
};

struct IdentitySettings {
    std::string issuer;
    std::string clientId;
};

// Only the local game server reads these; the client carries them for the tests.
struct DevServerSettings {
    int port = 3000;
    std::string controlToken;
    std::string fixedOtp;
    int seed = 0;
    double timerScale = 1.0;
};

struct AppSettings {
    std::string productName = "Qirova";
    std::string version = "1.0.0";
    int server = kServerProduction;  // 0..4
    bool isLogAllEnabled = false;
    std::string dataDir;  // empty: the per-user folder
    // Frames a second at most; 0 follows the display's refresh rate (60 when it does not say).
    int maxFrameRate = 0;
    // Keyed by server name: "Production", "info", "Staging", "Developer".
    std::map<std::string, std::string> origins;
    std::map<std::string, std::string> assetOrigins;
    std::map<std::string, std::string> remoteConfig;  // "Production", "Staging", "Developer"
    std::string aesKey;                               // never logged
    std::string aesIV;                                // never logged
    std::string storeLink;
    // Seconds a request's acknowledgement may take; then its callback runs with a time-out failure.
    double answerTimeoutSeconds = 60;
    // Seconds a screen waits for an answer behind its busy indicator or a disabled control before it
    // gives up and lets the player try again; shorter than answerTimeoutSeconds.
    double requestTimeoutSeconds = 20;
    ContactSettings contacts;
    BrokerSettings broker;
    ChatSettings chat;
    IdentitySettings identity;
    DevServerSettings devserver;

    std::filesystem::path sourceFile;  // the file it was read from

    // Reads a settings file. A missing or wrongly typed key logs one line and keeps its default;
    // unknown keys are ignored. An error (never an exception) when the file cannot be read or is not
    // a JSON object.
    static Result<AppSettings> Load(const std::filesystem::path& file);
    static Result<AppSettings> Parse(std::string_view text, std::string_view sourceName = "settings");

    // The settings file the command line names (or kDefaultSettingsFile), with its overrides applied.
    static Result<AppSettings> Load(const CommandLine& commandLine);

    // "Production", "info", "Staging", "Developer", "Custom"; empty for anything else.
    static std::string_view ServerName(int server);
};

}  // namespace platform
