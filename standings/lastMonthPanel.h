#pragma once
// The referral ranking of the previous month with its banner and the month's winner; shown again,
// it puts back the banner of the last answer from the cache or fetches it anew.
#include <string>

#include "standings/MonthPanel.h"

namespace eng {
class Text;
}

namespace qirova {

class lastMonthPanel : public MonthPanel {
public:
    static constexpr const char* kWinnerPrefix = "Winner Of Month ";

    // ---- layout ----
    std::function<WinnerData*(eng::Node& parent)>& rDataObj = wDataObj;
    eng::Text* winnerOfMonth = nullptr;

    // ---- state ----
    std::string bannerUrl;
    bool bannerDownloaded = false;

    const char* RecordType() const override { return "last"; }
    void DownloadBannerImageIfFailed();

protected:
    void OnEnable() override;
    void OnWinnerOfMonth(const std::string& name) override;
    void OnBannerAddress(const std::string& address) override;
    void OnBannerDownloaded() override;
};

}  // namespace qirova
