/*
 * Runs the private room screen from its opening until the match starts or the player goes home.
 * Enabling it resets the state, attaches the broadcast handlers and then subscribes to the board;
 * the details broadcast fills in the code, the seats and the buttons. Requests carry an Opening
 * token, so an answer from a closed or earlier opening leaves the screen alone. Flags mark a
 * start, a leave or a move home that is still out and hold back a second one. The room ends
 * through GoHome or through the gameStart broadcast, which passes its payload to the match screen.
 */
#include "lobby/CreateRoom.h"

#include <algorithm>
#include <optional>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/privateJoiners.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/AppSettings.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/GameStartDataResp.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Does nothing while there is no UIManager, so callers need no check of their own.
void ShowLoader(bool shown) {
    if (UIManager::instance) UIManager::instance->OpenLoader(shown, "");
}

void Show(eng::Button* button, bool shown) {
    if (button) button->GetNode().SetActive(shown);
}

// Room codes are digits only; anything else is not shown (the code is typed on a digit keypad).
bool IsRoomCode(const std::string& code) {
    // The empty test is needed because all_of is true for an empty range. With the limit of 8,
    // "12345678" passes, while "123456789" and "12a4" fail.
    return !code.empty() && code.size() <= CreateRoom::kMaxCodeLength &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The "message" of the payload in the packet's second element (an object, or its JSON text).
std::string SecondElementMessage(const std::string& packet, const char* event) {
    // The expected form is ["event", payload], so an array with fewer than two elements holds
    // nothing to read.
    auto j = platform::ReadJson(packet);
    if (!j || !j->is_array() || j->size() < 2) {
        Log::Warning(std::string(event) + ": the packet has no payload after the event name");
        return "";
    }
    // A copy, because a payload that came as JSON text is replaced by its parsed form below.
    nlohmann::json payload = (*j)[1];
    if (payload.is_string()) {
        auto inner = ExtantionMethods::ParseJson(payload.get<std::string>());
        // Text that does not parse becomes a null value, which fails the object test below and
        // ends in the warning and an empty message.
        payload = inner ? *inner : nlohmann::json();
    }
    if (payload.is_object() && payload.contains("message") && payload["message"].is_string())
        return payload["message"].get<std::string>();
    Log::Warning(std::string(event) + ": the payload has no \"message\" text");
    return "";
}

// Status and message of an answer that carries nothing else; null for a packet that cannot be read.
std::optional<PokerEventResponse<nlohmann::json>> ReadAnswer(const std::string& packet, const char* event) {
    // Callers see null for an unreadable answer and treat it neither as success nor as refusal.
    auto response = PokerEventResponse<nlohmann::json>::FromPacket(packet);
    if (!response) {
        Log::Warning(std::string(event) + ": " + response.error());
        return std::nullopt;
    }
    return *response;
}

}  // namespace

// The shared block holds a plain pointer back to this object. Callbacks keep weak references to
// the block, so they neither keep the room alive nor touch it after its destruction.
CreateRoom::CreateRoom() : self(std::make_shared<CreateRoom*>(this)) {}

// A callback that has already locked the block still holds it at this point; the null pointer
// tells it that the room is gone.
CreateRoom::~CreateRoom() {
    *self = nullptr;
}

// ---- opening and closing ----

CreateRoom* CreateRoom::Opening::Room() const {
    // The block must exist, its pointer must be set and the opening number must match. The number
    // goes up on enable and on disable: a request made in opening 1 finds 2 after closing and 3
    // after reopening, so it stays stale.
    auto alive = room.lock();
    return alive && *alive && (*alive)->opening == asked ? *alive : nullptr;
}

// Stricter than Room(): the screen must also be active, not just in the same opening.
bool CreateRoom::Opening::PlayerWaits() const {
    CreateRoom* alive = Room();
    return alive && alive->IsActiveAndEnabled();
}

void CreateRoom::EnableCreateRoomAndSetData(const std::string& boardId) {
    // Stored before the screen opens, because OnEnable ends in SubscribePrivateRoom, which sends
    // this id.
    privateRoomBoardId = boardId;
    // opened again for another room: the last one's handlers and answers go first
    if (IsActiveAndEnabled()) MyExtension::Close(this);
    MyExtension::Open(this);
}

