/*
 * Base behaviour of the screens that wait for a match to start. Opening registers handlers on the
 * root socket, and closing removes them and clears the labels. A return to the lobby passes
 * through a message popup to the home screen, while a reconnection goes there directly. Handlers
 * and popup buttons hold a weak reference to the screen and check it before use, since they can
 * run after it has closed or been destroyed.
 */
#include "match/MatchWaitScreen.h"

#include <nlohmann/json.hpp>

#include "engine/Text.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

MatchWaitScreen::MatchWaitScreen() : self(std::make_shared<MatchWaitScreen*>(this)) {}

// Callbacks test the pointer as well as the lock: one that already holds the lock while the screen
// is destroyed then finds null.
MatchWaitScreen::~MatchWaitScreen() {
    *self = nullptr;
}

// ---- opening and closing ----

void MatchWaitScreen::OnEnable() {
    RegisterBroadcasts();
    Listen(Game::Lobby::SOCKET_EVENT_RECONNECT, [this](const std::string& p) { OnReconnect(p); });
}

void MatchWaitScreen::OnDisable() {
    StopListening();
    ClearLabels();
}

void MatchWaitScreen::Listen(const std::string& event, std::function<void(const std::string&)> handler) {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    if (!root) {
        Log::Warning("Custom Error: \"" + event + "\" not listened to: no root socket");
        return;
    }
    // If the root socket changed between two calls, the old entries are dropped first, so the list
    // holds ids of one socket only. StopListening calls no Off then, as the old socket is no
    // longer the current root.
    if (listeningOn && listeningOn != root) StopListening();
    listeningOn = root;
    std::weak_ptr<MatchWaitScreen*> weak = self;
    const net::HandlerId id =
        root->On(event, [weak, handler = std::move(handler)](const std::string& packet) {
            // a broadcast already being delivered when the screen closed is not for it any more
            if (auto alive = weak.lock(); alive && *alive && (*alive)->IsActiveAndEnabled()) handler(packet);
        });
    // The id is kept with its event name because Off needs both to remove just this handler.
    handlers.emplace_back(event, id);
}

void MatchWaitScreen::StopListening() {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    // a connection replaced while the screen was open took its handlers with it
    if (listeningOn && listeningOn == root)
        for (const auto& [event, id] : handlers) root->Off(event, id);
    handlers.clear();
    listeningOn = nullptr;
}

void MatchWaitScreen::OnReconnect(const std::string&) {
    Log::Debug("MatchWaitScreen: the connection came back; a start sent meanwhile is lost, so home");
    MoveToHome();
}

// ---- broadcasts ----

std::string MatchWaitScreen::BackToLobbyMessage(const std::string& packet) {
    auto j = platform::ReadJson(packet);
    if (!j) {
        Log::Warning("ResponseOfbackToLobby: the packet is " + j.error());
        return "";
    }
    if (!j->is_array() || j->size() < 2) {
        Log::Warning("ResponseOfbackToLobby: the packet is not an event with a payload");
        return "";
    }
    // Takes an object or the same object as text: ["backToLobby", {"message": "Closed"}] and
    // ["backToLobby", "{\"message\": \"Closed\"}"] both give Closed. Text that does not parse
    // becomes null and fails the object check below, giving "".
    nlohmann::json payload = (*j)[1];
    if (payload.is_string()) {  // a payload sent as JSON text
        auto inner = ExtantionMethods::ParseJson(payload.get_ref<const std::string&>());
        payload = inner ? std::move(*inner) : nlohmann::json();
    }
    if (!payload.is_object() || !payload.contains("message") || !payload["message"].is_string()) {
        Log::Warning("ResponseOfbackToLobby: the payload has no \"message\" text");
        return "";
    }
    return payload["message"].get<std::string>();
}

void MatchWaitScreen::ResponseOfbackToLobby(const std::string& packet) {
    HideLoader();
    Log::Debug("ResponseOfbackToLobby Response: " + platform::MaskSecrets(packet));
    // A malformed packet gives an empty text but still goes on to the popup or home, so the player
    // is not left waiting on this screen.
    const std::string text = eng::CutText(BackToLobbyMessage(packet), limits::kMessage);
    MessagePanel* panel = GetMessagePanel();
    if (!panel) {
        Log::Warning("ResponseOfbackToLobby: no message popup; straight home");
        MoveToHome();
        return;
    }
    std::weak_ptr<MatchWaitScreen*> weak = self;
    // The way home hangs on the button, and the screen may be destroyed before it is pressed,
    // hence the weak reference.
    panel->DisplayMessage(text, [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->MoveToHome();
    });
}

std::string MatchWaitScreen::GameStartRecord(const std::string& packet) {
    Log::Debug("gameStart Response: " + platform::MaskSecrets(packet));
    auto room = ExtantionMethods::LastObject(packet);
    if (!room) {
        Log::Warning("gameStart: " + room.error() + "; no match to open");
        return "";
    }
    return JsonText(*room);
}

// ---- navigation ----

void MatchWaitScreen::MoveToHome() {
    UIManager* ui = GetUIManager();
    if (ui) {
        ui->ShowHomeScreen();
        ui->HideOnlineMatchScreen();
    }
    // Runs even without a UIManager, so this screen closes in either case.
    MyExtension::Close(this);
}

void MatchWaitScreen::HideLoader() {
    if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
}

// The text is passed on unchecked, including the "" that GameStartRecord returns for a packet
// without a record.
void MatchWaitScreen::SetRoomDataAndPlay(const std::string& room) {
    UIManager* ui = GetUIManager();
    if (ui && ui->calls.setRoomDataAndPlay)
        ui->calls.setRoomDataAndPlay(room);
    else
        Log::Warning("gameStart: no online match screen to hand the match to");
}

void MatchWaitScreen::ClosePlayOnline() {
    if (UIManager* ui = GetUIManager()) ui->CloseSlot(ui->playOnline);
}

}  // namespace qirova
