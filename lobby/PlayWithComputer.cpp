/*
 * Collects a seat count and a colour, sends one join request at a time and hands the room in the
 * answer to the match screen. StartGame checks the choice, shows the loader and sends; the answer
 * handler frees the start button, drops answers meant for an earlier opening and passes the rest
 * to ResponseOfJoinRoom. There a success with a room opens the match and closes this panel and the
 * listing, while any failure leaves the panel open.
 */
#include "lobby/PlayWithComputer.h"

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Toggle.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/GameStartDataResp.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

namespace {

// Indexed by colorIndex; the request carries the word and not the number.
const char* const kColourNames[4] = {"yellow", "blue", "red", "green"};

void SetToggle(eng::Toggle* toggle, bool on) {
    if (toggle) toggle->SetIsOn(on);
}

}  // namespace

PlayWithComputer::PlayWithComputer() : self(std::make_shared<PlayWithComputer*>(this)) {}

// Clears the shared pointer, so an answer handler that has locked it sees null instead of a dead
// panel.
PlayWithComputer::~PlayWithComputer() {
    *self = nullptr;
}

void PlayWithComputer::OnEnable() {
    ++opening;
    SetToggle(redToggle, true);
    SetToggle(yellowToggle, false);
    SetToggle(blueToggle, false);
    SetToggle(greenToggle, false);
    SetToggle(twoPlayerToggle, true);
    SetToggle(fourPlayerToggle, false);
    // Set after the toggles, so whatever their handlers stored during the reset is overwritten by
    // the defaults.
    playerCount = kDefaultPlayers;
    colorIndex = kDefaultColour;
    Game::Lobby::SetComputerSocketNamespace(kComputerNamespace);
    // The flag survives closing, so a panel reopened while a start is pending shows its button
    // inert again.
    SetStarting(starting);
}

void PlayWithComputer::OnDisable() {
    // With no colour StartGame refuses to send; the next opening restores the default.
    colorIndex = -1;
}

void PlayWithComputer::SetPlayerCOunt(int i) {
    if (i != 2 && i != 4) {
        Log::Warning("PlayWithComputer: " + std::to_string(i) + " seats are not offered; ignored");
        return;
    }
    playerCount = i;
}

void PlayWithComputer::SetColor(int colorId) {
    if (colorId < 0 || colorId > 3) {
        Log::Warning("PlayWithComputer: colour " + std::to_string(colorId) + " does not exist; ignored");
        return;
    }
    colorIndex = colorId;
}

void PlayWithComputer::SetStarting(bool value) {
    starting = value;
    if (button) button->interactable = !value;
}

void PlayWithComputer::StartGame() {
    if (starting) {
        Log::Debug("PlayWithComputer: a start is still waiting for its answer; not sent again");
        return;
    }
    if (colorIndex < 0 || colorIndex > 3) {
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(kPleaseSelectColor);
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"JoinRoom\" not sent: no request emitter");
        return;
    }
    ui->OpenLoader(true, "");
    // Set before sending, so that an answer arriving within the call is not overwritten and the
    // button left inert.
    SetStarting(true);
    std::weak_ptr<PlayWithComputer*> weak = self;
    // Remembers which opening asked: if it was 1 and the panel has been reopened since, opening is
    // 2 and the answer is dropped.
    const std::uint64_t asked = opening;
    AnswerWait wait;
    wait.stop = [] {
        // Looks the registry up when it runs, since it may be gone by then.
        if (UIManager::instance) UIManager::instance->OpenLoader(false, "");
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->JoinComputerRoom(playerCount, kColourNames[colorIndex],
                               ui->AwaitAnswer(
                                   [weak, asked](const net::AckReply& reply) {
                                       auto alive = weak.lock();
                                       if (!alive || !*alive) return;
                                       PlayWithComputer& panel = **alive;
                                       // Comes before the early returns, so a missing or late
                                       // answer also frees the button.
                                       panel.SetStarting(false);
                                       if (!reply.Answered()) return;  // the wait has told the player
                                       if (!panel.IsActiveAndEnabled() || panel.opening != asked) {
                                           Log::Debug(
                                               "GetJoinRoomResponse  : the panel that asked has "
                                               "closed; ignored");
                                           return;
                                       }
                                       panel.ResponseOfJoinRoom(reply);
                                   },
                                   std::move(wait)));
}

void PlayWithComputer::ResponseOfJoinRoom(const std::string& packet) {
    Log::Debug("GetJoinRoomResponse  : " + platform::MaskSecrets(packet));
    UIManager* ui = GetUIManager();
    // The loader goes before the answer is read, so every failing exit below leaves a usable
    // panel.
    if (ui) ui->OpenLoader(false, "");
    auto response = PokerEventResponse<GameStartDataResp>::FromPacket(packet);
    if (!response) {
        Log::Warning("JoinRoom (computer): " + response.error() + "; the panel stays open");
        return;
    }
    if (!response->IsSuccess()) {
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(response->message);
        return;
    }
    if (!response->hasResult) {
        Log::Warning("JoinRoom (computer): the answer has no room record; the panel stays open");
        return;
    }
    if (!ui || !ui->calls.setRoomDataAndPlay) {
        Log::Debug("JoinRoom (computer): no online match screen yet; the panel stays open");
        return;
    }
    // The room goes out as JSON text before anything closes.
    ui->calls.setRoomDataAndPlay(response->result.ToJson().dump());
    MyExtension::Close(this);
    ui->CloseSlot(ui->playOnline);
}

void PlayWithComputer::CloseButtonTap() {
    MyExtension::Close(this);
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
}

}  // namespace qirova
