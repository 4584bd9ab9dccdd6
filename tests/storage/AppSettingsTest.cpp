/*
 * Checks how settings are read from JSON text, from a file, and from the file a parsed command
 * line names. Most tests load the repository's local.json, spoil or add a few values, hand the
 * result to Parse, and then compare both the returned settings and the lines the log recorded. The
 * log is a single instance shared by the tests, so it has to be cleared before a parse whose lines
 * are counted. The tests fix one main distinction: input that is not a JSON object is an error,
 * while a missing or bad single value still loads, with a default and a log line.
 */
#include "platform/storage/AppSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempFolder.h"
#include "platform/log/DebugLog.h"
#include "platform/storage/CommandLine.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::AppSettings;
using platform::DebugLog;

// The path starts from a compile-time macro, so the tests find the file whatever the working
// directory is.
const fs::path kLocalSettings = fs::path(QIROVA_SOURCE_DIR) / "config" / "local.json";

// json::parse throws on a missing or malformed file, so a broken local.json ends the calling test
// with an exception instead of giving it an empty document to compare with.
json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

class AppSettingsTest : public ::testing::Test {
protected:
    // The log must be enabled, because the tests count what it records. Output to stderr is off to
    // keep the test report readable, and Clear drops what earlier tests left in the shared
    // instance.
    void SetUp() override {
        DebugLog::Instance().SetEnabled(true);
        DebugLog::Instance().SetStderrEnabled(false);
        DebugLog::Instance().Clear();
    }
    // Copies the recorded texts in the order Recent gives them. Because they are copies, a list
    // taken here stays valid after a later Clear.
    static std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (const auto& line : DebugLog::Instance().Recent()) lines.push_back(line.text);
        return lines;
    }
    // Joins the lines into one string. Comparing it with "" checks that nothing was logged and
    // prints the unexpected lines when the check fails.
    static std::string AllLines() {
        std::string all;
        for (const auto& line : Lines()) all += line + "\n";
        return all;
    }
};

// The expected values come from a second, plain read of the same file, so editing local.json needs
// no change here. A key missing from the file reads as null in raw, which does not equal the
// loaded string or number.
TEST_F(AppSettingsTest, RepositoryLocalFileLoadsCompletelyWithoutComplaints) {
    json raw = ReadJson(kLocalSettings);
    auto loaded = AppSettings::Load(kLocalSettings);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const AppSettings& s = *loaded;
    EXPECT_EQ(s.productName, raw["productName"]);
    EXPECT_EQ(s.version, raw["version"]);
    EXPECT_EQ(s.server, raw["server"]);
    EXPECT_EQ(s.isLogAllEnabled, raw["isLogAllEnabled"]);
    EXPECT_EQ(s.dataDir, raw["dataDir"]);
    EXPECT_EQ(s.maxFrameRate, raw["maxFrameRate"]);
    // The server names are matched with their exact case, "info" included. at() throws when a name
    // is absent, so a lost entry cannot pass unnoticed.
    for (const char* name : {"Production", "info", "Staging", "Developer"}) {
        EXPECT_EQ(s.origins.at(name), raw["origins"][name]);
        EXPECT_EQ(s.assetOrigins.at(name), raw["assetOrigins"][name]);
    }
    // The size check catches remote entries that were dropped or added beyond the one compared on
    // the next line.
    EXPECT_EQ(s.remoteConfig.size(), raw["remoteConfig"].size());
    EXPECT_EQ(s.remoteConfig.at("Developer"), raw["remoteConfig"]["Developer"]);
    EXPECT_EQ(s.aesKey, raw["aesKey"]);
    EXPECT_EQ(s.aesIV, raw["aesIV"]);
    EXPECT_EQ(s.storeLink, raw["storeLink"]);
    EXPECT_EQ(s.answerTimeoutSeconds, raw["answerTimeoutSeconds"].get<double>());
    EXPECT_EQ(s.requestTimeoutSeconds, raw["requestTimeoutSeconds"].get<double>());
    EXPECT_EQ(s.contacts.whatsappUrl, raw["contacts"]["whatsappUrl"]);
    EXPECT_EQ(s.contacts.updatedAPKLink, raw["contacts"]["updatedAPKLink"]);
    EXPECT_EQ(s.contacts.customerCareNumber, raw["contacts"]["customerCareNumber"]);
    EXPECT_EQ(s.broker.host, raw["broker"]["host"]);
    EXPECT_EQ(s.broker.port, raw["broker"]["port"]);
    EXPECT_EQ(s.identity.issuer, raw["identity"]["issuer"]);
    EXPECT_EQ(s.identity.clientId, raw["identity"]["clientId"]);
    EXPECT_EQ(s.devserver.port, raw["devserver"]["port"]);
    EXPECT_EQ(s.devserver.controlToken, raw["devserver"]["controlToken"]);
    EXPECT_EQ(s.devserver.timerScale, raw["devserver"]["timerScale"].get<double>());
    EXPECT_EQ(s.sourceFile, kLocalSettings);
    // An empty log also covers settings that the comparisons above leave out, such as the chat
    // section: a key that was missing or refused would have left a line.
    EXPECT_EQ(AllLines(), "");
}

