/*
 * Checks a small store of int, float and string values that is kept in memory and mirrored to one
 * JSON file. A change is written as part of the setter or delete call, so most tests change values
 * through one store and then open a second on the same folder to see what reached the disk.
 * Opening also tidies up: leftover temporary files are removed, and a file that cannot be used is
 * renamed so that the store can start empty. The last test kills writer processes at random
 * moments to show that the file is replaced as a whole.
 */
#include "platform/storage/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "TempFolder.h"
#include "platform/log/DebugLog.h"
#include "tests/json/DeepJson.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::DebugLog;
using platform::LogLevel;
using platform::PreferenceStore;

// Reads in binary so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream closes when the function returns, so the content is on disk before a store opens the
// file. Null characters inside the string are written too.
void WriteFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The order of a directory listing is not fixed, so callers use the number of matches or compare
// contents as a set.
std::vector<fs::path> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::Instance().SetEnabled(true);
        DebugLog::Instance().SetStderrEnabled(false);
        DebugLog::Instance().Clear();
    }

    // Lines at warning level or above written since the test started.
    static std::vector<std::string> Problems() {
        // Lines below warning level are left out, so tests that count problems are not upset by
        // ordinary messages.
        std::vector<std::string> lines;
        for (const auto& line : DebugLog::Instance().Recent()) {
            if (line.level == LogLevel::Warning || line.level == LogLevel::Error) lines.push_back(line.text);
        }
        return lines;
    }

    // Built from the store's own constant, so the tests look at the very file the store uses.
    fs::path File() const { return folder.path() / PreferenceStore::kFileName; }

    TempFolder folder;
};

TEST_F(PreferenceStoreTest, ValuesSurviveReopeningAndTheFileIsPlainJson) {
    {
        // The inner block ends this store before the file is read, so the second store can only
        // have its values from disk. No save call is needed: IsSaved is already true after the
        // last setter.
        PreferenceStore prefs(folder.path());
        prefs.SetInt("Sound", 1);
        prefs.SetInt("TICK_TIME", -42);
        prefs.SetFloat("volume", 0.1f);
        prefs.SetFloat("whole", 2.0f);
        prefs.SetString("player_number", "9876543210");
        // The non-ASCII letter, quotes, backslash and line break all have to survive escaping in
        // the file.
        prefs.SetString("name", "Zo\u00eb \"the\" \\ player\n");
        EXPECT_TRUE(prefs.IsSaved());
    }
    json file = json::parse(ReadFile(File()));
    EXPECT_TRUE(file["Sound"].is_number_integer());
    // A whole float must stay a float in the file. Written as 2 and not 2.0 it would come back as
    // an integer, and GetFloat would refuse it.
    EXPECT_TRUE(file["whole"].is_number_float());
    EXPECT_TRUE(file["player_number"].is_string());
    std::string text = ReadFile(File());
    // The float is written in its own short form; widened to a double, 0.1f would print as
    // 0.10000000149011612. The comma and the closing brace in these two checks rely on sorted
    // keys, which put "volume" just before "whole" at the end.
    EXPECT_NE(text.find("\"volume\":0.1,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"whole\":2.0}\n"), std::string::npos) << text;

    PreferenceStore again(folder.path());
    EXPECT_EQ(again.GetInt("Sound"), 1);
    EXPECT_EQ(again.GetInt("TICK_TIME"), -42);
    EXPECT_EQ(again.GetFloat("volume"), 0.1f);
    EXPECT_EQ(again.GetFloat("whole"), 2.0f);
    EXPECT_EQ(again.GetString("player_number"), "9876543210");
    EXPECT_EQ(again.GetString("name"), "Zo\u00eb \"the\" \\ player\n");
    EXPECT_TRUE(FilesStartingWith(folder.path(), ".preferences.json.tmp-").empty());
    EXPECT_TRUE(Problems().empty());
}

