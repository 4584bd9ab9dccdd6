/*
 * Splits a server address from left to right into scheme, authority, path and query, and builds
 * from them what the handshake sends. The first part that cannot be used ends the parse with an
 * empty result and, if the caller passed an error pointer, a reason.
 */
#include "platform/net/Url.h"

#include <algorithm>
#include <cctype>

namespace net {
namespace {

std::optional<Url> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
}

}  // namespace

std::optional<Url> ParseUrl(const std::string& text, std::string* error) {
    const std::size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) return Fail(error, "no scheme");
    std::string scheme = text.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    Url url;
    if (scheme == "ws" || scheme == "http")
        url.secure = false;
    else if (scheme == "wss" || scheme == "https")
        url.secure = true;
    else
        return Fail(error, "unsupported scheme " + scheme);

    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t pathStart = text.find_first_of("/?#", authorityStart);
    const std::string authority = text.substr(
        authorityStart, pathStart == std::string::npos ? std::string::npos : pathStart - authorityStart);
    if (authority.empty()) return Fail(error, "no host");
    if (authority.find('@') != std::string::npos)
        return Fail(error, "credentials in the address are not supported");

    std::string portText;
    // Brackets are looked for first because an IPv6 literal has colons of its own: [::1]:8080
    // gives host ::1 and port 8080, while the search for the last colon in the other branch would
    // cut a bare ::1 apart.
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return Fail(error, "unterminated IPv6 address");
        url.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return Fail(error, "bad port");
            portText = authority.substr(close + 2);
        }
    } else {
        const std::size_t colon = authority.rfind(':');
        url.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (url.host.empty()) return Fail(error, "no host");
    if (!portText.empty()) {
        // The length and digit checks come first so that stoi can neither overflow nor throw; 0
        // and 65536 are then refused by value.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), ::isdigit) ||
            std::stoi(portText) == 0 || std::stoi(portText) > 65535)
            return Fail(error, "bad port");
        url.port = portText;
        url.hostHeader = authority;
    } else {
        url.port = url.secure ? "443" : "80";
        url.hostHeader = authority;
    }

    std::string path = pathStart == std::string::npos ? std::string() : text.substr(pathStart);
    // The fragment goes before the query is looked for, so a question mark behind the hash is not
    // mistaken for one.
    if (const std::size_t hash = path.find('#'); hash != std::string::npos) path.erase(hash);
    std::string query;
    if (const std::size_t q = path.find('?'); q != std::string::npos) {
        query = path.substr(q + 1);
        path.erase(q);
    }
    if (path.empty() || path == "/") path = "/socket.io/";
    url.target = path + "?" + (query.empty() ? "" : query + "&") + "EIO=4&transport=websocket";
    return url;
}

}  // namespace net
