/*
 * Lets the player type a room code and join a private room, or create one. Each opening first asks
 * the server for the rooms' namespace; until it arrives, ready is false and both the keypad and
 * the room buttons stay locked. Create and join then go through one request, with joinOut allowing
 * a single one at a time. A successful answer hands the board id to the room screen and closes
 * this one. The opening counter ties each answer to the opening that asked, so late ones are
 * ignored.
 */
#include "lobby/JoinRoom.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/CreateRoom.h"
#include "lobby/PrivateRoomRecords.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

namespace {

// Uses no member, so callbacks can hide the loader even after the screen is destroyed.
void ShowLoader(bool shown) {
    if (UIManager::instance) UIManager::instance->OpenLoader(shown, "");
}

// Accepts exactly one character: "7" passes, while "12" and "btn7" do not.
bool IsDigit(const std::string& name) {
    return name.size() == 1 && name[0] >= '0' && name[0] <= '9';
}

}  // namespace

JoinRoom::JoinRoom() : self(std::make_shared<JoinRoom*>(this)) {}

// Callbacks that already hold the cell read null from here on and drop out.
JoinRoom::~JoinRoom() {
    *self = nullptr;
}

// ---- opening and closing ----

void JoinRoom::OnEnable() {
    // Changes on opening and on closing alike. A request sent under 1 no longer matches after
    // closing (2) or reopening (3), so its answer cannot unlock the new opening.
    ++opening;
    ready = false;
    // Must be reset here: a request from an earlier opening no longer matches the counter and will
    // not clear the flag itself.
    joinOut = false;
    MyExtension::Close(Popup);
    inputstr.clear();
    ShowCode();
    AttachKeypad(true);
    RefreshControls();
    // Comes last because it records the current opening, and its answer sets the state that the
    // lines above reset.
    PlayerWithFriend();
}

void JoinRoom::OnDisable() {
    ++opening;
    ready = false;
    MyExtension::Close(Popup);
    inputstr.clear();
    ShowCode();
    AttachKeypad(false);
}

// Old listeners are removed in both cases; without that, each reopening would add another and one
// press would type the digit twice. This clears every listener on these buttons, not just the ones
// added here.
void JoinRoom::AttachKeypad(bool on) {
    for (eng::Button* button : numpadbuttons) {
        if (!button) continue;
        button->RemoveAllListeners();
        if (!on) continue;
        const std::string name = button->GetNode().Name();
        // The button's node name is its command, copied into the listener. The raw pointer to the
        // screen is dropped again when OnDisable detaches the keypad.
        button->AddListener([this, name] { NumPressOperation(name); });
    }
}

// The keypad needs only the namespace, while the room buttons also lock during a pending request.
// The code can therefore still be edited while an answer is awaited.
void JoinRoom::RefreshControls() {
    const bool works = ready && !joinOut;
    for (eng::Button* button : numpadbuttons)
        if (button) button->interactable = ready;
    for (eng::Button* button : roomButtons)
        if (button) button->interactable = works;
}

void JoinRoom::CloseButtonTap() {
    MyExtension::Close(this);
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
}

// ---- the namespace ----

void JoinRoom::PlayerWithFriend() {
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"PlayerWithFriend\" not sent: no request emitter");
        return;
    }
    ShowLoader(true);
    std::weak_ptr<JoinRoom*> weak = self;
    const std::uint64_t asked = opening;
    AnswerWait wait;
    wait.stop = [] { ShowLoader(false); };
    // True only while the opening that asked is still the current one and the screen is active.
    wait.playerWaits = [weak, asked] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->opening == asked && (*alive)->IsActiveAndEnabled();
    };
    requests->PlayerWithFriend(ui->AwaitAnswer(
        [weak, asked](const net::AckReply& reply) {
            auto alive = weak.lock();
            if (!alive || !*alive) return;
            if (!reply.Answered()) return;  // the wait has told the player
            if ((*alive)->opening != asked) {
                Log::Debug("PlayerWithFriend: the join screen that asked has closed; ignored");
                return;
            }
            (*alive)->ResponseOfPlayerWithFriend(reply);
        },
        std::move(wait)));
}

void JoinRoom::ResponseOfPlayerWithFriend(const std::string& packet) {
    Log::Debug("PlayerWithFriend Response: " + platform::MaskSecrets(packet));
    ShowLoader(false);
    auto response = PokerEventResponse<PlayWithFriendResult>::FromPacket(packet);
    if (!response) {
        Log::Warning("PlayerWithFriend: " + response.error() + "; the rooms stay closed");
        return;
    }
    if (!response->IsSuccess()) {
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(response->message);
        return;
    }
    // A success without a namespace must not unlock the rooms, as there would be nowhere to send
    // the room request.
    if (response->result.nameSpace.empty()) {
        Log::Warning("PlayerWithFriend: \"success\" without a \"nameSpace\"; the rooms stay closed");
        return;
    }
    Game::Lobby::SetSocketNamespace(response->result.nameSpace);
    // Set only after the namespace is switched, so that no room request can go out on the previous
    // one.
    ready = true;
    RefreshControls();
    // Replaces the connecting hint with the code hint now that ready has changed.
    ShowCode();
}

