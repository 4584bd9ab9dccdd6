#pragma once
// The shared service for picture downloads into images, picture files in the data folder, the
// pop-in scale animation, the balance format, version and platform strings and the share text.
// Downloads and animations are sequences of this object, so they go on while the caller is hidden.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace eng {
class Image;
class Node;
}  // namespace eng
namespace platform {
class HttpClient;
struct AppSettings;
}  // namespace platform

namespace qirova {

class UtilityManager : public eng::Component {
public:
    static inline UtilityManager* Instance = nullptr;
    UtilityManager();
    ~UtilityManager() override;

    // ---- picture downloads ----
    // Shows the downloaded picture in imgSource (the default profile picture on failure) and, unless
    // dontUpdateProfile, in every place of the user's own picture. Nothing is placed when imgSource is
    // destroyed before the answer.
    void DownloadImage(const std::string& url, eng::Image* imgSource, bool displayLoader,
                       bool dontUpdateProfile);
    eng::Sequence GetImage(std::string url, eng::Image* imgSource, bool displayLoader,
                           bool dontUpdateProfile);
    // The same without touching the user's picture elsewhere.
    void DownloadImageNormal(const std::string& url, eng::Image* imgSource, bool displayLoader);
    eng::Sequence DownloadImageIEnum(std::string url, eng::Image* imgSource, bool displayLoader);

    // ---- picture files ----
    // A relative path is a file inside the data folder; an absolute one must lie inside it.
    void saveImage(const std::string& path, const std::vector<uint8_t>& imageBytes);
    // Nothing (and no warning) when the folder or the file does not exist.
    std::optional<std::vector<uint8_t>> loadImage(const std::string& path);
    // loadImage, decoded; null when missing or not a PNG/JPEG picture.
    eng::SpriteRef GetExistFile(const std::string& savePath);
    // The data folder, for callers that build full paths ("" without one).
    std::string PersistentDataPath() const;

    // ---- animation ----
    eng::SequenceHandle ChangeScale(eng::Node* obj, eng::Vec3 fromScale, eng::Vec3 toScale, float time);

    // ---- text and values ----
    // Two decimals; when they are "00" the whole part (cut toward zero) without decimals.
    static std::string DecimalFormat(double myNumber);
    // The shortest plain decimal text that reads back to the same number (50, 12.5); "0" for
    // anything that is not a finite number.
    static std::string ShortestNumber(double value);
    std::string GetApplicationVersion() const;
    static std::string GetOSName() { return "android"; }
    std::string GetAppStoreLink() const;
    std::string GetNormalWinningShareText(double winningAmount) const;
    // The last element of a packet's JSON array as text: a string as itself, anything else as JSON.
    // Bad input gives "" and a log line.
    static std::string GetPacketString(const std::string& packet);

    // The client the downloads use: the app's shared one when given, else one of our own.
    platform::HttpClient& Http();

protected:
    void Update() override;

private:
    eng::Sequence Fetch(std::string url, eng::Image* imgSource, bool displayLoader, bool updateProfile,
                        std::string logName);
    eng::Sequence Scale(eng::Node* obj, eng::Vec3 fromScale, eng::Vec3 toScale, float time);
    std::optional<std::filesystem::path> Resolve(const std::string& path, std::string& error) const;
    const platform::AppSettings* Settings() const;

    std::unique_ptr<platform::HttpClient> ownHttp;
};

}  // namespace qirova
