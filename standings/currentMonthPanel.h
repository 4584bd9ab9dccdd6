#pragma once
// The referral ranking of the current month with its banner.
#include "standings/MonthPanel.h"

namespace qirova {

class currentMonthPanel : public MonthPanel {
public:
    const char* RecordType() const override { return "current"; }

protected:
    void OnBannerDownloaded() override;
};

}  // namespace qirova
