// The "chat" block of the settings file: a valid one turns the relay on, a bad value turns it off
// with a line naming the key, and the password never shows in the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/storage/AppSettings.h"
#include "tests/support/LogWatch.h"

namespace {

using qirova::testsupport::LogWatch;

nlohmann::json Valid() {
    return {{"host", "broker.example"},        {"port", 8883},         {"tls", true},
            {"caFile", "/etc/ca.pem"},         {"userName", "qirova"}, {"password", "s3cret-pass"},
            {"topicPrefix", "asia/qirova-app"}};
}

platform::ChatSettings Read(const nlohmann::json& chat) {
    auto s = platform::AppSettings::Parse(nlohmann::json{{"chat", chat}}.dump());
    EXPECT_TRUE(s);
    return s ? s->chat : platform::ChatSettings{};
}

TEST(ChatSettings, AValidBlockTurnsTheRelayOn) {
    LogWatch log;
    const platform::ChatSettings c = Read(Valid());
    EXPECT_TRUE(c.enabled);
    EXPECT_EQ(c.host, "broker.example");
    EXPECT_EQ(c.port, 8883);
    EXPECT_TRUE(c.tls);
    EXPECT_EQ(c.caFile, "/etc/ca.pem");
    EXPECT_EQ(c.userName, "qirova");
    EXPECT_EQ(c.password, "s3cret-pass");
    EXPECT_EQ(c.topicPrefix, "asia/qirova-app");
    for (const auto& line : log.Texts()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;

    // the optional keys may be left out
    nlohmann::json minimal = {{"host", "127.0.0.1"}, {"port", 1883}, {"tls", false}, {"topicPrefix", "asia"}};
    EXPECT_TRUE(Read(minimal).enabled);
}

TEST(ChatSettings, ABadValueTurnsTheRelayOffWithALineNamingIt) {
    struct Case {
        const char* key;
        nlohmann::json value;
        const char* named;
    };
    const std::vector<Case> cases = {
        {"host", "", "chat.host"},
        {"topicPrefix", "", "chat.topicPrefix"},
        {"topicPrefix", "asia/#", "chat.topicPrefix"},
        {"topicPrefix", "asia/+/x", "chat.topicPrefix"},
        {"topicPrefix", "asia//x", "chat.topicPrefix"},
        {"topicPrefix", "/asia", "chat.topicPrefix"},
        {"topicPrefix", "asia/", "chat.topicPrefix"},
        {"topicPrefix", "$SYS", "chat.topicPrefix"},
        {"topicPrefix", "asia\nx", "chat.topicPrefix"},
        {"tls", false, "chat.caFile"},  // a CA file without TLS
        {"userName", "", "chat.password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.dump());
        nlohmann::json chat = Valid();
        chat[c.key] = c.value;
        LogWatch log;
        EXPECT_FALSE(Read(chat).enabled);
        EXPECT_TRUE(log.Contains(c.named));
        EXPECT_TRUE(log.Contains("relay is off"));
        for (const auto& line : log.Texts()) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    }
    // a wrong type or a port out of range keeps the default, which is no relay without a host
    nlohmann::json noHost = Valid();
    noHost["host"] = 17;
    EXPECT_FALSE(Read(noHost).enabled);
    nlohmann::json badPort = Valid();
    badPort["port"] = 70000;
    EXPECT_EQ(Read(badPort).port, 1883);
    EXPECT_FALSE(platform::AppSettings::Parse("{}")->chat.enabled);
}

}  // namespace
