#pragma once
// The rows of one leaderboard list: made from the list's row template in answer order, destroyed
// on refill, with the list's one empty line and its loader.
#include <functional>
#include <vector>

#include "standings/LeaderboardRecords.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace qirova {

class WinnerData;

class WinnerRows {
public:
    using Template = std::function<WinnerData*(eng::Node& parent)>;

    eng::Node* emptyText = nullptr;  // optional
    eng::Node* loader = nullptr;     // optional

    // One row per entry, at most standings::kMaxRows, under `parent`.
    void Fill(eng::Node* parent, const Template& make, const std::vector<LeaderboardResult>& entries,
              const char* logName);
    void Destroy();
    void ShowLoader(bool shown);
    bool Loading() const { return loading; }
    const std::vector<WinnerData*>& Items() const { return items; }

private:
    void RefreshEmptyLine();

    std::vector<WinnerData*> items;
    bool loading = false;
};

}  // namespace qirova