TEST_F(PreferenceStoreTest, FloatsComeBackBitForBit) {
    // These values sit at the edges: both zeros, the largest and smallest magnitudes including the
    // smallest subnormal, and 16777217, which a float can only hold as 16777216.
    std::vector<float> values = {0.0f,         -0.0f,  1.0f / 3.0f, FLT_MAX, -FLT_MAX,   FLT_MIN,
                                 FLT_TRUE_MIN, 1e-30f, 16777217.0f, 0.3f,    123456.789f};
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 rng(11);
    while (values.size() < 150) {
        std::uint32_t bits = rng();
        float f;
        // Random bits are copied into a float to reach the whole range of exponents, not just a
        // simple interval. Infinities and NaNs are skipped because the store refuses them. Eleven
        // fixed values and 139 random ones make 150.
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    {
        PreferenceStore prefs(folder.path());
        for (std::size_t i = 0; i < values.size(); ++i) prefs.SetFloat("f" + std::to_string(i), values[i]);
    }
    PreferenceStore again(folder.path());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The default is NaN so that a lost key cannot pass as a stored 0.0. The bytes are
        // compared because == would treat 0.0 and -0.0 as equal.
        float back = again.GetFloat("f" + std::to_string(i), std::nanf(""));
        EXPECT_EQ(std::memcmp(&back, &values[i], sizeof back), 0) << values[i] << " came back as " << back;
    }
}

// The getters do not convert. The integer 5 is no float, 1.0 is no int, and a number outside the
// range of the wanted type also gives the default.
TEST_F(PreferenceStoreTest, WrongTypeOrRangeGivesTheDefault) {
    WriteFile(File(), R"({"i": 5, "f": 2.5, "one": 1.0, "s": "x", "b": true, "n": null, "a": [1], "o": {},
                         "big": 3000000000, "neg": -3000000000, "huge": 1e300, "max": 2147483647})");
    PreferenceStore prefs(folder.path());
    // Here -1 and "d" are the defaults passed to the getters, so they mean "refused". For example
    // 3000000000 is above the int limit of 2147483647 and gives -1, while "max" is exactly the
    // limit and is accepted.
    struct {
        const char* key;
        int asInt;
        float asFloat;
        std::string asString;
    } cases[] = {
        {"i", 5, -1, "d"},       {"f", -1, 2.5f, "d"}, {"one", -1, 1.0f, "d"}, {"s", -1, -1, "x"},
        {"b", -1, -1, "d"},      {"n", -1, -1, "d"},   {"a", -1, -1, "d"},     {"o", -1, -1, "d"},
        {"big", -1, -1, "d"},    {"neg", -1, -1, "d"}, {"huge", -1, -1, "d"},  {"max", 2147483647, -1, "d"},
        {"absent", -1, -1, "d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prefs.GetInt(c.key, -1), c.asInt) << c.key;
        EXPECT_EQ(prefs.GetFloat(c.key, -1), c.asFloat) << c.key;
        EXPECT_EQ(prefs.GetString(c.key, "d"), c.asString) << c.key;
        // HasKey asks only whether the key is present, so it is true even for null and for types
        // that no getter returns.
        EXPECT_EQ(prefs.HasKey(c.key), std::string(c.key) != "absent") << c.key;
    }
    // Values of other types are kept when the file is rewritten.
    prefs.SetInt("i", 6);
    json file = json::parse(ReadFile(File()));
    EXPECT_EQ(file["b"], true);
    EXPECT_EQ(file["a"], json::array({1}));
    EXPECT_EQ(file["i"], 6);
}

// A key holds one value whatever its type. After the int is set the old string is gone, and
// GetString gives its default.
TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheValue) {
    PreferenceStore prefs(folder.path());
    prefs.SetString("k", "text");
    prefs.SetInt("k", 3);
    EXPECT_EQ(prefs.GetString("k", "d"), "d");
    EXPECT_EQ(prefs.GetInt("k"), 3);
    prefs.SetFloat("k", 0.5f);
    EXPECT_EQ(prefs.GetInt("k", -1), -1);
    EXPECT_EQ(PreferenceStore(folder.path()).GetFloat("k"), 0.5f);
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllReachTheFile) {
    PreferenceStore prefs(folder.path());
    prefs.SetInt("user_login", 1);
    prefs.SetString("player_number", "123");
    prefs.SetString("FCMToken", "abc");

    prefs.DeleteKey("player_number");
    // Deleting a key that was never set does nothing and leaves no warning, as the check at the
    // end of the test confirms.
    prefs.DeleteKey("never-set");
    EXPECT_FALSE(prefs.HasKey("player_number"));
    EXPECT_EQ(prefs.GetString("player_number", "gone"), "gone");
    {
        // This store opens while the first one is still alive, which shows that the delete was
        // written at once and not when the store is closed.
        PreferenceStore again(folder.path());
        EXPECT_FALSE(again.HasKey("player_number"));
        EXPECT_EQ(again.GetInt("user_login"), 1);
    }

    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("user_login"));
    // The file is not removed when everything is deleted; it stays as an empty object.
    EXPECT_EQ(json::parse(ReadFile(File())), json::object());
    PreferenceStore again(folder.path());
    EXPECT_FALSE(again.HasKey("FCMToken"));
    EXPECT_TRUE(Problems().empty());
}

