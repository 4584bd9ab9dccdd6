#pragma once
// What the two referral month panels share: the month's ranking rows, skipped when the server
// answers the same again, and the banner picture cached in the data folder under a name made
// from its address.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"
#include "shell/UnchangedAnswer.h"
#include "standings/LeaderboardRecords.h"
#include "standings/WinnerRows.h"

namespace eng {
class Image;
class Node;
}  // namespace eng
namespace net {
struct AckReply;
}
namespace platform {
class HttpClient;
struct HttpResponse;
}  // namespace platform

namespace qirova {

class WinnerData;

class MonthPanel : public MonoTemplate {
public:
    // A banner bigger than this is not taken.
    static constexpr std::size_t kMaxBannerBytes = 5u * 1024u * 1024u;

    MonthPanel();
    ~MonthPanel() override;

    // ---- layout ----
    eng::Node* dataParent = nullptr;
    std::function<WinnerData*(eng::Node& parent)> wDataObj;
    eng::Image* BannerImg = nullptr;
    eng::Node* LoaderImg = nullptr;  // the spinner over the banner
    eng::Node* txtBanner = nullptr;  // shown instead of a banner
    WinnerRows rows;                 // its empty line and loader

    // ---- state ----
    UnchangedAnswer previousEventResponse;

    // The cache file name of a banner address: the last path part up to its first ".", when that
    // is a plain name of letters, digits, "_" and "-"; otherwise a hash of the whole address.
    static std::string GetImageName(const std::string& val);
    // Downloads the banner at `url` and caches it under the name `id`.
    void GetIconFromServer(const std::string& url, const std::string& id);
    bool DownloadPending() const { return downloading; }
    // The month's answer; an answer identical to the last success leaves the panel untouched.
    void ResponseOfLeaderBoard(const std::string& packet);
    // Shows a downloaded banner picture.
    void ShowBannerPicture(eng::SpriteRef picture);
    // The data folder's file for a cache name.
    static std::string CacheFile(const std::string& name);

    // "current" or "last".
    virtual const char* RecordType() const = 0;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Banner steps 2 and 3: the cached picture, or a download when there is none yet.
    void ShowBanner(const std::string& address);
    virtual void OnWinnerOfMonth(const std::string& name) { (void)name; }
    virtual void OnBannerAddress(const std::string& address) { (void)address; }
    // A downloaded banner is shown.
    virtual void OnBannerDownloaded() = 0;
    void ShowBannerText();

private:
    void CallEvent();
    void OnAnswer(const std::string& playerId, const net::AckReply& reply);
    void OnDownloaded(const std::string& id, const platform::HttpResponse& response);

    bool downloading = false;
    std::string downloadingId;
    std::shared_ptr<platform::HttpClient> http;
    std::string shownFor;  // the player whose answer the rows are
    std::uint64_t requestsSent = 0;
    std::shared_ptr<MonthPanel*> self;
};

}  // namespace qirova
