/*
 * Hides the banner text once a downloaded picture is shown.
 */
#include "standings/currentMonthPanel.h"

#include "engine/Node.h"

namespace qirova {

void currentMonthPanel::OnBannerDownloaded() {
    if (txtBanner) txtBanner->SetActive(false);
}

}  // namespace qirova
