/*
 * Checks how the program's data folder is chosen and created, and which file names may be used
 * inside it. An explicit path wins; an empty one leads to a per-user folder found through
 * environment variables. Open creates the folder, FilePath then turns a relative name into a path
 * below it or refuses the name, and CreateParents makes the subfolders such a path needs. The
 * environment and the working directory belong to the whole process, so the tests that change them
 * put them back.
 */
#include "platform/storage/DataFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "TempFolder.h"
#include "platform/log/DebugLog.h"

namespace {

namespace fs = std::filesystem;
using platform::DataFolder;
using platform::DebugLog;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable. The old value is copied into a string before anything
    // changes, because the pointer from getenv may become invalid once setenv or unsetenv runs.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // An unset variable and an empty one are different states. The optional keeps them apart, so a
    // variable that did not exist before is removed again and not left empty.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is stored, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugLog::Instance().SetEnabled(true);
        DebugLog::Instance().SetStderrEnabled(false);
        DebugLog::Instance().Clear();
    }
    // The test framework builds a new fixture object for each test, so each one gets its own
    // folder.
    TempFolder temp;
};

TEST_F(DataFolderTest, ExplicitPathIsCreatedAndMadeAbsolute) {
    fs::path wanted = temp.path() / "a" / "b" / "data";
    auto folder = DataFolder::Open(wanted.string(), "Qirova");
    ASSERT_TRUE(folder.ok()) << folder.error();
    EXPECT_EQ(folder->Path(), wanted);
    EXPECT_TRUE(fs::is_directory(wanted));

    fs::path cwd = fs::current_path();
    // The working directory is set back before the first assertion on the result, because a failed
    // ASSERT leaves the function at once and would leave later tests in the temporary folder.
    fs::current_path(temp.path());
    auto relative = DataFolder::Open("rel/data", "Qirova");
    fs::current_path(cwd);
    ASSERT_TRUE(relative.ok()) << relative.error();
    EXPECT_TRUE(relative->Path().is_absolute());
    EXPECT_TRUE(fs::is_directory(temp.path() / "rel" / "data"));
}

// An absolute XDG_DATA_HOME is used directly, with the product name as the last part. Otherwise
// the folder is .local/share below HOME.
TEST_F(DataFolderTest, PerUserFolderFollowsXdgThenHome) {
    fs::path xdg = temp.path() / "xdg";
    fs::path home = temp.path() / "home";
    {
        ScopedEnv x("XDG_DATA_HOME", xdg.c_str());
        ScopedEnv h("HOME", home.c_str());
        auto folder = DataFolder::Open("", "Qirova");
        ASSERT_TRUE(folder.ok()) << folder.error();
        EXPECT_EQ(folder->Path(), xdg / "Qirova");
    }
    // The three values stand for unset, empty and relative, and each must fall back to HOME. The
    // cast gives the list one element type, since a bare nullptr would not match the string
    // literals.
    for (const char* ignoredXdg : {static_cast<const char*>(nullptr), "", "relative/dir"}) {
        ScopedEnv x("XDG_DATA_HOME", ignoredXdg);
        ScopedEnv h("HOME", home.c_str());
        auto folder = DataFolder::Open("", "Qirova");
        ASSERT_TRUE(folder.ok()) << folder.error();
        EXPECT_EQ(folder->Path(), home / ".local" / "share" / "Qirova");
    }
}

TEST_F(DataFolderTest, BadProductNameOrPlaceIsAnError) {
    // The product name becomes a single folder name, so empty names, dot names and names with
    // either kind of slash are refused.
    for (const char* name : {"", ".", "..", "a/b", "a\\b"}) {
        EXPECT_FALSE(DataFolder::UserFolder(name).ok()) << name;
    }
    // An ordinary file blocks the way twice: as the data folder itself, and as the parent of one
    // that would have to be created.
    std::ofstream(temp.path() / "file") << "x";
    auto onFile = DataFolder::Open((temp.path() / "file").string(), "Qirova");
    EXPECT_FALSE(onFile.ok());
    EXPECT_NE(onFile.error().find("not a folder"), std::string::npos) << onFile.error();
    EXPECT_FALSE(DataFolder::Open((temp.path() / "file" / "below").string(), "Qirova").ok());
}

TEST_F(DataFolderTest, FileNamesMustStayInsideTheFolder) {
    auto folder = DataFolder::Open(temp.path().string(), "Qirova");
    ASSERT_TRUE(folder.ok());
    // Only whole path parts equal to "." or ".." are refused, so "a.b..c", "..." and "..hidden"
    // pass. "a/.." is refused although it would not leave the folder. The last name is built with
    // an explicit length of 3, since otherwise the string would end at its null character and be
    // just "a".
    struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"preferences.json", true},
        {"pictures/avatar_3.png", true},
        {"a.b..c", true},
        {"...", true},
        {"..hidden", true},
        {"", false},
        {"/etc/passwd", false},
        {"../outside", false},
        {"..", false},
        {".", false},
        {"./a", false},
        {"a/../../x", false},
        {"a/..", false},
        {"a//b", false},
        {"a/", false},
        {"a\\..\\b", false},
        {std::string("a\0b", 3), false},
    };
    int rejected = 0;
    for (const auto& c : cases) {
        auto path = folder->FilePath(c.name);
        EXPECT_EQ(path.has_value(), c.accepted) << c.name;
        if (path) {
            EXPECT_EQ(*path, temp.path() / c.name);
        } else {
            ++rejected;
        }
    }
    // Each refused name leaves one log line and accepted names leave none, so the total must match
    // the number of refusals.
    EXPECT_EQ(DebugLog::Instance().Recent().size(), static_cast<std::size_t>(rejected));
}

TEST_F(DataFolderTest, CreateParentsMakesSubfolders) {
    auto folder = DataFolder::Open(temp.path().string(), "Qirova");
    ASSERT_TRUE(folder.ok());
    auto path = folder->FilePath("cache/pictures/a.png");
    ASSERT_TRUE(path);
    // The path names a picture, but only the folders above it are made. With a plain file where a
    // folder is needed, as further down, the result is false.
    EXPECT_TRUE(folder->CreateParents(*path));
    EXPECT_TRUE(fs::is_directory(temp.path() / "cache" / "pictures"));

    std::ofstream(temp.path() / "blocker") << "x";
    auto blocked = folder->FilePath("blocker/a.png");
    ASSERT_TRUE(blocked);
    EXPECT_FALSE(folder->CreateParents(*blocked));
}

}  // namespace
