#pragma once
// The static room context: which room and board the client is in. Only boardId feeds requests.
#include <string>

namespace qirova {

struct Ludo {
    static inline std::string roomId;
    static inline std::string boardId;
    static inline std::string TournamentId;
    static inline std::string GameId;
    static inline std::string TableType;
    static inline std::string TableNumber;
    static inline std::string GameNumber;
    static inline std::string FCMTokenId;

    // Back to the empty start state (tests, logout).
    static void Clear() {
        roomId.clear();
        boardId.clear();
        TournamentId.clear();
        GameId.clear();
        TableType.clear();
        TableNumber.clear();
        GameNumber.clear();
        FCMTokenId.clear();
    }
};

}  // namespace qirova
