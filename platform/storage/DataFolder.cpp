/*
 * Settles where the app keeps its files and turns names into paths below that folder. Open takes
 * the explicit path or else what UserFolder derives from the environment, makes it absolute,
 * creates it and checks access before it hands out a DataFolder. FilePath then checks names purely
 * as text, without touching the disk, and CreateParents makes the subfolders a file needs before
 * it is written.
 */
#include "platform/storage/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/log/DebugLog.h"

namespace platform {
namespace fs = std::filesystem;

Result<fs::path> DataFolder::UserFolder(const std::string& productName) {
    // The name becomes a single path component, so separators and dot names are refused: "a/b"
    // would give two nested folders and ".." the parent.
    if (productName.empty() || productName == "." || productName == ".." ||
        productName.find_first_of("/\\") != std::string::npos ||
        productName.find('\0') != std::string::npos) {
        return Result<fs::path>::Fail("data folder: product name \"" + productName +
                                      "\" is not a plain folder name");
    }
    // The XDG base directory rules say a relative XDG_DATA_HOME is to be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return Result<fs::path>::Ok(fs::path(xdg) / productName);
    }
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && env[0] != '\0') {
        home = env;
    } else if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        home = pw->pw_dir;
    }
    if (home.empty()) return Result<fs::path>::Fail("data folder: no home folder (HOME is not set)");
    return Result<fs::path>::Ok(fs::path(home) / ".local" / "share" / productName);
}

Result<DataFolder> DataFolder::Open(const std::string& explicitPath, const std::string& productName) {
    fs::path path;
    if (!explicitPath.empty()) {
        path = explicitPath;
    } else {
        Result<fs::path> user = UserFolder(productName);
        if (!user) return Result<DataFolder>::Fail(user.error());
        path = *user;
    }
    std::error_code ec;
    // Made absolute against the current directory here, so a later change of directory cannot move
    // the folder; "x/../y" is folded as text, without following links.
    path = fs::absolute(path, ec).lexically_normal();
    if (ec) return Result<DataFolder>::Fail("data folder " + path.string() + ": " + ec.message());
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
        return Result<DataFolder>::Fail("data folder " + path.string() + ": exists but is not a folder");
    }
    // Returns false without an error when the folder is already there, so ec is tested and not the
    // result.
    fs::create_directories(path, ec);
    if (ec) {
        return Result<DataFolder>::Fail("data folder " + path.string() +
                                        ": cannot create it: " + ec.message());
    }
    // An existing folder may still be read-only; adding files needs both write and search
    // permission on it.
    if (access(path.c_str(), W_OK | X_OK) != 0) {
        return Result<DataFolder>::Fail("data folder " + path.string() + ": not writable");
    }
    return Result<DataFolder>::Ok(DataFolder(std::move(path)));
}

std::optional<fs::path> DataFolder::FilePath(std::string_view name) const {
    auto reject = [&](const char* why) -> std::optional<fs::path> {
        Log::Warning("DataFolder: rejected file name \"" + std::string(name) + "\": " + why);
        return std::nullopt;
    };
    if (name.empty()) return reject("empty");
    // Joining an absolute path with operator/ would drop path_ and give the name alone.
    if (name.front() == '/') return reject("absolute path");
    if (name.find('\\') != std::string_view::npos) return reject("backslash");
    // System calls end a path at the first NUL, so they would open a shorter name than the one
    // checked.
    if (name.find('\0') != std::string_view::npos) return reject("NUL character");
    std::size_t start = 0;
    // Checks the parts between slashes in turn: "pictures/a.png" gives "pictures", then "a.png".
    // For "pictures/" the last start equals the size, which substr allows, so the empty rest is
    // refused.
    while (true) {
        std::size_t slash = name.find('/', start);
        std::string_view part =
            name.substr(start, slash == std::string_view::npos ? name.npos : slash - start);
        if (part.empty()) return reject("empty path part");
        if (part == ".") return reject("\".\" part");
        if (part == "..") return reject("\"..\" part leaves the data folder");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return path_ / fs::path(std::string(name));
}

bool DataFolder::CreateParents(const fs::path& file) const {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        Log::Error("DataFolder: cannot create " + file.parent_path().string() + ": " + ec.message());
        return false;
    }
    return true;
}

}  // namespace platform
