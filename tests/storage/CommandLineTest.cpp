/*
 * Checks how program arguments become a CommandLine value and how bad arguments are reported.
 * Parse does not stop at a problem: it collects bad values in errors and unrecognised arguments in
 * unknown, reads the rest, and writes nothing to the log itself. ProblemLines then turns both
 * lists into one line per problem for the caller to print. The last test compares the flags in the
 * help text with the table in README.md, so a flag has to be added to both.
 */
#include "platform/storage/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/DebugLog.h"

namespace {

using platform::CommandLine;
using platform::DebugLog;

// Puts the program name in front, so the tests list only the real arguments. The pointers in argv
// refer to the strings in args, which is a by-value parameter and so lives until Parse has
// returned.
CommandLine Parse(std::vector<std::string> args) {
    std::vector<const char*> argv = {"qirova"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
}

class CommandLineTest : public ::testing::Test {
protected:
    // The log is switched on so that an empty log really means Parse wrote nothing, and not that
    // recording was off.
    void SetUp() override {
        DebugLog::Instance().SetEnabled(true);
        DebugLog::Instance().SetStderrEnabled(false);
        DebugLog::Instance().Clear();
    }
};

TEST_F(CommandLineTest, ReadsEveryFlagInBothForms) {
    for (bool withEquals : {false, true}) {
        // For "--server" and "4" this gives one argument, "--server=4", or two, "--server" and
        // "4".
        auto flag = [&](const char* name, const char* value) -> std::vector<std::string> {
            if (withEquals) return {std::string(name) + "=" + value};
            return {name, value};
        };
        std::vector<std::string> args;
        for (auto part :
             {flag("--settings", "cfg/a.json"), flag("--data-dir", "/tmp/d"), flag("--server", "4"),
              flag("--screenshot", "shot.png"), flag("--after", "2.5"), flag("--drive", "steps.drive")}) {
            args.insert(args.end(), part.begin(), part.end());
        }
        // This flag takes no value, so it has one form and is added outside the helper.
        args.push_back("--headless");
        CommandLine cl = Parse(args);
        EXPECT_TRUE(cl.ok()) << withEquals;
        EXPECT_EQ(cl.settingsFile, "cfg/a.json");
        EXPECT_EQ(cl.dataDir, "/tmp/d");
        EXPECT_EQ(cl.server, 4);
        EXPECT_EQ(cl.screenshotFile, "shot.png");
        EXPECT_EQ(cl.afterSeconds, 2.5);
        EXPECT_EQ(cl.driveFile, "steps.drive");
        EXPECT_TRUE(cl.headless);
    }
    // With no arguments the server and data folder are unset optionals, which keeps "not given"
    // apart from a given server 0.
    CommandLine none = Parse({});
    EXPECT_TRUE(none.ok());
    EXPECT_FALSE(none.server.has_value());
    EXPECT_FALSE(none.dataDir.has_value());
    EXPECT_FALSE(none.headless);
}

// An error is a known flag with a missing or unusable value; an unknown is an argument that
// matches no flag. Either one makes ok() false.
TEST_F(CommandLineTest, BadValuesAreReportedAndTheRestIsStillRead) {
    // In {"--settings", "--headless"} the second argument is a flag and is not taken as the value,
    // yet "-1" after --server is taken and then refused, so it counts once. The last case gives
    // four unknowns because flag names are case-sensitive and the unrecognised --Server does not
    // use up the "1" after it.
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
        {{"--drive"}, 1, 0},
        {{"--drive="}, 1, 0},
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
        // the caller reports them, one line each, so nothing is written twice
        EXPECT_TRUE(DebugLog::Instance().Recent().empty());
        EXPECT_EQ(cl.ProblemLines().size(), c.errors + c.unknown);
    }
    // The missing value of --settings costs only that flag: --headless is still read as a flag of
    // its own, and --server 3 after it is kept.
    CommandLine mixed = Parse({"--settings", "--headless", "--server", "3", "--bogus"});
    EXPECT_TRUE(mixed.headless);
    EXPECT_EQ(mixed.server, 3);
    EXPECT_TRUE(mixed.settingsFile.empty());
    EXPECT_EQ(mixed.unknown, std::vector<std::string>{"--bogus"});
}

TEST_F(CommandLineTest, HelpAndVersionAreFlagsWithoutValues) {
    CommandLine cl = Parse({"--help", "--version"});
    EXPECT_TRUE(cl.ok());
    EXPECT_TRUE(cl.help);
    EXPECT_TRUE(cl.version);
    EXPECT_FALSE(Parse({}).help);
    EXPECT_FALSE(Parse({}).version);
    // A switch given a value is refused, and the switch itself stays off.
    for (const char* bad : {"--help=yes", "--version=2"}) {
        CommandLine withValue = Parse({bad});
        EXPECT_FALSE(withValue.help || withValue.version) << bad;
        EXPECT_EQ(withValue.errors.size(), 1u) << bad;
    }
}

// Each problem is one line that names what was given and points to --help.
TEST_F(CommandLineTest, EachProblemIsOneLineNamingItWithAPointerToHelp) {
    // Calls Parse directly because the helper always passes a bare program name. Here it has a
    // folder in front, and only the last part of the path is kept.
    std::vector<const char*> argv = {"/opt/bin/qirova", "--bogus", "stray", "--server", "9"};
    CommandLine cl = CommandLine::Parse(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(cl.program, "qirova");
    const std::vector<std::string> lines = cl.ProblemLines();
    ASSERT_EQ(lines.size(), 3u);
    // The server number 9 is out of range, and its line quotes the value. The counter checks that
    // each problem appears in one line only.
    for (const char* named : {"\"--bogus\"", "\"stray\"", "\"9\""}) {
        int found = 0;
        for (const auto& line : lines) found += line.find(named) != std::string::npos;
        EXPECT_EQ(found, 1) << named;
    }
    for (const auto& line : lines) {
        // rfind with position 0 can only match at the start, so this tests that the line begins
        // with the program name.
        EXPECT_EQ(line.rfind("qirova: ", 0), 0u) << line;
        EXPECT_NE(line.find("qirova --help"), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    EXPECT_TRUE(Parse({"--headless"}).ProblemLines().empty());
}

// The flags of the README's table and of --help are the same set.
TEST_F(CommandLineTest, HelpListsTheFlagsOfTheReadme) {
    std::ifstream in(QIROVA_SOURCE_DIR "/README.md");
    ASSERT_TRUE(in) << "README.md not found";
    // A letter must follow the two dashes, so the dashes of a table rule are not taken for a flag.
    const std::regex flag("--[a-z][a-z-]*");
    auto flagsIn = [&](const std::string& text) {
        std::set<std::string> out;
        for (std::sregex_iterator it(text.begin(), text.end(), flag), end; it != end; ++it)
            out.insert(it->str());
        return out;
    };
    std::set<std::string> readme;
    std::string line;
    bool inTable = false;
    // Reading starts after the header row and stops at the first line that does not begin with a
    // bar. Changing the header's wording in the README leaves the set empty and fails the check
    // below.
    while (std::getline(in, line)) {
        if (line == "| Flag | Meaning |")
            inTable = true;
        else if (inTable && line.rfind("|", 0) != 0)
            break;
        // the first column only: the meanings mention other flags
        else if (inTable && line.rfind("| `", 0) == 0) {
            // The search for the bar starts at position 1 to skip the one that opens the row, so
            // the text is cut at the end of the first cell.
            auto more = flagsIn(line.substr(0, line.find('|', 1)));
            readme.insert(more.begin(), more.end());
        }
    }
    ASSERT_FALSE(readme.empty()) << "no flag table in README.md";
    std::set<std::string> help;
    std::istringstream text(Parse({}).HelpText());
    while (std::getline(text, line))
        if (line.rfind("  --", 0) == 0) {
            // Help lines begin with two spaces, so the search for the next double space starts at
            // position 2. It ends the flag column and keeps flags mentioned in the description out
            // of the set.
            auto more = flagsIn(line.substr(0, line.find("  ", 2)));
            help.insert(more.begin(), more.end());
        }
    EXPECT_EQ(help, readme);
    EXPECT_TRUE(readme.count("--help") && readme.count("--version"));
}

}  // namespace
