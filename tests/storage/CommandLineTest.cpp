#include "platform/storage/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/DebugLog.h"

namespace {

using platform::CommandLine;
using platform::DebugLog;

CommandLine Parse(std::vector<std::string> args) {
    std::vector<const char*> argv = {"qirova"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::Instance().SetEnabled(true);
        DebugLog::Instance().SetStderrEnabled(false);
        DebugLog::Instance().Clear();
    }
};

TEST_F(CommandLineTest, ReadsEveryFlagInBothForms) {
    for (bool withEquals : {false, true}) {
        auto flag = [&](const char* name, const char* value) -> std::vector<std::string> {
            if (withEquals) return {std::string(name) + "=" + value};
            return {name, value};
        };
        std::vector<std::string> args;
        for (auto part : {flag("--settings", "cfg/a.json"), flag("--data-dir", "/tmp/d"),
                          flag("--server", "4"), flag("--screenshot", "shot.png"), flag("--after", "2.5")}) {
            args.insert(args.end(), part.begin(), part.end());
        }
        args.push_back("--headless");
        CommandLine cl = Parse(args);
        EXPECT_TRUE(cl.ok()) << withEquals;
        EXPECT_EQ(cl.settingsFile, "cfg/a.json");
        EXPECT_EQ(cl.dataDir, "/tmp/d");
        EXPECT_EQ(cl.server, 4);
        EXPECT_EQ(cl.screenshotFile, "shot.png");
        EXPECT_EQ(cl.afterSeconds, 2.5);
        EXPECT_TRUE(cl.headless);
    }
    CommandLine none = Parse({});
    EXPECT_TRUE(none.ok());
    EXPECT_FALSE(none.server.has_value());
    EXPECT_FALSE(none.dataDir.has_value());
    EXPECT_FALSE(none.headless);
}

TEST_F(CommandLineTest, BadValuesAreReportedAndTheRestIsStillRead) {
    struct {
        std::vector<std::string> args;
        std::size_t errors;
        std::size_t unknown;
    } cases[] = {
        {{"--server"}, 1, 0},
        {{"--server", "5"}, 1, 0},
        {{"--server", "-1"}, 1, 0},
        {{"--server", "2x"}, 1, 0},
        {{"--server="}, 1, 0},
        {{"--after", "-1"}, 1, 0},
        {{"--after", "abc"}, 1, 0},
        {{"--after", "nan"}, 1, 0},
        {{"--after", "inf"}, 1, 0},
        {{"--headless=1"}, 1, 0},
        {{"--settings", "--headless"}, 1, 0},
        {{"--data-dir="}, 1, 0},
        {{"--verbose"}, 0, 1},
        {{"-h", "file.txt", "--Server", "1"}, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        DebugLog::Instance().Clear();
        CommandLine cl = Parse(c.args);
        EXPECT_FALSE(cl.ok());
        EXPECT_EQ(cl.errors.size(), c.errors);
        EXPECT_EQ(cl.unknown.size(), c.unknown);
        EXPECT_FALSE(cl.server.has_value());
        EXPECT_EQ(DebugLog::Instance().Recent().size(), c.errors + c.unknown);
    }
    CommandLine mixed = Parse({"--settings", "--headless", "--server", "3", "--bogus"});
    EXPECT_TRUE(mixed.headless);
    EXPECT_EQ(mixed.server, 3);
    EXPECT_TRUE(mixed.settingsFile.empty());
    EXPECT_EQ(mixed.unknown, std::vector<std::string>{"--bogus"});
}

}  // namespace
