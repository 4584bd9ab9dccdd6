#pragma once
// The private room: the room code to share, the creator and the players who have joined. The
// creator starts the game once a second player is in, or closes the room; a guest may leave. The
// server redraws the room with "PrivateRoomDetails", closes it with "LeavePrivateRoom" and starts
// the match with "gameStart", all on the rooms' namespace.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "lobby/PrivateRoomRecords.h"
#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Image;
class Node;
class Text;
}  // namespace eng

namespace qirova {

class privateJoiners;

class CreateRoom : public MonoTemplate {
public:
    static constexpr const char* kExitQuestion = "Are you sure you want Exit?";
    static constexpr const char* kShareText =
        "Hey, I play Ludo with friends @ Qirova app. Come and join my Private Room! My Room code : ";
    // Room codes are made of at most this many digits.
    static constexpr std::size_t kMaxCodeLength = 8;

    CreateRoom();
    ~CreateRoom() override;
    std::weak_ptr<CreateRoom*> Handle() const { return self; }

    // ---- layout ----
    eng::Image* CreatorProfileImage = nullptr;
    eng::Text* RoomCode = nullptr;
    eng::Text* CreatorName = nullptr;
    std::vector<privateJoiners*> PrivatePlayers;  // the other players' seats, in layout order
    eng::Button* StartGameButton = nullptr;
    eng::Button* CancelButton = nullptr;
    eng::Button* BackButton = nullptr;
    eng::Button* ShareButton = nullptr;  // optional
    eng::Node* guestLine = nullptr;      // "waiting for the host" shown to guests; optional

    // ---- state ----
    std::string privateRoomBoardId;

    // Stores the board id and opens the room screen.
    void EnableCreateRoomAndSetData(const std::string& boardId);
    // The creator's start button.
    void StartGame();
    // Asks before the room is left.
    void Cancel();
    // Leaves the room; home only when the server agrees.
    void LeavePrivateRoomDone();
    // Leaves a room that is gone or refused: home whatever the server answers.
    void MoveToHome();
    // After a reconnection: the room is asked for again.
    void ReconnectPrivateCall();
    void ShareButtonTap();

    // The code shown, as the server sent it; empty before the first details.
    const std::string& ShownCode() const { return shownCode; }
    int JoinerCount() const { return joinerCount; }

    // ---- broadcasts ----
    void OnPrivateRoomDetails(const std::string& packet);
    void ResponseOfLeavePrivateRoom(const std::string& packet);
    void ResponseOfgameStart(const std::string& packet);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen(bool on);
    void SubscribePrivateRoom();
    void ApplyDetails(const OnPrivateRoomDetailsData& details);
    void ShowButtons(bool creator);
    void RefreshStartButton();
    void GoHome();
    // A message with "Ok" that takes the player home through MoveToHome.
    void MessageThenHome(const std::string& message);

    // The opening a request was made in, for answers that may come after the screen closed or
    // opened again.
    struct Opening {
        std::weak_ptr<CreateRoom*> room;
        std::uint64_t asked = 0;
        // The screen while it is still in that opening; null otherwise.
        CreateRoom* Room() const;
        bool PlayerWaits() const;
    };
    Opening ThisOpening() const { return {self, opening}; }

    std::string shownCode;
    int joinerCount = 0;
    bool startOut = false;
    bool leaveOut = false;
    bool movingHome = false;
    std::uint64_t opening = 0;  // answers of an earlier opening are dropped
    net::Socket* listened = nullptr;
    const void* listenedConnection = nullptr;  // a replaced connection took the handlers with it
    std::vector<std::pair<std::string, net::HandlerId>> handlers;
    std::shared_ptr<CreateRoom*> self;
};

}  // namespace qirova