void CreateRoom::OnEnable() {
    // Raised before the subscription below, so that its token carries the new number.
    ++opening;
    // Cleared here because answers of an earlier opening no longer match and so cannot clear these
    // flags themselves.
    startOut = leaveOut = movingHome = false;
    joinerCount = 0;
    shownCode.clear();
    if (CreatorProfileImage) CreatorProfileImage->GetNode().SetActive(false);
    if (RoomCode) RoomCode->SetText("");
    if (CreatorName) CreatorName->SetText("");
    // Which buttons belong here depends on who created the room, and that is known only once the
    // details arrive. Until then all three stay hidden.
    Show(BackButton, false);
    Show(CancelButton, false);
    Show(StartGameButton, false);
    if (guestLine) guestLine->SetActive(false);
    if (StartGameButton) StartGameButton->interactable = false;
    for (privateJoiners* slot : PrivatePlayers)
        if (slot) slot->ResetData();
    // The handlers go on before the subscription is sent, so that details broadcast in reply to it
    // find a listener.
    Listen(true);
    SubscribePrivateRoom();
}

void CreateRoom::OnDisable() {
    // Raised here as well, so that answers are dropped as soon as the screen closes and not only
    // after it opens again.
    ++opening;
    Listen(false);
    if (CreatorProfileImage) CreatorProfileImage->GetNode().SetActive(false);
}

void CreateRoom::Listen(bool on) {
    if (!on) {
        // Off is called only if the connection is still the one the handlers were attached to.
        // After a replacement the stored socket pointer may no longer be valid, so the records are
        // just dropped.
        if (listened && listenedConnection && listenedConnection == Game::Lobby::socketManager.get())
            for (const auto& [event, id] : handlers) listened->Off(event, id);
        handlers.clear();
        listened = nullptr;
        listenedConnection = nullptr;
        return;
    }
    // Removes earlier handlers first, so that switching on twice does not deliver a broadcast
    // twice.
    Listen(false);
    net::Socket* socket = Game::Lobby::GameSocket();
    if (!socket) {
        Log::Warning("CreateRoom: no game socket; the room hears no broadcasts");
        return;
    }
    std::weak_ptr<CreateRoom*> weak = self;
    // Wraps a member function so that a packet reaches it only while the room exists and is
    // active. The wrapper holds the weak handle, not this.
    auto guarded = [weak](void (CreateRoom::*handler)(const std::string&)) {
        return [weak, handler](const std::string& packet) {
            auto alive = weak.lock();
            if (alive && *alive && (*alive)->IsActiveAndEnabled()) ((*alive)->*handler)(packet);
        };
    };
    // The event name is stored with the id because Off needs both.
    handlers.emplace_back("PrivateRoomDetails",
                          socket->On("PrivateRoomDetails", guarded(&CreateRoom::OnPrivateRoomDetails)));
    handlers.emplace_back("LeavePrivateRoom",
                          socket->On("LeavePrivateRoom", guarded(&CreateRoom::ResponseOfLeavePrivateRoom)));
    handlers.emplace_back("gameStart", socket->On("gameStart", guarded(&CreateRoom::ResponseOfgameStart)));
    listened = socket;
    // Kept as an untyped address: it is only compared with the current connection, not
    // dereferenced.
    listenedConnection = Game::Lobby::socketManager.get();
}

void CreateRoom::SubscribePrivateRoom() {
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"SubscribePrivateRoom\" not sent: no request emitter");
        // With no request out, no wait will run its stop action, so the way out has to be shown
        // here.
        Show(BackButton, true);
        return;
    }
    ShowLoader(true);
    // Taken before sending and captured by value, which ties the answer to this opening.
    const Opening asked = ThisOpening();
    AnswerWait wait;
    // no answer: the player gets a way out of a room that may not exist
    wait.stop = [asked] {
        // The loader belongs to the UIManager and not to this room, so it is hidden before the
        // check that the room is still there.
        ShowLoader(false);
        CreateRoom* alive = asked.Room();
        if (!alive) return;
        CreateRoom& room = *alive;
        // The details broadcast may have arrived even though the answer did not. Its buttons then
        // stand, and a creator who has Cancel does not get Back beside it.
        const bool shown = (room.BackButton && room.BackButton->GetNode().ActiveSelf()) ||
                           (room.CancelButton && room.CancelButton->GetNode().ActiveSelf());
        if (!shown) Show(room.BackButton, true);
    };
    wait.playerWaits = [asked] { return asked.PlayerWaits(); };
    requests->SubscribePrivateRoom(privateRoomBoardId, ui->AwaitAnswer(
                                                           [asked](const net::AckReply& reply) {
                                                               CreateRoom* alive = asked.Room();
                                                               if (!alive) return;
                                                               if (!reply.Answered())
                                                                   return;  // the wait has told the player
                                                               ShowLoader(false);
                                                               Log::Debug("SubscribePrivateRoom Response: " +
                                                                          platform::MaskSecrets(reply.args));
                                                               auto response =
                                                                   ReadAnswer(reply, "SubscribePrivateRoom");
                                                               // Success needs no action, since the room is drawn
                                                               // by the PrivateRoomDetails broadcast. A refusal
                                                               // shows its message and then leads home.
                                                               if (response && !response->IsSuccess())
                                                                   alive->MessageThenHome(response->message);
                                                           },
                                                           std::move(wait)));
}

