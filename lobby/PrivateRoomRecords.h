#pragma once
// Records of the private rooms: the namespace the server names for them, the answer to creating
// or joining a room, and the room's details as the server announces them.
#include <string>
#include <vector>

namespace qirova {

// "result" of "PlayerWithFriend".
struct PlayWithFriendResult {
    std::string nameSpace;

    template <class V>
    void Fields(V& v) {
        v("nameSpace", nameSpace);
    }
};

// "result" of the private "JoinRoom". Only the board id is used. "tableId" is left unread: servers
// send it as a number or as text, and reading it would only log the difference.
struct JoinPrivateRoomResult {
    std::string uniqueId;
    std::string boardId;
    std::string nameSpace;
    int turnTime = 0;

    template <class V>
    void Fields(V& v) {
        v("uniqueId", uniqueId);
        v("boardId", boardId);
        v("nameSpace", nameSpace);
        v("turnTime", turnTime);
    }
};

// An entry of "joiners": a player in the room.
struct JoinersItem {
    std::string id;  // player id
    std::string playerName;
    int avatar = 0;          // index into the avatar list
    std::string profilePic;  // a path on the asset origin; empty or "default.png" for none

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("playerName", playerName);
        v("avatar", avatar);
        v("profilePic", profilePic);
    }
};

// The broadcast "PrivateRoomDetails" (no envelope): who is in the room, the creator first.
struct OnPrivateRoomDetailsData {
    std::vector<JoinersItem> joiners;
    std::string createrId;
    std::string passcode;  // the room code
    std::string boardId;

    template <class V>
    void Fields(V& v) {
        v("joiners", joiners);
        v("createrId", createrId);
        v("passcode", passcode);
        v("boardId", boardId);
    }
};

}  // namespace qirova
