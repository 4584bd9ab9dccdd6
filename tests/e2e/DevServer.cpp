/*
 * Sets up a game server process for one test in a temporary folder of its own and talks to it over
 * HTTP. The constructor makes the folder, then the optional broker, then calls Start, because the
 * server's settings carry the broker's port. Start writes those settings, launches the server and,
 * once its port is known, writes a second settings file for clients. Failures are kept in `error`,
 * so check Error() before anything else. Control sends the token that Start generated, and Otp is
 * built on Control.
 */
#include "DevServer.h"

#include <fstream>
#include <random>

#include <curl/curl.h>

namespace qirova::e2e {

namespace {

// `size` must not exceed the alphabet's length, as the remainder is used as an index: 16 gives 0
// to 15.
std::string Random(int n, const char* alphabet, unsigned size) {
    std::random_device rd;
    std::string out;
    for (int i = 0; i < n; ++i) out += alphabet[rd() % size];
    return out;
}

// libcurl may deliver a body in several pieces, so each is appended. Returning a count other than
// size * n would make it abort the transfer.
size_t Collect(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

}  // namespace

DevServer::DevServer(Options options) : options(options) {
    // The random suffix keeps the folders of tests running side by side apart.
    folder = std::filesystem::temp_directory_path() / ("qirova-e2e-" + Random(12, "0123456789ABCDEF", 16));
    std::filesystem::create_directories(folder);
    if (options.broker) {
        broker = std::make_unique<pushtest::Broker>();
        if (!broker->Error().empty()) {
            // Start is skipped, so `node` stays null, Port() gives 0 and Control answers with an
            // error for want of a token.
            error = broker->Error();
            return;
        }
    }
    Start();
}

DevServer::~DevServer() {
    // The server goes before the folder that holds its settings and state file. Passing `ec` keeps
    // a failed removal from throwing out of the destructor.
    node.reset();
    broker.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

bool DevServer::Start() {
    nlohmann::json s = {
        {"productName", "Qirova"},
        {"version", "1.0.0"},
        {"aesKey", Random(32, "0123456789ABCDEF", 16)},
        {"aesIV", Random(16, "0123456789", 10)},
        {"storeLink", "http://127.0.0.1/store/qirova"},
        {"broker", {{"host", "127.0.0.1"}, {"port", broker ? broker->Port() : 1}}},
        {"identity", {{"issuer", ""}, {"clientId", "qirova-desktop"}}},
        {"devserver",
         {{"controlToken", Random(32, "0123456789abcdef", 16)},
          {"fixedOtp", options.fixedOtp},
          {"seed", 7},
          {"timerScale", options.timerScale},
          {"stateFile", (folder / "server-state.json").string()},
          {"minAppVersion", ""}}},
    };
    // kept, so that control requests do not read (and log about) the settings file each time
    controlToken = s["devserver"]["controlToken"].get<std::string>();
    settingsFile = folder / "settings.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server is given its path.
    std::ofstream(settingsFile) << s.dump(2);
    node = std::make_unique<testsupport::NodeProcess>(
        QIROVA_DEVSERVER_HOST, std::vector<std::string>{QIROVA_DEVSERVER_DIR, settingsFile.string()},
        std::string(QIROVA_DEVSERVER_DIR) + "/node_modules");
    if (!node->Error().empty()) {
        error = node->Error();
        return false;
    }
    // the same settings for an app started as its own process
    nlohmann::json client = s;
    // The client's copy is filled in only now because Origin() takes its port from `node`; before
    // the launch it would end in ":0".
    client["server"] = platform::kServerDeveloper;
    client["isLogAllEnabled"] = true;
    for (const char* name : {"Production", "info", "Staging", "Developer"}) {
        client["origins"][name] = Origin();
        client["assetOrigins"][name] = Origin();
    }
    client["remoteConfig"] = {{"Production", Origin() + "/remote-config/production"},
                              {"Staging", Origin() + "/remote-config/staging"},
                              {"Developer", Origin() + "/remote-config/development"}};
    client["identity"] = {{"issuer", Origin() + "/oidc"}, {"clientId", "qirova-desktop"}};
    std::ofstream(clientSettingsFile = folder / "client-settings.json") << client.dump(2);
    return true;
}

std::string DevServer::Error() const {
    return error;
}

platform::AppSettings DevServer::ClientSettings() const {
    // Reads the server's own settings, or takes defaults if they do not load, then applies the
    // overrides that Start puts in the client file. A change to one set of overrides belongs in
    // the other too.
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
    if (controlToken.empty()) return {{"error", "no control token"}};
    CURL* curl = curl_easy_init();
    std::string url = Origin() + "/control/" + route, answer, payload = body.dump();
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, ("Authorization: Bearer " + controlToken).c_str());
    headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // libcurl keeps only the pointer, so `payload` must live until the transfer is over. With any
    // method but "POST" the body is not sent.
    if (method == "POST") curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
    CURLcode rc = curl_easy_perform(curl);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK) return {{"error", curl_easy_strerror(rc)}};
    // With exceptions off, bad text gives a discarded value, which becomes an error object quoting
    // the answer. The HTTP status is not looked at: a JSON body is returned whatever the status.
    auto json = nlohmann::json::parse(answer, nullptr, false);
    return json.is_discarded() ? nlohmann::json{{"error", "not JSON: " + answer}} : json;
}

std::string DevServer::Otp(const std::string& phno) const {
    // An error object has no "otp" field, so a failed request also gives "".
    auto answer = Control("GET", "otp?phno=" + phno);
    return answer.contains("otp") && answer["otp"].is_string() ? answer["otp"].get<std::string>() : "";
}

}  // namespace qirova::e2e