// Anything but one complete JSON object counts as damaged. That includes an empty file, valid JSON
// of another kind such as null or a list, trailing text, invalid UTF-8 inside a string, and a
// number too large for a double.
TEST_F(PreferenceStoreTest, CorruptFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string cases[] = {
        "",
        "{",
        "[1, 2]",
        "null",
        "\"text\"",
        "{\"a\": 1,}",
        "\xff\xfe\x00garbage",
        "{\"a\": 1} trailing",
        "{\"s\": \"\xff\"}",
        "{\"f\": 1e400}",
        std::string(4096, '\0'),
    };
    for (const std::string& content : cases) {
        // Only the first 20 bytes go into the failure message, since one case is 4096 null
        // characters long.
        SCOPED_TRACE(testing::PrintToString(content.substr(0, 20)));
        // A folder of its own for each case keeps the files moved aside by earlier cases out of
        // the count.
        TempFolder dir;
        WriteFile(dir.path() / PreferenceStore::kFileName, content);
        DebugLog::Instance().Clear();

        PreferenceStore prefs(dir.path());
        EXPECT_FALSE(prefs.HasKey("a"));
        EXPECT_FALSE(fs::exists(dir.path() / PreferenceStore::kFileName));
        auto aside = FilesStartingWith(dir.path(), "preferences.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        // The damaged file is renamed with its bytes unchanged, so its content can still be
        // recovered by hand. The one warning names the new file.
        EXPECT_EQ(ReadFile(aside[0]), content);
        auto problems = Problems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(aside[0].filename().string()), std::string::npos) << problems[0];

        prefs.SetInt("a", 1);
        EXPECT_EQ(PreferenceStore(dir.path()).GetInt("a"), 1);
    }
}

// Preference values are flat: a file nested deeper than the store's small limit is damaged, and
// moving it aside keeps the first write of every later start from working on it.
TEST_F(PreferenceStoreTest, DeeplyNestedFileIsMovedAsideLikeAnyDamagedFile) {
    // The file's outer object takes up one level itself, so the values inside may use kLimit - 1.
    constexpr std::size_t kLimit = PreferenceStore::kMaxFileDepth;
    for (const auto& c : qirova::testsupport::DeepValues(kLimit - 1)) {  // inside the file's object
        SCOPED_TRACE(c.name);
        TempFolder dir;
        const fs::path file = dir.path() / PreferenceStore::kFileName;
        const std::string content = "{\"a\": 1, \"deep\": " + c.value + "}";
        WriteFile(file, content);
        DebugLog::Instance().Clear();
        {
            // The store lives in this block so that it is gone before the file is opened again
            // below.
            PreferenceStore prefs(dir.path());
            auto aside = FilesStartingWith(dir.path(), "preferences.json.corrupt-");
            if (c.tooDeep) {
                EXPECT_FALSE(prefs.HasKey("a"));
                EXPECT_EQ(aside.size(), 1u);
                // The size is tested again because EXPECT does not stop the test, and indexing an
                // empty list would be undefined.
                if (!aside.empty()) {
                    EXPECT_EQ(ReadFile(aside[0]), content);
                }
                auto problems = Problems();
                EXPECT_EQ(problems.size(), 1u);
                if (!problems.empty()) {
                    EXPECT_NE(problems[0].find("nested deeper than " + std::to_string(kLimit) + " levels"),
                              std::string::npos)
                        << problems[0];
                }
            } else {
                EXPECT_EQ(prefs.GetInt("a"), 1);
                EXPECT_TRUE(aside.empty());
                EXPECT_TRUE(Problems().empty());
            }
            prefs.SetInt("b", 2);
            EXPECT_TRUE(prefs.IsSaved());
        }
        PreferenceStore again(dir.path());
        EXPECT_EQ(again.GetInt("b"), 2);
        // The write of "b" replaces the whole file, so an allowed deep value must have been
        // carried over, while one that was too deep went away with the damaged file.
        EXPECT_EQ(again.HasKey("deep"), !c.tooDeep);
    }
}

