/*
 * Runs a local identity server for a test and plays the person at its sign-in page with plain HTTP
 * requests. The server process reads a temporary settings file filled with random secrets, and
 * both go away with the object. The browser's requests finish in callbacks, so a test has to keep
 * polling, as PumpUntil does, until the state it waits for appears. Responses pass through Show,
 * which leaves the latest body and status for the test to read.
 */
#include "IdentityTestSupport.h"

#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/identity/UrlForm.h"

namespace identity_test {

namespace {

// `size` must not exceed the number of characters in `alphabet`. A random byte of 43 with size 10
// gives index 3.
std::string RandomDigits(int n, const char* alphabet, int size) {
    std::string out;
    unsigned char b = 0;
    for (int i = 0; i < n; ++i) {
        RAND_bytes(&b, 1);
        out += alphabet[b % size];
    }
    return out;
}

std::string Unescape(std::string s) {
    // "&amp;" comes last so that text is decoded once: "&amp;lt;" ends as "&lt;". Decoding it
    // first would turn that into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, strlen(from), to);
    return s;
}

}  // namespace

LocalIdentityServer::LocalIdentityServer() {
    // mkstemps writes the chosen name into this array, so it must be writable. The 5 is the length
    // of ".json", the suffix it leaves alone.
    char templ[] = "/tmp/qirova-identity-XXXXXX.json";
    int fd = mkstemps(templ, 5);
    // `process` stays null on this path; Error() returns this text without touching it.
    if (fd < 0) {
        error = "cannot make a settings file";
        return;
    }
    close(fd);
    settingsFile = templ;
    nlohmann::json settings = {{"aesKey", RandomDigits(32, "0123456789ABCDEF", 16)},
                               {"aesIV", RandomDigits(16, "0123456789", 10)},
                               {"identity", {{"issuer", ""}, {"clientId", kClientId}}},
                               {"devserver",
                                {{"port", 0},
                                 {"controlToken", RandomDigits(24, "abcdefghijklmnop", 16)},
                                 {"fixedOtp", ""},
                                 {"seed", 7},
                                 {"timerScale", 1},
                                 {"stateFile", ""},
                                 {"minAppVersion", ""}}}};
    // The unnamed stream is flushed and closed at the end of this statement, so the file is
    // complete before the process below is given its path.
    std::ofstream(settingsFile) << settings.dump(2);
    process = std::make_unique<qirova::testsupport::NodeProcess>(
        QIROVA_DEVSERVER_HOST,
        std::vector<std::string>{QIROVA_DEVSERVER_DIR, settingsFile},
        std::string(QIROVA_DEVSERVER_DIR) + "/node_modules");
}

LocalIdentityServer::~LocalIdentityServer() {
    // The process goes before the file it was started with.
    process.reset();
    if (!settingsFile.empty()) std::remove(settingsFile.c_str());
}

platform::AppSettings LocalIdentityServer::ClientSettings() const {
    platform::AppSettings s;
    s.identity.issuer = Issuer();
    s.identity.clientId = kClientId;
    return s;
}

void ScriptedBrowser::Open(const std::string& url, Choice choice, bool closeAfterLoading) {
    client.Get(url, [this, choice, closeAfterLoading](const platform::HttpResponse& r) {
        Show(r);
        if (!r.ok()) {
            error = "the sign-in page did not load: " + r.error;
            return;
        }
        if (closeAfterLoading) return;
        // [\s\S] also matches line breaks, which '.' does not, and the lazy *? stops at the first
        // closing tag, so two forms are not taken as one. The patterns need exactly this order of
        // attributes.
        static const std::regex form(R"re(<form method="post" action="([^"]*)">([\s\S]*?)</form>)re");
        static const std::regex hidden(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
        static const std::regex button(
            R"re(<button type="submit" name="([^"]*)" value="([^"]*)">([\s\S]*?)</button>)re");
        for (std::sregex_iterator f(page.begin(), page.end(), form), end; f != end; ++f) {
            const std::string action = (*f)[1], inner = (*f)[2];
            std::smatch b;
            if (!std::regex_search(inner, b, button)) continue;
            const std::string label = Unescape(b[3]);
            // A non-empty email selects the form with an email field; otherwise the button's
            // decoded label must contain accountText.
            const bool typed = !choice.email.empty();
            if (typed ? inner.find("name=\"email\"") == std::string::npos
                      : label.find(choice.accountText) == std::string::npos)
                continue;
            std::vector<std::pair<std::string, std::string>> fields;
            // The page's hidden fields go back with the form as a real browser would send them.
            for (std::sregex_iterator h(inner.begin(), inner.end(), hidden); h != end; ++h)
                fields.emplace_back(Unescape((*h)[1]), Unescape((*h)[2]));
            if (typed) {
                fields.emplace_back("email", choice.email);
                fields.emplace_back("name", choice.name);
                fields.emplace_back("phone", choice.phone);
            }
            fields.emplace_back(Unescape(b[1]), Unescape(b[2]));  // the pressed button goes with the form
            client.Post(origin + Unescape(action), "application/x-www-form-urlencoded",
                        platform::identity::FormEncode(fields), [this](const platform::HttpResponse& answer) {
                            Show(answer);
                            done = true;
                        });
            return;
        }
        error = "no button on the page matches the choice";
    });
}

void ScriptedBrowser::Visit(const std::string& url) {
    client.Get(url, [this](const platform::HttpResponse& r) {
        // Done is set whatever the response was, so a failed request ends the wait too and shows
        // in the status.
        Show(r);
        done = true;
    });
}

void ScriptedBrowser::Show(const platform::HttpResponse& r) {
    page.assign(r.body.begin(), r.body.end());
    status = r.status;
}

bool PumpUntil(const std::function<void()>& poll, const std::function<bool()>& pred, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // `pred` is tested before the first poll, so a condition that already holds costs nothing. The
    // final call counts a success reached by the last poll.
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return pred();
}

std::string QueryField(const std::string& url, const std::string& name) {
    size_t q = url.find('?');
    // An address without a query and a query without the field both give an empty string.
    if (q == std::string::npos) return {};
    auto fields = platform::identity::ParseForm(url.substr(q + 1));
    auto it = fields.find(name);
    return it == fields.end() ? std::string{} : it->second;
}

}  // namespace identity_test
