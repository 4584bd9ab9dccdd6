#include "DevServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include <curl/curl.h>

extern char** environ;

namespace qirova::e2e {

namespace {

int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

bool Accepts(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

std::string RandomHex(int bytes) {
    std::random_device rd;
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < bytes; ++i) {
        unsigned v = rd() & 0xff;
        out += hex[v >> 4];
        out += hex[v & 15];
    }
    return out;
}

std::string RandomDigits(int n) {
    std::random_device rd;
    std::string out;
    for (int i = 0; i < n; ++i) out += char('0' + rd() % 10);
    return out;
}

size_t Collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

}  // namespace

// Debian's mosquitto on one loopback port, for the push tests.
class Broker {
public:
    Broker(const std::filesystem::path& folder, int port) : port(port) {
        auto conf = folder / "mosquitto.conf";
        std::ofstream(conf) << "listener " << port << " 127.0.0.1\nallow_anonymous true\n";
        std::string confText = conf.string();
        std::string bin = "/usr/sbin/mosquitto";
        char* argv[] = {bin.data(), const_cast<char*>("-c"), confText.data(), nullptr};
        if (posix_spawn(&pid, bin.c_str(), nullptr, nullptr, argv, environ) != 0) {
            pid = -1;
            error = "mosquitto could not be started (run scripts/install-deps.sh)";
            return;
        }
        for (int i = 0; i < 100 && !Accepts(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!Accepts(port)) error = "mosquitto does not listen on port " + std::to_string(port);
    }
    ~Broker() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
    int port;
    std::string error;
};

DevServer::DevServer(Options options) : options(options) {
    folder = std::filesystem::temp_directory_path() / ("qirova-e2e-" + RandomHex(6));
    std::filesystem::create_directories(folder);
    if (options.broker) {
        brokerPort = FreePort();
        broker = std::make_unique<Broker>(folder, brokerPort);
        if (!broker->error.empty()) {
            error = broker->error;
            return;
        }
    }
    Start();
}

DevServer::~DevServer() {
    node.reset();
    broker.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

bool DevServer::Start() {
    nlohmann::json s = {
        {"productName", "Qirova"},
        {"version", "1.0.0"},
        {"aesKey", RandomHex(16)},
        {"aesIV", RandomDigits(16)},
        {"storeLink", "http://127.0.0.1/store/qirova"},
        {"broker", {{"host", "127.0.0.1"}, {"port", brokerPort ? brokerPort : 1}}},
        {"identity", {{"issuer", ""}, {"clientId", "qirova-desktop"}}},
        {"devserver",
         {{"controlToken", RandomHex(16)},
          {"fixedOtp", ""},
          {"seed", 7},
          {"timerScale", options.timerScale},
          {"stateFile", (folder / "server-state.json").string()},
          {"minAppVersion", ""}}},
    };
    settingsFile = folder / "settings.json";
    std::ofstream(settingsFile) << s.dump(2);
    node = std::make_unique<testsupport::NodeProcess>(
        QIROVA_E2E_LAUNCHER, std::vector<std::string>{settingsFile}, QIROVA_DEVSERVER_MODULES);
    if (!node->Error().empty()) error = node->Error();
    return error.empty();
}

std::string DevServer::Error() const {
    return error;
}

platform::AppSettings DevServer::ClientSettings() const {
    auto parsed = platform::AppSettings::Load(settingsFile);
    platform::AppSettings s = parsed ? parsed.value() : platform::AppSettings{};
    s.server = platform::kServerDeveloper;
    s.isLogAllEnabled = true;
    for (const char* name : {"Production", "info", "Staging", "Developer"}) {
        s.origins[name] = Origin();
        s.assetOrigins[name] = Origin();
    }
    s.remoteConfig = {{"Production", Origin() + "/remote-config/production"},
                      {"Staging", Origin() + "/remote-config/staging"},
                      {"Developer", Origin() + "/remote-config/development"}};
    s.identity.issuer = Origin() + "/oidc";
    s.identity.clientId = "qirova-desktop";
    return s;
}

nlohmann::json DevServer::Control(const std::string& method, const std::string& route,
                                  const nlohmann::json& body) const {
    auto parsed = platform::AppSettings::Load(settingsFile);
    if (!parsed) return {{"error", "settings unreadable"}};
    CURL* curl = curl_easy_init();
    std::string url = Origin() + "/control/" + route, answer, payload = body.dump();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers,
                                ("Authorization: Bearer " + parsed.value().devserver.controlToken).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return {{"error", curl_easy_strerror(rc)}};
    auto json = nlohmann::json::parse(answer, nullptr, false);
    return json.is_discarded() ? nlohmann::json{{"error", "not JSON: " + answer}} : json;
}

std::string DevServer::Otp(const std::string& phno) const {
    auto answer = Control("GET", "otp?phno=" + phno);
    return answer.contains("otp") && answer["otp"].is_string() ? answer["otp"].get<std::string>() : "";
}

}  // namespace qirova::e2e
