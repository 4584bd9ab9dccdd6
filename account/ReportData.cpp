#include "account/ReportData.h"

#include "engine/Text.h"
#include "shell/UtilityManager.h"

namespace qirova {

namespace {
// a date is a short line; anything longer is cut where the column ends
constexpr std::size_t kDateLength = 24;
}  // namespace

void ReportData::SetData(const report::Result& data) {
    Data = data;
    if (date) date->SetText(eng::CutText(data.date, kDateLength));
    if (purchase) purchase->SetText(UtilityManager::ShortestNumber(data.purchase));
    if (win) win->SetText(UtilityManager::ShortestNumber(data.win));
    if (bet) bet->SetText(UtilityManager::ShortestNumber(data.bet));
    if (refer) refer->SetText(UtilityManager::ShortestNumber(data.reffer));
    if (other) other->SetText(UtilityManager::ShortestNumber(data.bonus));
}

}  // namespace qirova
