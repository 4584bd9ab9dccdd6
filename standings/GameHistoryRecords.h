#pragma once
// One past game of the game history, read by field name.
#include <string>

namespace qirova {

struct gameHistoryData {
    std::string date;
    double amount = 0;
    std::string win;
    double coins = 0;
    std::string name;  // not shown

    template <class V>
    void Fields(V& v) {
        v("date", date);
        v("amount", amount);
        v("win", win);
        v("coins", coins);
        v("name", name);
    }
};

}  // namespace qirova
