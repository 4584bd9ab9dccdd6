/*
 * Fills one history row: it keeps a copy of the whole record, cuts date and result to their column
 * lengths and formats amount and coins with ShortestNumber. Labels that are not set are skipped.
 */
#include "standings/GameHistoryData.h"

#include "engine/Text.h"
#include "shell/UtilityManager.h"

namespace qirova {

namespace {
// what the date and result columns have room for
constexpr std::size_t kDateLength = 24;
constexpr std::size_t kResultLength = 16;
}  // namespace

void GameHistoryData::SetData(const gameHistoryData& ResultData) {
    Reset();
    Data = ResultData;
    if (date) date->SetText(eng::CutText(ResultData.date, kDateLength));
    if (Game) Game->SetText(UtilityManager::ShortestNumber(ResultData.amount));
    if (win) win->SetText(eng::CutText(ResultData.win, kResultLength));
    if (coins) coins->SetText(UtilityManager::ShortestNumber(ResultData.coins));
}

void GameHistoryData::Reset() {
    for (eng::Text* t : {date, Game, win, coins})
        if (t) t->SetText("");
}

}  // namespace qirova
