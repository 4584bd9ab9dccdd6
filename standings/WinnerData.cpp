/*
 * Fills one leaderboard row's texts and picks its background by list index; every layout pointer
 * may be null, and such a part is skipped.
 */
#include "standings/WinnerData.h"

#include "engine/Image.h"
#include "engine/Text.h"
#include "shell/TextLimits.h"
#include "shell/UtilityManager.h"

namespace qirova {

namespace {
void Put(eng::Text* text, std::string value) {
    if (text) text->SetText(std::move(value));
}
}  // namespace

// Backgrounds repeat: with three in `ranks`, index 4 takes ranks[1]. A negative index leaves the
// present background alone.
void WinnerData::SetData(const LeaderboardResult& resData, int i) {
    Data = resData;
    Reset();
    // no backgrounds: the row keeps the one it was built with
    if (Bg && !ranks.empty() && i >= 0) Bg->SetSprite(ranks[std::size_t(i) % ranks.size()]);
    Put(PlayerRank, std::to_string(resData.rank));
    Put(PlayerName, eng::CutText(resData.name, limits::kName));
    Put(PlayerMobile, eng::CutText(resData.mobile, kMobileChars));
    Put(PlayerChips, UtilityManager::ShortestNumber(resData.amount));
}

void WinnerData::Reset() {
    for (eng::Text* text : {PlayerRank, PlayerName, PlayerMobile, PlayerChips}) Put(text, "");
}

}  // namespace qirova
