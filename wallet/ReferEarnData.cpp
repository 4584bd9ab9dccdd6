/*
 * Fills one referral row: the record is copied into ReferData, and whichever labels are set get
 * its values, with date and name cut to their length limits.
 */
#include "wallet/ReferEarnData.h"

#include "engine/Text.h"
#include "shell/TextLimits.h"
#include "shell/UtilityManager.h"

namespace qirova {

void ReferEarnData::SetData(const referResultItemData& data) {
    for (eng::Text* text : {date, PlayerName, totalGames, totalCommission})
        if (text) text->SetText("");
    // The copy keeps the full texts; only the labels are shortened.
    ReferData = data;
    if (date) date->SetText(eng::CutText(data.createdAt, kDateChars));
    if (PlayerName) PlayerName->SetText(eng::CutText(data.username, limits::kName));
    if (totalGames) totalGames->SetText(std::to_string(data.totalPlayed));
    if (totalCommission) totalCommission->SetText(UtilityManager::ShortestNumber(data.totalEarn));
}

}  // namespace qirova