// Missing keys are not an error. The load succeeds with the defaults, and a missing section such
// as "broker" gives one line for the whole section, not one for each value inside it.
TEST_F(AppSettingsTest, EmptyObjectKeepsDefaultsWithOneLinePerMissingKey) {
    auto loaded = AppSettings::Parse("{}", "empty.json");
    ASSERT_TRUE(loaded.ok());
    AppSettings defaults;
    EXPECT_EQ(loaded->productName, defaults.productName);
    EXPECT_EQ(loaded->server, defaults.server);
    EXPECT_EQ(loaded->broker.port, defaults.broker.port);
    EXPECT_TRUE(loaded->origins.empty());

    // These are the top-level keys the loader reports when absent. The number of log lines must
    // equal the length of this list, so a new reported key has to be added here too.
    const char* keys[] = {"productName",
                          "version",
                          "server",
                          "isLogAllEnabled",
                          "dataDir",
                          "origins",
                          "assetOrigins",
                          "remoteConfig",
                          "aesKey",
                          "aesIV",
                          "storeLink",
                          "answerTimeoutSeconds",
                          "requestTimeoutSeconds",
                          "contacts",
                          "broker",
                          "chat",
                          "identity",
                          "devserver",
                          "maxFrameRate"};
    auto lines = Lines();
    ASSERT_EQ(lines.size(), std::size(keys));
    // The search includes the quotation marks, so "server" does not match inside "devserver". Each
    // key must turn up in exactly one line.
    for (const char* key : keys) {
        int mentions = 0;
        for (const auto& line : lines)
            mentions += line.find("\"" + std::string(key) + "\"") != std::string::npos;
        EXPECT_EQ(mentions, 1) << key;
    }
    // The second argument of Parse is the name under which the log lines refer to the text.
    EXPECT_NE(lines[0].find("empty.json"), std::string::npos);
}

// Each case spoils one value of an otherwise good document, so exactly one log line is expected
// and the load still succeeds.
TEST_F(AppSettingsTest, WrongTypesAndRangesKeepTheDefault) {
    json base = ReadJson(kLocalSettings);
    // The pointer is a JSON pointer into the document, while the logged name is the dotted form in
    // quotes: /broker/port is reported as "broker.port". Types are strict, so server refuses "3"
    // and also 3.0. The range cases sit at or beyond the limits: port 0 and 70000, frame rate -1
    // and 1001, a time scale or timeout of 0.
    struct Case {
        const char* pointer;
        json bad;
        const char* logged;
    } cases[] = {
        {"/server", "3", "\"server\""},
        {"/server", 5, "\"server\""},
        {"/server", -1, "\"server\""},
        {"/server", 3.0, "\"server\""},
        {"/isLogAllEnabled", 1, "\"isLogAllEnabled\""},
        {"/maxFrameRate", -1, "\"maxFrameRate\""},
        {"/maxFrameRate", 1001, "\"maxFrameRate\""},
        {"/maxFrameRate", 59.94, "\"maxFrameRate\""},
        {"/productName", nullptr, "\"productName\""},
        {"/origins", json::array(), "\"origins\""},
        {"/origins/Production", 5, "\"origins.Production\""},
        {"/broker/port", 70000, "\"broker.port\""},
        {"/broker/port", 0, "\"broker.port\""},
        {"/broker", "127.0.0.1:1883", "\"broker\""},
        {"/devserver/timerScale", 0, "\"devserver.timerScale\""},
        {"/devserver/seed", 1e20, "\"devserver.seed\""},
        {"/contacts/youtubeUrl", false, "\"contacts.youtubeUrl\""},
        {"/answerTimeoutSeconds", 0, "\"answerTimeoutSeconds\""},
        {"/requestTimeoutSeconds", "20", "\"requestTimeoutSeconds\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.bad.dump());
        // Each case starts from a fresh copy, otherwise the bad values of earlier cases would pile
        // up and add lines.
        json doc = base;
        doc[json::json_pointer(c.pointer)] = c.bad;
        // Without this the lines of the previous case would be counted again.
        DebugLog::Instance().Clear();
        // The document goes through text on purpose. dump() writes 3.0 as "3.0", so the value is
        // still a float when it is parsed and not the integer 3.
        auto loaded = AppSettings::Parse(doc.dump());
        ASSERT_TRUE(loaded.ok());
        auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << AllLines();
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
    }

    // With two bad values at once, the fallback is still made for each value by itself:
    // broker.port returns to its default while broker.host next to it keeps what the file says.
    json doc = base;
    doc["server"] = "3";
    doc["broker"]["port"] = 70000;
    auto loaded = AppSettings::Parse(doc.dump());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->server, AppSettings().server);
    EXPECT_EQ(loaded->broker.port, AppSettings().broker.port);
    EXPECT_EQ(loaded->broker.host, base["broker"]["host"]);
}

