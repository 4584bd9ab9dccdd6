#pragma once
// The local game server with its identity provider for one test, a shell double that hands the
// sign-in page to a "browser", and a browser made of HTTP requests that acts as a person would.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NodeProcess.h"
#include "platform/http/HttpClient.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/storage/AppSettings.h"

namespace identity_test {

// devserver on a free loopback port, with a settings file of its own (random token secrets).
class LocalIdentityServer {
public:
    LocalIdentityServer();
    ~LocalIdentityServer();
    const std::string& Error() const { return error.empty() ? process->Error() : error; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(process->Port()); }
    std::string Issuer() const { return Origin() + "/oidc"; }
    static constexpr const char* kClientId = "qirova-identity-test";
    // Settings for the client side pointing at this server.
    platform::AppSettings ClientSettings() const;

private:
    std::string settingsFile;
    std::string error;
    std::unique_ptr<qirova::testsupport::NodeProcess> process;
};

class ShellDouble final : public platform::SystemShell {
public:
    std::function<bool(const std::string&)> onOpen;
    std::vector<std::string> opened;
    bool OpenUrl(const std::string& url) override {
        opened.push_back(url);
        return onOpen ? onOpen(url) : false;
    }
    void ShareText(const std::string&, const std::string&) override {}
    bool SetClipboardText(const std::string&) override { return true; }
    std::string GetClipboardText() override { return {}; }
};

// A person at the authorisation page, over plain HTTP. Serviced by Poll() on the test's thread,
// like the adapters, so nothing blocks the loopback listener.
class ScriptedBrowser {
public:
    struct Choice {
        std::string accountText{};  // the button showing this text is pressed
        // Or the "another account" form filled in with these:
        std::string email{}, name{}, phone{};
    };
    explicit ScriptedBrowser(std::string origin) : origin(std::move(origin)) {}

    // Loads the page, then presses the button of `choice` unless `closeAfterLoading`.
    void Open(const std::string& url, Choice choice, bool closeAfterLoading = false);
    // Goes to an address as a redirect would (e.g. the provider's error redirect).
    void Visit(const std::string& url);
    void Poll() { client.Poll(); }

    bool Done() const { return done; }
    const std::string& Page() const { return page; }  // the last page shown
    long Status() const { return status; }
    std::string error;  // what went wrong in the browser itself

private:
    void Show(const platform::HttpResponse& r);
    std::string origin;
    platform::HttpClient client;
    bool done = false;
    std::string page;
    long status = 0;
};

// Calls `poll` until `pred` holds or the time is up; returns pred().
bool PumpUntil(const std::function<void()>& poll, const std::function<bool()>& pred, double seconds = 20);

// The value of one query field of an address.
std::string QueryField(const std::string& url, const std::string& name);

}  // namespace identity_test