// ---- the room's details ----

void CreateRoom::OnPrivateRoomDetails(const std::string& packet) {
    Log::Debug("OnPrivateRoomDetails Broadcast: " + platform::MaskSecrets(packet));
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("PrivateRoomDetails: " + object.error() + "; ignored");
        return;
    }
    const auto details = record::FromJson<OnPrivateRoomDetailsData>(*object, "OnPrivateRoomDetailsData");
    // Details without a board id are taken as meant for this room; only a different, non-empty id
    // is turned away.
    if (!details.boardId.empty() && details.boardId != privateRoomBoardId) {
        Log::Debug("PrivateRoomDetails: for board " + details.boardId + ", not this room; ignored");
        return;
    }
    ApplyDetails(details);
}

void CreateRoom::ApplyDetails(const OnPrivateRoomDetailsData& details) {
    // The label and shownCode change together, so the code that ShareButtonTap sends is the one on
    // screen. A rejected code leaves both alone.
    if (IsRoomCode(details.passcode)) {
        shownCode = details.passcode;
        if (RoomCode) RoomCode->SetText(shownCode);
    } else {
        Log::Warning("PrivateRoomDetails: the room code is not 1 to 8 digits; the code shown stays");
    }
    // Seats, buttons and joinerCount keep their last values on this path. The return also ensures
    // that front() below has an element.
    if (details.joiners.empty()) {
        Log::Debug("PrivateRoomDetails: no joiners; only the code is updated");
        return;
    }

    const JoinersItem& creator = details.joiners.front();
    if (CreatorName) CreatorName->SetText(eng::CutText(creator.playerName, limits::kName));
    privateJoiners::ShowPicture(CreatorProfileImage, creator, "PrivateRoomDetails");
    if (CreatorProfileImage) CreatorProfileImage->GetNode().SetActive(true);

    // Every seat is emptied first, so that a player who has left does not linger from the previous
    // details.
    for (privateJoiners* slot : PrivatePlayers)
        if (slot) slot->ResetData();
    // Entry 0 has the creator's place, so entry k goes to seat k - 1. With three seats, entries 1
    // to 3 fill seats 0 to 2, and entry 4 is logged and skipped.
    for (std::size_t k = 1; k < details.joiners.size(); ++k) {
        const JoinersItem& joiner = details.joiners[k];
        if (joiner.id == details.createrId) continue;  // the creator has its own place
        if (k - 1 >= PrivatePlayers.size() || !PrivatePlayers[k - 1]) {
            Log::Warning("PrivateRoomDetails: joiner " + std::to_string(k) + " has no seat; not shown");
            continue;
        }
        PrivatePlayers[k - 1]->setData(joiner);
    }

    UIManager* ui = GetUIManager();
    const std::string mine = ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData
                                 ? ui->assetOfGame->SavedLoginData->playerId
                                 : std::string();
    // Without login data the id is empty and the player is treated as a guest. The empty test
    // keeps a missing creator id from matching a missing player id.
    ShowButtons(!mine.empty() && details.createrId == mine);
    // The count includes the creator, so 2 means one guest. It is set before the refresh, which
    // reads it.
    joinerCount = int(details.joiners.size());
    RefreshStartButton();
}

// Back and Cancel exclude each other: a guest gets Back and the waiting line, the creator gets
// Cancel and Start.
void CreateRoom::ShowButtons(bool creator) {
    Show(BackButton, !creator);
    Show(CancelButton, creator);
    Show(StartGameButton, creator);
    if (guestLine) guestLine->SetActive(!creator);
}

// Has to run after each change of joinerCount or startOut. Details that arrive while a start is
// out therefore leave the button disabled.
void CreateRoom::RefreshStartButton() {
    if (StartGameButton) StartGameButton->interactable = joinerCount > 1 && !startOut;
}

// ---- starting ----