// Four edits give three lines. The erased "info", the misspelled "production" and the trailing
// slash of the Staging address are each reported, while the added remoteConfig entry is fine and
// stays silent. The slash is removed from the stored address, and the misspelled name is left out
// of the map.
TEST_F(AppSettingsTest, ServerMapsNameMissingAndUnknownServers) {
    json doc = ReadJson(kLocalSettings);
    doc["origins"].erase("info");
    doc["origins"]["production"] = "http://typo";
    doc["assetOrigins"]["Staging"] = "http://assets.example/";
    doc["remoteConfig"]["info"] = "http://remote/info";
    auto loaded = AppSettings::Parse(doc.dump());
    ASSERT_TRUE(loaded.ok());
    EXPECT_FALSE(loaded->origins.contains("info"));
    EXPECT_FALSE(loaded->origins.contains("production"));
    EXPECT_EQ(loaded->assetOrigins.at("Staging"), "http://assets.example");
    EXPECT_EQ(loaded->remoteConfig.at("info"), "http://remote/info");
    auto lines = Lines();
    // The order of the lines is checked as well: within origins the missing server comes before
    // the unknown one, and assetOrigins follows.
    ASSERT_EQ(lines.size(), 3u) << AllLines();
    EXPECT_NE(lines[0].find("\"origins.info\""), std::string::npos);
    EXPECT_NE(lines[1].find("\"production\""), std::string::npos);
    EXPECT_NE(lines[2].find("\"assetOrigins.Staging\""), std::string::npos);
}

// Extra keys at the top level or inside contacts are passed over without a line. That differs from
// the server maps, where an unknown name is logged.
TEST_F(AppSettingsTest, UnknownKeysAreIgnored) {
    json doc = ReadJson(kLocalSettings);
    doc["somethingNew"] = {{"x", 1}};
    doc["contacts"]["extra"] = "y";
    ASSERT_TRUE(AppSettings::Parse(doc.dump()).ok());
    EXPECT_EQ(AllLines(), "");
}

// A key or vector of the wrong shape is still stored as given, with one log line each, but neither
// the log nor an error text may contain the value.
TEST_F(AppSettingsTest, KeyAndVectorNeverReachTheLog) {
    json doc = ReadJson(kLocalSettings);
    const std::string key = "wrong-shape-key-" + std::to_string(::getpid());
    const std::string iv = "iv-" + std::to_string(::getpid());
    doc["aesKey"] = key;
    doc["aesIV"] = iv;
    auto loaded = AppSettings::Parse(doc.dump());
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->aesKey, key);
    EXPECT_EQ(Lines().size(), 2u) << AllLines();

    // A syntax error next to the key must not quote it either.
    std::string broken = doc.dump();
    // The offset skips the key and its closing quote, so the text reads "wrong-shape-key-..."
    // nonsense and parsing fails just after the key. The library writes object keys in sorted
    // order, so aesIV has already been read by then too.
    broken.insert(broken.find(key) + key.size() + 1, " nonsense ");
    auto failed = AppSettings::Parse(broken);
    ASSERT_FALSE(failed.ok());
    // The log was not cleared after the first parse, so this searches the lines of both parses
    // along with the returned error.
    for (const std::string& text : {AllLines(), failed.error()}) {
        EXPECT_EQ(text.find(key), std::string::npos) << text;
        EXPECT_EQ(text.find(iv), std::string::npos) << text;
    }
    // A value of the wrong type takes a different path from a string of the wrong shape, and its
    // content must stay out of the log as well.
    doc["aesKey"] = 42;
    ASSERT_TRUE(AppSettings::Parse(doc.dump()).ok());
    EXPECT_EQ(AllLines().find("42"), std::string::npos);
}

