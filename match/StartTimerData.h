#pragma once
// The countdown record of "startTimer" and "tourStartTimer": the table, the seconds to the start
// and who joined. The timer screens read only the seconds.
#include <string>

#include <nlohmann/json.hpp>

#include "protocol/RecordReader.h"

// The search keeps its own copy of this record; this one lives in its own namespace so that the
// two never meet in one program under one name.
namespace qirova::timers {

struct StartTimerData {
    std::string tableId;
    int timer = 0;           // seconds to the start
    nlohmann::json joiners;  // the joined players, carried as they came

    template <class V>
    void Fields(V& v) {
        v("tableId", tableId);
        v("timer", timer);
        v("joiners", joiners);
    }
};

// A countdown announced by the server, kept to what a countdown can mean: not below 0 and not
// beyond a day.
inline constexpr int kMaxCountdownSeconds = 24 * 60 * 60;
inline int BoundedSeconds(int seconds) {
    return seconds < 0 ? 0 : seconds > kMaxCountdownSeconds ? kMaxCountdownSeconds : seconds;
}

}  // namespace qirova::timers