// Indenting every level made a rewrite grow with the square of the nesting.
TEST_F(PreferenceStoreTest, RewrittenFileIsCompactJson) {
    // One level less than the limit, because the object around it adds one. The value is therefore
    // as deep as a file may be and must still be loaded and rewritten.
    const std::string deep = qirova::testsupport::NestedMixed(PreferenceStore::kMaxFileDepth - 1);
    WriteFile(File(), "{\n  \"deep\": " + deep + ",\n  \"x\": 1\n}\n");
    PreferenceStore prefs(folder.path());
    prefs.SetInt("x", 2);
    prefs.SetString("s", "a \"b\"");
    // The exact text fixes the format: no spaces or line breaks between items, sorted keys so that
    // the new "s" lands before "x", and one newline at the end.
    EXPECT_EQ(ReadFile(File()), "{\"deep\":" + deep + ",\"s\":\"a \\\"b\\\"\",\"x\":2}\n");
}

// The warning is tied to the key, not to the getter. After GetInt has complained about "s",
// GetFloat on the same key stays silent. The message names the key but must not show its value.
TEST_F(PreferenceStoreTest, WrongTypeIsLoggedOncePerKeyWithItsKey) {
    WriteFile(File(), R"({"s": "hidden-value-text", "f": 2.5, "i": 5, "big": 3000000000, "o": {"k": 1}})");
    PreferenceStore prefs(folder.path());
    ASSERT_TRUE(Problems().empty());
    // The enumerators double as indexes into the names array below, so both must keep the same
    // order.
    enum Getter { kInt, kFloat, kString };
    // The order of the cases matters because they share one store, which remembers the keys it has
    // already complained about. An absent key or a value of the right type is never worth a line.
    struct Case {
        Getter getter;
        const char* key;
        bool logs;
    } cases[] = {
        {kInt, "s", true},    {kInt, "s", false},  // once per key
        {kFloat, "s", false}, {kString, "f", true},
        {kFloat, "i", true},  {kInt, "i", false},  // the right type
        {kInt, "big", true},                       // outside the int range
        {kString, "o", true}, {kInt, "absent", false},
    };
    const char* const names[] = {"GetInt", "GetFloat", "GetString"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(names[c.getter]) + "(\"" + c.key + "\")");
        DebugLog::Instance().Clear();
        if (c.getter == kInt) prefs.GetInt(c.key);
        if (c.getter == kFloat) prefs.GetFloat(c.key);
        if (c.getter == kString) prefs.GetString(c.key);
        auto problems = Problems();
        if (!c.logs) {
            // The text after << is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(problems.empty()) << problems.front();
            continue;
        }
        EXPECT_EQ(problems.size(), 1u);
        if (problems.empty()) continue;
        EXPECT_NE(problems[0].find(std::string("\"") + c.key + "\""), std::string::npos) << problems[0];
        EXPECT_EQ(problems[0].find("hidden-value-text"), std::string::npos) << "the value is not logged";
    }
    // a new value of the key is a new occasion
    prefs.SetString("s", "again");
    DebugLog::Instance().Clear();
    prefs.GetInt("s");
    EXPECT_EQ(Problems().size(), 1u);
}