// When the file as a whole cannot be used there are no defaults to fall back on: Load returns an
// error that gives the reason and the path.
TEST_F(AppSettingsTest, MissingOrBrokenFileIsAClearError) {
    TempFolder temp;
    // Empty content means that no file is written, which serves the absent file and the folder.
    // The blank file therefore holds one space. The number 1e400 is beyond the range of a double,
    // so the parser rejects the whole text instead of one setting.
    struct {
        fs::path file;
        std::string content;  // not written when empty
        const char* expected;
    } cases[] = {
        {temp.path() / "absent.json", "", "cannot be opened"},
        {temp.path(), "", "is a folder"},
        {temp.path() / "text.json", "productName = Qirova", "not valid JSON"},
        {temp.path() / "cut.json", "{\"productName\": \"Qi", "not valid JSON"},
        {temp.path() / "array.json", "[1, 2]", "does not hold a JSON object"},
        {temp.path() / "empty.json", " ", "not valid JSON"},
        {temp.path() / "overflow.json", "{\"server\": 1e400}", "not valid JSON"},
    };
    for (const auto& c : cases) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Load opens the file.
        if (!c.content.empty()) std::ofstream(c.file) << c.content;
        auto loaded = AppSettings::Load(c.file);
        ASSERT_FALSE(loaded.ok()) << c.file;
        EXPECT_NE(loaded.error().find(c.expected), std::string::npos) << loaded.error();
        EXPECT_NE(loaded.error().find(c.file.string()), std::string::npos) << loaded.error();
    }
}

// The file says server 0 and /from/settings, the flags say 2 and /from/flag, and the flags win.
// The second load uses the same file without those flags and gets the file's own values, so the
// difference comes from the flags alone.
TEST_F(AppSettingsTest, CommandLineChoosesTheFileAndOverridesItsValues) {
    TempFolder temp;
    json doc = ReadJson(kLocalSettings);
    doc["server"] = 0;
    doc["dataDir"] = "/from/settings";
    fs::path file = temp.path() / "s.json";
    std::ofstream(file) << doc.dump();

    // Named on purpose: both argument arrays hold pointers into this string, so it must outlive
    // them.
    const std::string fileArg = file.string();
    const char* argv[] = {"qirova",   "--settings", fileArg.c_str(), "--data-dir", "/from/flag",
                          "--server", "2"};
    auto cl = platform::CommandLine::Parse(std::size(argv), argv);
    ASSERT_TRUE(cl.ok());
    auto loaded = AppSettings::Load(cl);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded->sourceFile, file);
    EXPECT_EQ(loaded->dataDir, "/from/flag");
    EXPECT_EQ(loaded->server, 2);

    const char* plain[] = {"qirova", "--settings", fileArg.c_str()};
    auto untouched = AppSettings::Load(platform::CommandLine::Parse(std::size(plain), plain));
    ASSERT_TRUE(untouched.ok());
    EXPECT_EQ(untouched->dataDir, "/from/settings");
    EXPECT_EQ(untouched->server, 0);
}

// ServerName maps the numbers 0 to 4 to names, and a number past the end gives an empty name
// instead of failing. No log is involved, so the fixture is not needed.
TEST(AppSettingsServerName, NamesTheFiveChoices) {
    EXPECT_EQ(AppSettings::ServerName(0), "Production");
    EXPECT_EQ(AppSettings::ServerName(1), "info");
    EXPECT_EQ(AppSettings::ServerName(2), "Staging");
    EXPECT_EQ(AppSettings::ServerName(3), "Developer");
    EXPECT_EQ(AppSettings::ServerName(4), "Custom");
    EXPECT_EQ(AppSettings::ServerName(5), "");
}

}  // namespace
