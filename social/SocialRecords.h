#pragma once
// Records of the quick-message list and the player details popup of the online match,
// read from JSON by field name.
#include <cstdint>
#include <string>
#include <vector>

namespace qirova {

// A row of "messageList".
struct MessageListItem {
    std::string message;

    template <class V>
    void Fields(V& v) {
        v("message", message);
    }
};

// "result" of "messageList": the server's predefined messages.
struct MessageListResult {
    std::vector<MessageListItem> messageList;

    template <class V>
    void Fields(V& v) {
        v("messageList", messageList);
    }
};

// "result" of "PlayerProfileInfo": another player's statistics.
struct PlayerProfileInfo {
    std::string _id;
    std::string refferal_code;
    std::int32_t totalWon = 0;
    std::int32_t twoPlayerWin = 0;
    std::int32_t threePlayerWin = 0;
    std::int32_t fourPlayerWin = 0;
    std::string winRate;
    std::string tournamentWin;
    double totalEarn = 0;
    std::string referEarn;
    std::string username;
    std::int32_t privateWin = 0;

    template <class V>
    void Fields(V& v) {
        v("_id", _id);
        v("refferal_code", refferal_code);
        v("totalWon", totalWon);
        v("twoPlayerWin", twoPlayerWin);
        v("threePlayerWin", threePlayerWin);
        v("fourPlayerWin", fourPlayerWin);
        v("winRate", winRate);
        v("tournamentWin", tournamentWin);
        v("totalEarn", totalEarn);
        v("referEarn", referEarn);
        v("username", username);
        v("privateWin", privateWin);
    }
};

}  // namespace qirova