// ---- the keypad ----

void JoinRoom::NumPressOperation(const std::string& buttonName) {
    if (!ready) return;
    if (buttonName == "btnClear") {
        inputstr.clear();
    } else if (buttonName == "btnBack") {
        // pop_back on an empty string is undefined behaviour, hence the test.
        if (!inputstr.empty()) inputstr.pop_back();
    } else if (IsDigit(buttonName)) {
        // Digits beyond kMaxCodeLength are dropped without a message.
        if (inputstr.size() < kMaxCodeLength) inputstr += buttonName;
    } else {
        Log::Warning("JoinRoom: keypad button \"" + buttonName + "\" is neither a digit nor a command");
        return;
    }
    ShowCode();
}

// At most one hint shows: connecting while not ready, the code hint when ready with nothing typed,
// and none once a digit is in. Call it after each change of ready or inputstr.
void JoinRoom::ShowCode() {
    if (RoomCode) RoomCode->SetText(inputstr);
    if (codeHint) codeHint->SetActive(ready && inputstr.empty());
    if (connectingHint) connectingHint->SetActive(!ready);
}

// ---- creating and joining ----

void JoinRoom::confirmationPopupOn() {
    MyExtension::Open(Popup);
}

void JoinRoom::ClosePopup() {
    MyExtension::Close(Popup);
}

void JoinRoom::OpenCreateRoom() {
    MyExtension::Close(Popup);
    // Creating uses the same request as joining, told apart by the false type.
    JoinprivateRoom(false, "");
}

void JoinRoom::OpenJoinRoom() {
    // Tested before the empty code, so the player is not asked for a code while the keypad is
    // still locked.
    if (!ready) {
        Log::Debug("JoinRoom: the rooms' namespace is not known yet; not sent");
        return;
    }
    if (inputstr.empty()) {
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(kCodeIsEmpty);
        return;
    }
    JoinprivateRoom(true, inputstr);
}

void JoinRoom::JoinprivateRoom(bool type, const std::string& passcodeStr) {
    if (!ready) {
        Log::Debug("JoinRoom: the rooms' namespace is not known yet; not sent");
        return;
    }
    if (joinOut) {
        Log::Debug("JoinRoom: the last room request still waits for its answer; not sent again");
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"JoinRoom\" not sent: no request emitter");
        return;
    }
    // Set before the request goes out: an answer delivered immediately would otherwise clear the
    // flag first and leave the buttons locked afterwards.
    joinOut = true;
    RefreshControls();
    ShowLoader(true);
    std::weak_ptr<JoinRoom*> weak = self;
    const std::uint64_t asked = opening;
    AnswerWait wait;
    // The loader is hidden in any case, but the flag and buttons change only for the opening that
    // asked, so a newer request keeps its lock.
    wait.stop = [weak, asked] {
        ShowLoader(false);
        auto alive = weak.lock();
        if (!alive || !*alive || (*alive)->opening != asked) return;
        (*alive)->joinOut = false;
        (*alive)->RefreshControls();
    };
    wait.playerWaits = [weak, asked] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->opening == asked && (*alive)->IsActiveAndEnabled();
    };
    requests->JoinprivateRoom(
        type, passcodeStr,
        ui->AwaitAnswer(
            [weak, asked](const net::AckReply& reply) {
                auto alive = weak.lock();
                if (!alive || !*alive) return;
                JoinRoom& screen = **alive;
                if (screen.opening != asked) {
                    Log::Debug("JoinprivateRoomResponse  : the join screen that asked has closed; ignored");
                    return;
                }
                // Cleared before the test for an answer, so that a failed request also frees the
                // buttons for another try.
                screen.joinOut = false;
                screen.RefreshControls();
                if (!reply.Answered()) return;  // the wait has told the player
                screen.ResponseOfJoinprivateRoom(reply);
            },
            std::move(wait)));
}

// Every failure returns with the join screen still open, so the player can try again with the
// typed code.
void JoinRoom::ResponseOfJoinprivateRoom(const std::string& packet) {
    Log::Debug("JoinprivateRoomResponse  : " + platform::MaskSecrets(packet));
    ShowLoader(false);
    auto response = PokerEventResponse<JoinPrivateRoomResult>::FromPacket(packet);
    if (!response) {
        Log::Warning("JoinRoom (private): " + response.error() + "; the join screen stays open");
        return;
    }
    if (!response->IsSuccess()) {
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(response->message);
        return;
    }
    if (response->result.boardId.empty()) {
        Log::Warning("JoinRoom (private): \"success\" without a \"boardId\"; the join screen stays open");
        return;
    }
    CreateRoom* room = GetCreateRoomScreen();
    if (!room) {
        Log::Debug("JoinRoom (private): no room screen yet; the join screen stays open");
        return;
    }
    // The room screen receives its board before this one closes; the missing-screen case has
    // already returned above.
    room->EnableCreateRoomAndSetData(response->result.boardId);
    MyExtension::Close(this);
}

}  // namespace qirova
