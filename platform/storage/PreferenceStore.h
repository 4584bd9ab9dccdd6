#pragma once
// The key-value preference store: ints, floats and strings kept in one JSON file in the data folder.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace platform {

// The file is a compact JSON object: ints are JSON integers, floats JSON numbers with a fraction,
// strings JSON strings. Every change is written at once through a temporary file, fsync and rename,
// so the file always holds either the old or the new content. A corrupt file is moved aside and the
// store starts empty. Used from the user-interface thread only.
class PreferenceStore {
public:
    static constexpr const char* kFileName = "preferences.json";
    // Values are flat; a file nested deeper than this (its object counts) is taken as damaged.
    static constexpr std::size_t kMaxFileDepth = 16;

    // Keeps its values in memory only; for tests.
    PreferenceStore();
    // Reads <folder>/preferences.json (a missing file is an empty store).
    explicit PreferenceStore(const std::filesystem::path& folder);

    // A key holding another type, or an int outside the int range, gives the default; the first
    // such read of a key logs a warning naming it.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    // A key or string that is not valid UTF-8, or a float that is not finite, is refused with a
    // log line. A failed write logs and keeps the new value in memory; the next change retries.
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Empty for an in-memory store.
    const std::filesystem::path& FilePath() const { return file_; }
    // True when the file holds what the store holds (always true in memory).
    bool IsSaved() const { return saved_; }

private:
    void Load();
    void MoveAside(const std::string& reason);
    void Changed();
    bool Write();
    bool ValidKey(const std::string& key, const char* op) const;
    void WrongType(const std::string& key, const std::string& what) const;
    void Forget(const std::string& key) { warned_.erase(key); }

    std::filesystem::path folder_;
    std::filesystem::path file_;
    nlohmann::json values_ = nlohmann::json::object();
    bool saved_ = true;
    mutable std::set<std::string> warned_;  // keys whose wrong type was logged
};

}  // namespace platform