void CreateRoom::StartGame() {
    if (startOut) {
        Log::Debug("StartGame: the last one still waits for its answer; not sent again");
        return;
    }
    // The same limit as for the button, checked again for calls that do not come through it.
    if (joinerCount < 2) {
        Log::Debug("StartGame: nobody has joined yet; not sent");
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"StartGame\" not sent: no request emitter");
        return;
    }
    // Set before the request is sent, so that a second tap is stopped by the check above and by
    // the disabled button.
    startOut = true;
    RefreshStartButton();
    ShowLoader(true);
    const Opening asked = ThisOpening();
    // Shared by the wait's stop action and the answer. It allows another start and reports whether
    // the room is still in the same opening; running it twice does no harm.
    auto done = [asked] {
        CreateRoom* alive = asked.Room();
        if (!alive) return false;
        alive->startOut = false;
        alive->RefreshStartButton();
        return true;
    };
    AnswerWait wait;
    wait.stop = [done] {
        ShowLoader(false);
        done();
    };
    wait.playerWaits = [asked] { return asked.PlayerWaits(); };
    requests->StartGame(privateRoomBoardId,
                        ui->AwaitAnswer(
                            [done](const net::AckReply& reply) {
                                if (!done()) return;  // the room has closed (the match began)
                                if (!reply.Answered()) return;
                                ShowLoader(false);
                                Log::Debug("StartGame Response: " + platform::MaskSecrets(reply.args));
                                auto response = ReadAnswer(reply, "StartGame");
                                // Success shows nothing here, because the match opens through the
                                // gameStart broadcast.
                                if (response && !response->IsSuccess())
                                    if (MessagePanel* panel = GetMessagePanel())
                                        panel->DisplayMessage(response->message);
                            },
                            std::move(wait)));
}

// ---- leaving ----

void CreateRoom::Cancel() {
    MessagePanel* panel = GetMessagePanel();
    if (!panel) {
        Log::Warning("CreateRoom: no message popup to ask before leaving");
        return;
    }
    // The question may be answered after the room is destroyed, so the popup gets the weak handle.
    // A "no" changes nothing.
    std::weak_ptr<CreateRoom*> weak = self;
    panel->DisplayConfirmationMessage(kExitQuestion, [weak](bool yes) {
        auto alive = weak.lock();
        if (yes && alive && *alive) (*alive)->LeavePrivateRoomDone();
    });
}

void CreateRoom::LeavePrivateRoomDone() {
    // movingHome counts too, because MoveToHome sends the same request.
    if (leaveOut || movingHome) {
        Log::Debug("LeavePrivateRoom: the room is already being left; not sent again");
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"LeavePrivateRoom\" not sent: no request emitter");
        return;
    }
    leaveOut = true;
    ShowLoader(true);
    const Opening asked = ThisOpening();
    // Clears the flag before the answer is judged, so that after a refusal or a missing answer the
    // player can try to leave again.
    auto done = [asked] {
        CreateRoom* alive = asked.Room();
        if (!alive) return false;
        alive->leaveOut = false;
        return true;
    };
    AnswerWait wait;
    wait.stop = [done] {
        ShowLoader(false);
        done();
    };
    wait.playerWaits = [asked] { return asked.PlayerWaits(); };
    requests->LeavePrivateRoom(privateRoomBoardId, ui->AwaitAnswer(
                                                       [asked, done](const net::AckReply& reply) {
                                                           // Room() is used without a null check further down
                                                           // because done() has just found the room through the
                                                           // same token.
                                                           if (!done()) return;
                                                           if (!reply.Answered()) return;
                                                           ShowLoader(false);
                                                           Log::Debug("LeavePrivateRoom Response: " +
                                                                      platform::MaskSecrets(reply.args));
                                                           auto response =
                                                               ReadAnswer(reply, "LeavePrivateRoom");
                                                           // refused: the room stays open, without a message
                                                           if (response && response->IsSuccess())
                                                               asked.Room()->GoHome();
                                                       },
                                                       std::move(wait)));
}

// Differs from LeavePrivateRoomDone in that the answer does not decide anything. It also goes
// ahead while an ordinary leave is still out.
void CreateRoom::MoveToHome() {
    if (movingHome) return;
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"LeavePrivateRoom\" not sent: no request emitter");
        // A missing emitter must not hold the player in a room that is gone, so the screen changes
        // without a request.
        GoHome();
        return;
    }
    // Stays set until the next OnEnable, so one opening sends this request at most once.
    movingHome = true;
    ShowLoader(true);
    const Opening asked = ThisOpening();
    // the room is gone or was refused: home whatever the server says, or when it says nothing
    auto home = [asked] {
        ShowLoader(false);
        if (CreateRoom* alive = asked.Room()) alive->GoHome();
    };
    AnswerWait wait;
    wait.stop = home;
    // The player goes home with or without an answer, so nobody is reported as waiting for it.
    wait.playerWaits = [] { return false; };
    requests->LeavePrivateRoom(privateRoomBoardId, ui->AwaitAnswer(
                                                       [home](const net::AckReply& reply) {
                                                           // Only the log line depends on an answer; home()
                                                           // runs either way.
                                                           if (reply.Answered())
                                                               Log::Debug("LeavePrivateRoom Response: " +
                                                                          platform::MaskSecrets(reply.args));
                                                           home();
                                                       },
                                                       std::move(wait)));
}

