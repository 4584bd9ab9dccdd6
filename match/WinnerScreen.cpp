/*
 * Shows who won and then takes the player out of the match or back into the search. SetData fills
 * the labels and opens the screen, and OnEnable starts the timer that leaves the match. PlayAgain
 * stops that timer and sends one request at a time; its answer leads either to RejoinGame or to a
 * message whose button leaves. Callbacks that need the screen reach it through a weak handle,
 * while those that only leave the match go through the UIManager instance.
 */
#include "match/WinnerScreen.h"

#include <charconv>
#include <cmath>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/AppSettings.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Gives a pointer into the saved login itself, or null when nobody is signed in. Callers use it at
// once and do not keep it, since it is only good while that login stays stored.
const PlayerDetails* SignedIn() {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->assetOfGame || !ui->assetOfGame->SavedLoginData) return nullptr;
    return &*ui->assetOfGame->SavedLoginData;
}

// Uses nothing of the screen, so the timer and the message button can call it even after the
// screen is gone.
void LeaveMatch() {
    UIManager* ui = UIManager::instance;
    if (ui && ui->calls.leaveRoomDone)
        ui->calls.leaveRoomDone();
    else
        Log::Warning("WinnerScreen: no match screen to leave the match");
}

void SetText(eng::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

void Show(eng::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

}  // namespace

// The shared cell holds a plain pointer back to the screen. Callbacks keep a weak reference to the
// cell, so they neither extend the screen's life nor touch it after its end.
WinnerScreen::WinnerScreen() : self(std::make_shared<WinnerScreen*>(this)) {}

// A callback may hold the cell locked at this moment, so the pointer is cleared as well; that is
// why callbacks test both the lock and the pointer inside.
WinnerScreen::~WinnerScreen() {
    *self = nullptr;
}

std::string WinnerScreen::AmountText(double amount) {
    return UtilityManager::ShortestNumber(amount);
}

// ---- filling and opening ----

void WinnerScreen::SetData(const Winners& winner) {
    // Clearing first means no text or picture of an earlier winner can remain.
    Clear();
    SetText(PlayerName, eng::CutText(winner.playerName, limits::kName));
    SetText(Playermobile, eng::CutText(winner.mobile, limits::kName));
    SetText(PlayerWon, AmountText(winner.amount));
    SetText(commision, std::to_string(winner.commission));
    const PlayerDetails* user = SignedIn();
    // An empty winner id never counts as a win, even if the signed-in player's id were empty too.
    const bool won = user && !winner.playerId.empty() && winner.playerId == user->playerId;
    Show(Banner, won);
    Show(LosePlayer, !won);
    MyExtension::Open(this);
}

void WinnerScreen::OnEnable() {
    const PlayerDetails* user = SignedIn();
    // With nobody signed in, the button follows the default value of a fresh PlayerDetails.
    if (btnShare) btnShare->GetNode().SetActive(user ? user->isWalletEnable : PlayerDetails{}.isWalletEnable);
    // If the screen opens again while a play-again is still unanswered, the buttons stay disabled.
    SetButtonsWaiting(playAgainOut);
    autoLeave = Invoke([] { LeaveMatch(); }, kAutoLeaveSeconds);
}

void WinnerScreen::OnDisable() {
    // Without this the timer could still leave the match after the screen has closed, for example
    // after RejoinGame.
    StopSequence(autoLeave);
    Clear();
}

void WinnerScreen::Clear() {
    for (eng::Text* t : {PlayerName, Playermobile, PlayerWon, commision}) SetText(t, "");
    Show(Banner, false);
    Show(LosePlayer, false);
}

void WinnerScreen::SetButtonsWaiting(bool waiting) {
    if (btnPlayAgain) btnPlayAgain->interactable = !waiting;
    if (btnClose) btnClose->interactable = !waiting;
}

void WinnerScreen::LeaveNow() {
    // Stopping the timer first keeps the match from being left a second time.
    StopSequence(autoLeave);
    LeaveMatch();
}

// ---- play again ----

void WinnerScreen::PlayAgain() {
    // The flag, not the button state, is what blocks a second request, so calls that do not come
    // from the button are held back too.
    if (playAgainOut) {
        Log::Debug("PlayAgain: the last one is not answered yet; not sent again");
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    // Checked before anything changes: on this return the leave timer still runs and the buttons
    // still work.
    if (!requests || !ui) {
        Log::Error("Custom Error: \"PlayAgain\" not sent: no request emitter");
        return;
    }
    // When no source for the table is connected, the request goes out with an empty table id.
    const std::string tableId = currentTableId ? currentTableId() : "";
    // the player chose to stay: no leaving behind the answer's back
    StopSequence(autoLeave);
    playAgainOut = true;
    SetButtonsWaiting(true);
    std::weak_ptr<WinnerScreen*> weak = self;
    AnswerWait wait;
    // the player may leave once the server is given up on; another play-again waits for the
    // answer itself, which always comes (at worst as a failure)
    wait.stop = [weak] {
        // Only the close button comes back; playAgainOut stays true, so PlayAgain still refuses to
        // send.
        if (auto alive = weak.lock(); alive && *alive && (*alive)->btnClose)
            (*alive)->btnClose->interactable = true;
    };
    // Reports whether the player is still looking at this screen; a destroyed or disabled screen
    // counts as not waiting.
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->PlayAgain(tableId, ui->AwaitAnswer(
                                     [weak](const net::AckReply& reply) {
                                         if (auto alive = weak.lock(); alive && *alive)
                                             (*alive)->ResponseOfPlayAgain(reply);
                                     },
                                     std::move(wait)));
}

void WinnerScreen::ResponseOfPlayAgain(const net::AckReply& reply) {
    // Released before any of the returns below, so every kind of answer, failures included, allows
    // another try.
    playAgainOut = false;
    SetButtonsWaiting(false);
    // The leave timer was stopped when the request went out and is not started again here, so the
    // screen stays until the player acts.
    if (!reply.Answered()) return;  // the wait has told the player; they may try again
    Log::Debug("PlayAgain  : " + platform::MaskSecrets(reply.args));
    // A late answer must not pull a player who has moved on back into the search.
    if (!IsActiveAndEnabled()) {
        Log::Warning("PlayAgain: answered after the winner screen closed; nothing done");
        return;
    }
    auto response = EventResponse<PlayAgainData>::FromPacket(reply.args);
    // Success alone is not enough: without a table id the search would have nothing to join, so
    // that case falls through to the refusal below.
    if (response && response->IsSuccess() && response->hasResult && !response->result.tableId.empty()) {
        RejoinGame(response->result.tableId, response->result.userSelectGoti);
        return;
    }
    if (!response)
        Log::Warning("PlayAgain: " + response.error() + "; treated as refused");
    else if (response->IsSuccess())
        Log::Warning("PlayAgain: success without a table to search on; treated as refused");
    // An unreadable answer has no message; the panel then opens with empty text, and its button
    // still leaves the match.
    const std::string message = response ? response->message : "";
    if (MessagePanel* panel = GetMessagePanel())
        panel->DisplayMessage(eng::CutText(message, limits::kMessage), [] { LeaveMatch(); });
    else
        LeaveMatch();
}

void WinnerScreen::RejoinGame(const std::string& tableId, const std::string& userSelectGoti) {
    // This screen and the match screen are put away before the search opens, so neither is left
    // showing over it.
    MyExtension::Close(this);
    UIManager* ui = GetUIManager();
    if (!ui) return;
    ui->HideOnlineMatchScreen();
    if (ui->calls.openSearchAndJoin)
        ui->calls.openSearchAndJoin(tableId, userSelectGoti);
    else
        Log::Warning("PlayAgain: no opponent search screen to go back to");
}

// ---- share ----

std::string WinnerScreen::ShareText() const {
    const PlayerDetails* user = SignedIn();
    const std::string link = UtilityManager::Instance ? UtilityManager::Instance->GetAppStoreLink() : "";
    // The amount is taken from the label, so the shared text matches what is on screen; a missing
    // label, user or link simply leaves its place empty.
    return "I Won " + (PlayerWon ? PlayerWon->GetText() : std::string()) + " From Qirova, Use My Code " +
           (user ? user->refferal_code : std::string()) + " For Joining Bonus. Download App Click :- " + link;
}

void WinnerScreen::ShareButtonTap() {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->services.system) {
        Log::Warning("WinnerScreen: no share sheet here");
        return;
    }
    // while the share sheet is up the session keeps its reconnecting indicator away; the window
    // runs on the registry, which stays shown when this screen closes
    if (ui->IsActiveAndEnabled()) {
        // A second tap restarts the window. With taps at 0 and 1.5 seconds the flag drops at 3.5;
        // an earlier timer left running would drop it at 2.
        ui->StopSequence(shareWindow);
        ui->isUploadImage = true;
        shareWindow = ui->Invoke(
            [] {
                // The UIManager is looked up again when the timer fires rather than captured.
                if (UIManager::instance) UIManager::instance->isUploadImage = false;
            },
            kShareWindowSeconds);
    }
    const std::string subject = ui->services.settings ? ui->services.settings->productName : "";
    ui->services.system->ShareText(subject, ShareText());
}

}  // namespace qirova
