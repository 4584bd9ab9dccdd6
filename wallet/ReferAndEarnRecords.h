#pragma once
// One user who joined with the player's referral code, as the "GetGameDetails" answer with
// earningflag "refer" lists them.
#include <string>

namespace qirova {

struct referResultItemData {
    std::string _id;
    int totalPlayed = 0;
    double totalEarn = 0;
    std::string createdAt;
    std::string username;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("totalPlayed", totalPlayed);
        v("totalEarn", totalEarn);
        v("createdAt", createdAt);
        v("username", username);
    }
};

}  // namespace qirova
