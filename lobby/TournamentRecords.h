#pragma once
// Records of the tournament list, read from JSON by field name.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace qirova {

// One element of the "result" array of "getTournamentsData".
struct TournamentListItemData {
    std::string _id;   // tournament id
    std::string name;  // also the prize-split kind: "1v1" has one winner
    // money may come with fractions
    double entry_fee = 0;
    double price_pool = 0;
    double firstRank = 0;
    double secondRank = 0;
    std::int32_t playerOnline = 0;
    double startTime = 0;  // seconds until the start
    bool joinTable = false;
    std::string createdAt;
    std::int32_t time = 0;  // not read

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("name", name);
        v("entry_fee", entry_fee);
        v("price_pool", price_pool);
        v("firstRank", firstRank);
        v("secondRank", secondRank);
        v("playerOnline", playerOnline);
        v("startTime", startTime);
        v("joinTable", joinTable);
        v("createdAt", createdAt);
        v("time", time);
    }

    // `createdAt` as a point in time (ISO 8601, "2026-12-24T10:00:00.000Z" or a plain date);
    // empty when it does not read as one.
    std::optional<std::chrono::sys_seconds> GetTimeOfCreating() const {
        using namespace std::chrono;
        // fixed positions: yyyy-mm-dd[Thh:mm:ss...]
        auto number = [this](std::size_t at, std::size_t n) -> int {
            if (at + n > createdAt.size()) return -1;
            int value = 0;
            for (std::size_t i = at; i < at + n; ++i) {
                if (createdAt[i] < '0' || createdAt[i] > '9') return -1;
                value = value * 10 + (createdAt[i] - '0');
            }
            return value;
        };
        const int y = number(0, 4), mo = number(5, 2), d = number(8, 2);
        if (y < 0 || mo < 0 || d < 0 || createdAt[4] != '-' || createdAt[7] != '-') return std::nullopt;
        const year_month_day date{year{y}, month{unsigned(mo)}, day{unsigned(d)}};
        if (!date.ok()) return std::nullopt;
        sys_seconds at = sys_days{date};
        if (createdAt.size() > 10) {
            const int h = number(11, 2), mi = number(14, 2), s = number(17, 2);
            if ((createdAt[10] != 'T' && createdAt[10] != ' ') || h < 0 || h > 23 || mi < 0 || mi > 59 ||
                s < 0 || s > 60)
                return std::nullopt;
            at += hours{h} + minutes{mi} + seconds{s};
        }
        return at;
    }
};

}  // namespace qirova
