/*
 * Table tests for ParseUrl, split between addresses that must parse and addresses that must be
 * refused. An accepted address is compared part by part with what the WebSocket handshake needs,
 * and a refused one must give a false result and fill in the error text.
 */
#include "platform/net/Url.h"

#include <gtest/gtest.h>

namespace net {
namespace {

TEST(Url, PartsForTheHandshake) {
    struct Case {
        const char* text;
        bool secure;
        const char* host;
        const char* port;
        const char* hostHeader;
        const char* target;
    };
    // The port falls back to the scheme's own, 80 or 443, and hostHeader names a port where the
    // text did. An IPv6 host loses its brackets in host but keeps them in hostHeader. In the last
    // row "?a=1#frag" drops the fragment and keeps a=1 ahead of the added query.
    const Case cases[] = {
        {"http://127.0.0.1:3000/socket.io/", false, "127.0.0.1", "3000", "127.0.0.1:3000",
         "/socket.io/?EIO=4&transport=websocket"},
        {"https://game.example.com/socket.io/", true, "game.example.com", "443", "game.example.com",
         "/socket.io/?EIO=4&transport=websocket"},
        {"ws://localhost:8080", false, "localhost", "8080", "localhost:8080",
         "/socket.io/?EIO=4&transport=websocket"},
        {"WSS://[::1]:9443/", true, "::1", "9443", "[::1]:9443", "/socket.io/?EIO=4&transport=websocket"},
        {"http://h/custom/path/?a=1#frag", false, "h", "80", "h",
         "/custom/path/?a=1&EIO=4&transport=websocket"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = ParseUrl(c.text);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->hostHeader, c.hostHeader);
        EXPECT_EQ(url->target, c.target);
    }
}

TEST(Url, RejectsWhatCannotBeConnected) {
    for (const char* bad : {"", "/socket.io/", "ftp://h/", "http:///socket.io/", "http://h:0/",
                            "http://h:70000/", "http://h:12ab/", "http://[::1/", "http://user:pw@h/"}) {
        SCOPED_TRACE(bad);
        std::string error;
        EXPECT_FALSE(ParseUrl(bad, &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace net
