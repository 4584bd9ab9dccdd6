#pragma once
// The app's persistent data folder, and safe paths of the files inside it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/log/Result.h"

namespace platform {

class DataFolder {
public:
    // Uses explicitPath when it is not empty (--data-dir or the settings' dataDir), otherwise the
    // per-user folder for productName; creates it when missing. An error when it cannot be created
    // or is not a writable folder.
    static Result<DataFolder> Open(const std::string& explicitPath, const std::string& productName);

    // $XDG_DATA_HOME/<productName> when XDG_DATA_HOME is an absolute path, otherwise
    // ~/.local/share/<productName>. An error for an empty product name or one that is not a plain
    // folder name, or when no home folder is known.
    static Result<std::filesystem::path> UserFolder(const std::string& productName);

    const std::filesystem::path& Path() const { return path_; }

    // The path of a file inside the folder. The name may have subfolders ("pictures/a.png") but
    // must stay inside: an empty, absolute or backslashed name, or one with an empty, "." or ".."
    // part, gives nullopt and a log line.
    std::optional<std::filesystem::path> FilePath(std::string_view name) const;

    // Creates the subfolders a file path needs; false with a log line when that fails.
    bool CreateParents(const std::filesystem::path& file) const;

private:
    explicit DataFolder(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

}  // namespace platform
