#pragma once
// The records of the "LeaderBoard" answer: the ranking rows, the previous month's winner and the
// banner picture's path.
#include <string>
#include <vector>

namespace qirova {

struct LeaderboardResult {
    std::string _id;
    int rank = 0;
    std::string name;
    std::string mobile;
    double amount = 0;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("rank", rank);
        v("name", name);
        v("mobile", mobile);
        v("amount", amount);
    }
};

struct LeaderboardResultData {
    std::string winnerOfMonth;
    std::vector<LeaderboardResult> list;
    std::string banner;

    template <class V>
    void Fields(V& v) {
        v("winnerOfMonth", winnerOfMonth);
        v("list", list);
        v("banner", banner);
    }
};

namespace standings {
// Rows a list shows at most; a longer answer is cut with a log line.
inline constexpr std::size_t kMaxRows = 1000;
}  // namespace standings

}  // namespace qirova