void CreateRoom::GoHome() {
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
    // Closing runs OnDisable, which removes the handlers and makes the tokens still out stale.
    MyExtension::Close(this);
}

// Going home waits until the message is dismissed, or happens at once if there is no panel. The
// active check covers a room that closed while the message was up, such as when the match began;
// no leave request is sent then.
void CreateRoom::MessageThenHome(const std::string& message) {
    std::weak_ptr<CreateRoom*> weak = self;
    auto home = [weak] {
        if (auto alive = weak.lock(); alive && *alive && (*alive)->IsActiveAndEnabled())
            (*alive)->MoveToHome();
    };
    if (MessagePanel* panel = GetMessagePanel())
        panel->DisplayMessage(message, home);
    else
        home();
}

void CreateRoom::ResponseOfLeavePrivateRoom(const std::string& packet) {
    // A request of this player may still have the loader up when the server closes the room.
    ShowLoader(false);
    Log::Debug("ResponseOfLeavePrivateRoom Response: " + platform::MaskSecrets(packet));
    // A payload without a message gives an empty text, and the player is still taken home.
    MessageThenHome(SecondElementMessage(packet, "LeavePrivateRoom"));
}

// ---- after a reconnection ----

void CreateRoom::ReconnectPrivateCall() {
    // A closed screen has no room to restore, so nothing is sent.
    if (!IsActiveAndEnabled()) return;
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"ReconnectPrivateDashboard\" not sent: no request emitter");
        return;
    }
    const Opening asked = ThisOpening();
    // Sent without a loader or an AnswerWait, so it runs in the background: no answer leaves the
    // room as it is, and only a refusal reaches the player.
    requests->ReconnectPrivateDashboard(privateRoomBoardId, [asked](const net::AckReply& reply) {
        if (!reply.Answered()) {
            Log::Debug(std::string("ReconnectPrivateDashboard: no answer (") + net::Describe(reply.failure) +
                       ")");
            return;
        }
        Log::Debug("ReconnectPrivateDashboard Response: " + platform::MaskSecrets(reply.args));
        CreateRoom* alive = asked.Room();
        if (!alive) return;
        auto response = ReadAnswer(reply, "ReconnectPrivateDashboard");
        if (response && !response->IsSuccess()) alive->MessageThenHome(response->message);
    });
}

// ---- the match begins ----

void CreateRoom::ResponseOfgameStart(const std::string& packet) {
    ShowLoader(false);
    Log::Debug("gameStart Response: " + platform::MaskSecrets(packet));
    auto payload = ExtantionMethods::LastObject(packet);
    if (!payload) {
        Log::Warning("gameStart: " + payload.error() + "; the room stays open");
        return;
    }
    // The payload goes through the record and back to text, so the match screen receives the
    // record's own JSON form and not the raw packet.
    const GameStartDataResp room = GameStartDataResp::FromJson(*payload);
    UIManager* ui = GetUIManager();
    // Checked before anything is closed, so that the player is not left without a screen.
    if (!ui || !ui->calls.setRoomDataAndPlay) {
        Log::Debug("gameStart: no online match screen yet; the room stays open");
        return;
    }
    // The match screen gets its data first; the room, the playOnline slot and the home screen are
    // taken away after that.
    ui->calls.setRoomDataAndPlay(room.ToJson().dump());
    MyExtension::Close(this);
    ui->CloseSlot(ui->playOnline);
    ui->HideHomeScreen();
}

// ---- sharing ----

void CreateRoom::ShareButtonTap() {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->services.system) {
        Log::Warning("CreateRoom: no share sheet");
        return;
    }
    // Empty until details with a valid code have arrived in this opening.
    if (shownCode.empty()) {
        Log::Debug("CreateRoom: no room code to share yet");
        return;
    }
    // Missing settings or a missing UtilityManager only leave the subject or the link empty; the
    // code is still shared. For code 1234 the text ends in "1234 " followed by the link.
    const std::string subject = ui->services.settings ? ui->services.settings->productName : "";
    const std::string link = UtilityManager::Instance ? UtilityManager::Instance->GetAppStoreLink() : "";
    ui->services.system->ShareText(subject, std::string(kShareText) + shownCode + " " + link);
}

}  // namespace qirova