TEST_F(PreferenceStoreTest, EachCorruptFileGetsItsOwnName) {
    for (int i = 0; i < 3; ++i) {
        WriteFile(File(), "broken " + std::to_string(i));
        // Opening the store is enough to move the broken file away. It happens three times in
        // quick succession, so the names must differ even when the clock hardly moves.
        PreferenceStore prefs(folder.path());
    }
    auto aside = FilesStartingWith(folder.path(), "preferences.json.corrupt-");
    ASSERT_EQ(aside.size(), 3u);
    // A set is used because the files are not listed in a fixed order. It also proves that no
    // earlier file was overwritten.
    std::set<std::string> contents;
    for (const auto& path : aside) contents.insert(ReadFile(path));
    EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAside) {
    // A folder in the file's place cannot be read as a file, whatever the user's rights.
    fs::create_directory(File());
    PreferenceStore prefs(folder.path());
    EXPECT_EQ(Problems().size(), 1u);
    // Even a folder is renamed out of the way. That frees the name, so the write that follows can
    // put a real file there.
    EXPECT_EQ(FilesStartingWith(folder.path(), "preferences.json.corrupt-").size(), 1u);
    prefs.SetString("s", "v");
    EXPECT_TRUE(prefs.IsSaved());
    EXPECT_EQ(PreferenceStore(folder.path()).GetString("s"), "v");
}

TEST_F(PreferenceStoreTest, FailedWriteKeepsTheValueInMemoryAndTheNextChangeRetries) {
    PreferenceStore prefs(folder.path());
    prefs.SetInt("kept", 1);
    // With the folder gone, the next write has nowhere to go and must fail, while the values in
    // memory stay usable.
    fs::remove_all(folder.path());

    prefs.SetInt("a", 5);
    EXPECT_EQ(prefs.GetInt("a"), 5);
    EXPECT_FALSE(prefs.IsSaved());
    auto problems = Problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("kept in memory"), std::string::npos) << problems[0];

    // Once the folder is back, one successful write restores everything, including "kept", which
    // was set before the failure: a write covers the whole store, not only the changed key.
    fs::create_directory(folder.path());
    prefs.SetInt("a", 5);  // the same value, but the file does not have it yet
    EXPECT_TRUE(prefs.IsSaved());
    PreferenceStore again(folder.path());
    EXPECT_EQ(again.GetInt("a"), 5);
    EXPECT_EQ(again.GetInt("kept"), 1);
}

// Each refused call leaves the old value, the file and the saved state of the key as they were,
// and logs one problem, six in all.
TEST_F(PreferenceStoreTest, BadValuesAreRefusedAndChangeNothing) {
    PreferenceStore prefs(folder.path());
    prefs.SetFloat("f", 1.5f);
    prefs.SetString("s", "ok");
    const std::string before = ReadFile(File());

    // JSON has no way to write NaN or infinity, so they are refused at the setter instead of
    // producing a file that cannot be read back.
    prefs.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    prefs.SetFloat("f", std::numeric_limits<float>::infinity());
    // These three strings are invalid UTF-8 in different ways: a two-byte sequence cut short, a
    // slash encoded in two bytes instead of one, and a surrogate, which UTF-8 does not allow. Keys
    // are checked as well, as the next SetInt shows.
    prefs.SetString("s", "bad \xc3");
    prefs.SetString("s", "overlong \xc0\xaf");
    prefs.SetString("s", "surrogate \xed\xa0\x80");
    prefs.SetInt("bad key \xff", 1);

    EXPECT_EQ(prefs.GetFloat("f"), 1.5f);
    EXPECT_EQ(prefs.GetString("s"), "ok");
    EXPECT_EQ(ReadFile(File()), before);
    EXPECT_EQ(Problems().size(), 6u);
}

// Only files with the store's own temporary prefix are removed. Other files in the folder are left
// alone.
TEST_F(PreferenceStoreTest, LeftoverTemporaryFilesAreRemovedOnOpen) {
    WriteFile(folder.path() / ".preferences.json.tmp-abc123", "{\"half\":");
    WriteFile(folder.path() / "other.json", "{}");
    PreferenceStore prefs(folder.path());
    EXPECT_TRUE(FilesStartingWith(folder.path(), ".preferences.json.tmp-").empty());
    EXPECT_TRUE(fs::exists(folder.path() / "other.json"));
}

