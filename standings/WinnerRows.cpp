/*
 * Keeps a list's row objects in step with its empty line and loader. Fill, Destroy and ShowLoader
 * all finish through RefreshEmptyLine, so the line appears only with no rows and the loader off.
 */
#include "standings/WinnerRows.h"

#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "standings/WinnerData.h"

namespace qirova {

using platform::Log;

void WinnerRows::Fill(eng::Node* parent, const Template& make, const std::vector<LeaderboardResult>& entries,
                      const char* logName) {
    // Old rows go even when the template is missing, so a failed refill leaves an empty list, not
    // a stale one.
    Destroy();
    if (!parent || !make) {
        Log::Error(std::string("Custom Error: ") + logName + " has no row template");
        return;
    }
    if (entries.size() > standings::kMaxRows)
        Log::Warning(std::string(logName) + ": " + std::to_string(entries.size()) + " rows; the first " +
                     std::to_string(standings::kMaxRows) + " are shown");
    const std::size_t count = std::min(entries.size(), standings::kMaxRows);
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        WinnerData* row = make(*parent);
        // A row that could not be made is left out; later rows keep their entry's index for the
        // background.
        if (!row) continue;
        row->SetData(entries[i], int(i));
        row->GetNode().SetActive(true);
        items.push_back(row);
    }
    RefreshEmptyLine();
}

void WinnerRows::Destroy() {
    for (WinnerData* row : items) row->GetNode().Destroy();
    items.clear();
    RefreshEmptyLine();
}

void WinnerRows::ShowLoader(bool shown) {
    loading = shown;
    if (loader) loader->SetActive(shown);
    RefreshEmptyLine();
}

void WinnerRows::RefreshEmptyLine() {
    if (emptyText) emptyText->SetActive(!loading && items.empty());
}

}  // namespace qirova
