/*
 * Remembers the last banner address, so that enabling the panel again can bring the banner back
 * without a new answer.
 */
#include "standings/lastMonthPanel.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/TextLimits.h"

namespace qirova {

void lastMonthPanel::OnEnable() {
    MonthPanel::OnEnable();
    DownloadBannerImageIfFailed();
}

void lastMonthPanel::DownloadBannerImageIfFailed() {
    if (!bannerUrl.empty()) ShowBanner(bannerUrl);
}

void lastMonthPanel::OnWinnerOfMonth(const std::string& name) {
    // The length limit covers the name alone; the prefix is added after the cut.
    if (winnerOfMonth) winnerOfMonth->SetText(kWinnerPrefix + eng::CutText(name, limits::kName));
}

void lastMonthPanel::OnBannerAddress(const std::string& address) {
    bannerUrl = address;
    if (txtBanner) txtBanner->SetActive(false);
}

void lastMonthPanel::OnBannerDownloaded() {
    bannerDownloaded = true;
}

}  // namespace qirova