// A store made without a folder has an empty path. It still counts as saved, because there is no
// file that could be behind.
TEST_F(PreferenceStoreTest, InMemoryStoreWritesNothing) {
    PreferenceStore prefs;
    prefs.SetInt("a", 2);
    prefs.SetString("b", "x");
    EXPECT_EQ(prefs.GetInt("a"), 2);
    EXPECT_TRUE(prefs.FilePath().empty());
    EXPECT_TRUE(prefs.IsSaved());
    prefs.DeleteAll();
    EXPECT_FALSE(prefs.HasKey("b"));
}

// A writer killed at random moments, many times: the file must always parse and hold the newest
// or the one-before-newest value, never an older one and never a mix.
TEST_F(PreferenceStoreTest, WriterKilledAtRandomMomentsLeavesOldOrNewContent) {
    // Large enough that a write takes several system calls' worth of bytes.
    const std::string padding(16 * 1024, 'p');
    // The seed differs from run to run, so repeated runs hit different moments. It affects only
    // the waiting time before the kill.
    std::mt19937 rng(std::random_device{}());
    int lastCounter = 0;
    int kills = 0;
    for (int round = 0; round < 150; ++round) {
        // Through this pipe the child says that it has finished its first pair of writes, so the
        // kill cannot come before there is something new to check.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this branch. Its loop runs until the kill signal, so it cannot go
        // on into the rest of the test as a second copy.
        if (pid == 0) {
            close(ready[0]);
            PreferenceStore prefs(folder.path());
            // Counting goes on from what the last killed writer left, which lets the parent demand
            // that the number never falls.
            int counter = prefs.GetInt("counter", 0);
            bool told = false;
            while (true) {
                ++counter;
                // The counter must be written before the text. A kill between the two calls
                // leaves, say, counter 7 with "value-6", which is why the check below accepts a
                // text one behind. The other order would put the text ahead and fail.
                prefs.SetInt("counter", counter);
                prefs.SetString("text", "value-" + std::to_string(counter) + padding);
                if (!told) {
                    told = write(ready[1], "r", 1) == 1;
                }
            }
        }
        // The parent closes its copy of the writing end, so if the child dies early the read
        // returns 0 and the assertion fails instead of waiting for ever.
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // Waits between 0 and 3999 microseconds, so the kill lands at varying points of the write
        // cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        kill(pid, SIGKILL);
        int status = 0;
        // Waiting for the child to end makes sure that nobody is still writing when the file is
        // read, and leaves no zombie process behind.
        waitpid(pid, &status, 0);
        // Only children that died from this signal are counted. One that crashed or exited by
        // itself would leave the total below 150.
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) ++kills;

        std::string text = ReadFile(File());
        // With the last argument false, bad JSON gives a discarded value instead of an exception,
        // so the assertion can print the round and the start of the text.
        json file = json::parse(text, nullptr, false);
        ASSERT_FALSE(file.is_discarded()) << "round " << round << ": " << text.substr(0, 200);
        ASSERT_TRUE(file.is_object());
        ASSERT_TRUE(file["counter"].is_number_integer());
        int counter = file["counter"].get<int>();
        // A smaller number than in the round before would mean that an older file had come back.
        ASSERT_GE(counter, lastCounter) << "round " << round;
        ASSERT_TRUE(file["text"].is_string());
        std::string value = file["text"];
        EXPECT_TRUE(value == "value-" + std::to_string(counter) + padding ||
                    value == "value-" + std::to_string(counter - 1) + padding)
            << "round " << round << ": counter " << counter << ", text " << value.substr(0, 20);
        lastCounter = counter;
    }
    EXPECT_EQ(kills, 150);
    // Each child finishes at least one increment before it reports, so 150 rounds give at least
    // 150. More than that shows that some writers were killed further along.
    EXPECT_GT(lastCounter, 150);
    // The next open clears what a killed writer left half done.
    PreferenceStore prefs(folder.path());
    EXPECT_EQ(prefs.GetInt("counter"), lastCounter);
    EXPECT_TRUE(FilesStartingWith(folder.path(), ".preferences.json.tmp-").empty());
    // No file moved aside means that none of the 150 writers found a damaged file when it opened
    // the store.
    EXPECT_TRUE(FilesStartingWith(folder.path(), "preferences.json.corrupt-").empty());
}

}  // namespace
