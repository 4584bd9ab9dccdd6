#pragma once
// The way into a private room: create a new room, or type a friend's room code on the keypad and
// join it. Opening asks the server for the rooms' namespace; until it has answered, nothing here
// can be sent.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Node;
class Text;
}  // namespace eng

namespace qirova {

class JoinRoom : public MonoTemplate {
public:
    static constexpr const char* kCodeIsEmpty = "Code is Empty!";
    // Room codes have at most this many digits.
    static constexpr std::size_t kMaxCodeLength = 8;

    JoinRoom();
    ~JoinRoom() override;
    std::weak_ptr<JoinRoom*> Handle() const { return self; }

    // ---- layout ----
    eng::Text* RoomCode = nullptr;  // the code typed so far
    eng::Node* Popup = nullptr;     // asks before a new room is made
    // Keypad buttons, known by their node names: "btnClear", "btnBack" and the digits "0".."9".
    std::vector<eng::Button*> numpadbuttons;
    // The create and join controls (the popup's too): they work once the namespace is known.
    std::vector<eng::Button*> roomButtons;
    eng::Node* codeHint = nullptr;        // shown while no digit is typed; optional
    eng::Node* connectingHint = nullptr;  // shown until the rooms can be reached; optional

    // ---- state ----
    std::string inputstr;

    // Asks the server for a new room.
    void OpenCreateRoom();
    // Joins the room of the typed code; "Code is Empty!" without one.
    void OpenJoinRoom();
    // The action of every keypad button, by the button's name.
    void NumPressOperation(const std::string& buttonName);
    void confirmationPopupOn();
    void ClosePopup();
    // Closes the screen and opens the home screen.
    void CloseButtonTap();

    // "PlayerWithFriend" has succeeded for this opening: the room requests can go out.
    bool IsReady() const { return ready; }
    bool IsJoinWaiting() const { return joinOut; }

    // ---- answers ----
    void ResponseOfPlayerWithFriend(const std::string& packet);
    // The answer to creating or joining a room.
    void ResponseOfJoinprivateRoom(const std::string& packet);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayerWithFriend();
    void JoinprivateRoom(bool type, const std::string& passcodeStr);
    void ShowCode();
    void RefreshControls();
    void AttachKeypad(bool on);

    bool ready = false;
    bool joinOut = false;
    std::uint64_t opening = 0;  // answers of an earlier opening are dropped
    std::shared_ptr<JoinRoom*> self;
};

}  // namespace qirova
