/*
 * Fills one table's row in the lobby listing and carries a tap on it through to a seat and a
 * colour. OnOpenGame sends enterRoom; a granted seat opens the listing's colour selector, whose
 * choice comes back through SetPlayerColor and goes out as userSelectGoti. Answers may arrive
 * after the row or the listing is gone, so the callbacks hold weak handles and look at them before
 * touching either. The loader goes up before each request and comes down on every way out of the
 * answer handlers.
 */
#include "lobby/TableData.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/ColorSelector.h"
#include "lobby/PlayOnline.h"
#include "lobby/PlayOnlineInsufficientBalancePopup.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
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

// Points into the saved login rather than copying it, so use it at once and don't keep it. Null
// when there is no manager, no assets or no saved login.
const PlayerDetails* SignedIn() {
    UIManager* ui = UIManager::instance;
    return ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData ? &*ui->assetOfGame->SavedLoginData
                                                                    : nullptr;
}

std::string PlayerId() {
    const PlayerDetails* user = SignedIn();
    return user ? user->playerId : std::string();
}

// A free function, because the request callbacks also need it when their row no longer exists.
void ShowLoader(bool shown) {
    if (UIManager* ui = UIManager::instance) ui->OpenLoader(shown, "");
}

void ShowMessage(const std::string& text, const char* what) {
    UIManager* ui = UIManager::instance;
    if (ui && ui->messagePanel)
        ui->messagePanel->DisplayMessage(eng::CutText(text, limits::kMessage));
    else
        Log::Warning(std::string(what) + ": no message popup for \"" + eng::CutText(text, limits::kToast) +
                     "\"");
}

// A seat granted after the listing closed or dropped the table while the answer was out
// is given back, as the colour selector's close would.
void ReleaseSeat(const std::string& tableId) {
    // Works from the table id alone and looks up the manager afresh, since the row that asked for
    // the seat is gone.
    UIManager* ui = UIManager::instance;
    SocketGameManager* requests = ui ? ui->socketManager : nullptr;
    if (!requests) return;
    Log::Warning("enterRoom: the seat came after its table row was gone; it is given back");
    requests->exitRoom(
        {{"tableId", tableId}, {"playerId", PlayerId()}, {"deviceId", Game::Lobby::deviceUniqueID}},
        [](const net::AckReply& reply) {
            if (reply.Answered()) Log::Debug("exitRoom Response: " + platform::MaskSecrets(reply.args));
        });
}

}  // namespace

// The shared cell holds this row's address, and callbacks keep only weak references to it.
// Destruction also nulls the cell, so a callback must check two things: that the lock succeeds and
// that the pointer inside is not null.
TableData::TableData() : self(std::make_shared<TableData*>(this)) {}

TableData::~TableData() {
    *self = nullptr;
}

// ---- the row ----

void TableData::SetData(const GetAllTableData& record) {
    data = record;
    if (winAmount)
        winAmount->SetText(data.totalPrice > 0 ? UtilityManager::DecimalFormat(data.totalPrice) : "0");
    if (entryFees)
        entryFees->SetText(data.entryFee > 0 ? "Entry \u20B9" + UtilityManager::DecimalFormat(data.entryFee)
                                             : "Free");
    if (onlinePlayers)
        onlinePlayers->SetText(data.onlineUser > 0 ? "Players : " + std::to_string(data.onlineUser) : "");
    if (onlinePlayersPill) onlinePlayersPill->SetActive(data.onlineUser > 0);
    RefreshJoinButton();
    GetNode().SetActive(true);
}

void TableData::UpdatePlayerOnlineCount(int n) {
    data.onlineUser = n;
    if (onlinePlayers) onlinePlayers->SetText("Players : " + std::to_string(n));
    if (onlinePlayersPill) onlinePlayersPill->SetActive(true);
}

void TableData::RefreshJoinButton() {
    // Two locks have to be open: this row's own timed guard, and the listing's flag for a seat
    // request sent from whichever row. Call this again whenever one of them changes.
    if (JoinButton) JoinButton->interactable = !joinGuard && !(listing && listing->EnterRoomOutstanding());
}

void TableData::SetSelectedColor(int value) {
    if (!GotiColor::Valid(value)) {
        Log::Warning("SelectedColor: colour index " + std::to_string(value) + " is outside 0-3; ignored");
        return;
    }
    // Swaps the player's earlier colour for the new one and leaves the other taken colours alone:
    // with {0, 2} taken and 2 the player's, choosing 3 gives {0, 3}. With no earlier colour (-1),
    // or one not in the list, the new colour is appended.
    auto previous = std::find(selectedColors.begin(), selectedColors.end(), playerSelectedColor);
    if (playerSelectedColor != -1 && previous != selectedColors.end())
        *previous = value;
    else
        selectedColors.push_back(value);
    playerSelectedColor = value;
}

// ---- entering the table ----

void TableData::OnOpenGame() {
    // one seat request at a time: a second one could take the entry fee twice
    if (joinGuard || (listing && listing->EnterRoomOutstanding())) {
        Log::Debug("enterRoom: a seat request is already out; this tap is ignored");
        return;
    }
    UIManager* ui = GetUIManager();
    SocketGameManager* requests = GetSocketManager();
    if (!ui || !requests) {
        Log::Error("Custom Error: \"enterRoom\" not sent: no request emitter");
        return;
    }
    // Set only once the request can really be sent; the early returns above leave the button
    // usable.
    joinGuard = true;
    RefreshJoinButton();
    // An older timer still running would lift the new guard too early.
    StopSequence(guardRoutine);
    // Time lifts this guard, not the answer. If the answer takes longer, the listing's outstanding
    // flag still holds the button back.
    guardRoutine = Invoke(
        [this] {
            joinGuard = false;
            RefreshJoinButton();
        },
        PlayOnline::kJoinGuardSeconds);

    ShowLoader(true);
    if (listing) listing->BeginEnterRoom();
    // The callback gets weak handles and its own copy of the table id, so it can still find the
    // table's present row, or give the seat back, once this row is destroyed.
    std::weak_ptr<TableData*> weakRow = self;
    std::weak_ptr<PlayOnline*> weakListing = listing ? listing->Handle() : std::weak_ptr<PlayOnline*>();
    const std::string tableId = TableId();
    net::AckCallback ack = [weakRow, weakListing, tableId](const net::AckReply& reply) {
        // Done before the check for an answer: a request that ends without one must also clear the
        // listing's flag, or its rows would stay locked.
        if (auto list = weakListing.lock(); list && *list) (*list)->EndEnterRoom();
        if (!reply.Answered()) return;
        // the row may have been made anew meanwhile (the filter shown again): the table's row answers
        TableData* target = nullptr;
        // The row object can still exist while its node is already destroyed, so both are checked.
        if (auto row = weakRow.lock(); row && *row && !(*row)->GetNode().IsDestroyed()) target = *row;
        // Falls back to the row that now stands for the same table, but only while the listing is
        // active; a hidden listing should not open a colour selector.
        if (auto list = weakListing.lock(); !target && list && *list && (*list)->IsActiveAndEnabled())
            target = (*list)->RowOf(tableId);
        if (target) {
            target->ResponseOfenterRoom(reply);
            return;
        }
        ShowLoader(false);
        auto response = EventResponse<EnterRoomData>::FromPacket(reply);
        // Only a successful answer means a seat is held; a refusal has nothing to give back.
        if (response && response->IsSuccess()) ReleaseSeat(tableId);
    };
    AnswerWait wait;
    // The callback leaves the loader alone when there is no answer, so hiding it then is left to
    // this action. It captures nothing and does not depend on the row.
    wait.stop = [] { ShowLoader(false); };
    const Dictionary payload = {
        {"tableId", tableId}, {"playerId", PlayerId()}, {"deviceId", Game::Lobby::deviceUniqueID}};
    requests->enterRoom(payload, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void TableData::ResponseOfenterRoom(const std::string& packet) {
    ShowLoader(false);
    Log::Debug("enterRoom Response: " + platform::MaskSecrets(packet));
    auto response = EventResponse<EnterRoomData>::FromPacket(packet);
    if (!response) {
        Log::Warning("enterRoom: " + response.error() + "; nothing opened");
        return;
    }
    if (!response->IsSuccess()) {
        const PlayerDetails* user = SignedIn();
        PlayOnlineInsufficientBalancePopup* popup = listing ? listing->insufficientBalancePopup : nullptr;
        // The popup needs the exact message text, a signed-in player with the wallet enabled, and
        // a popup assigned to the listing. If one of these is lacking, the server's message is
        // shown instead.
        if (response->message == PlayOnline::kInsufficientBalance && user && user->isWalletEnable && popup)
            MyExtension::Open(popup);
        else
            ShowMessage(response->message, "enterRoom");
        return;
    }
    if (!response->hasResult) {
        Log::Warning("enterRoom: \"success\" without the seat; nothing opened");
        return;
    }
    const EnterRoomData& room = response->result;
    if (UIManager* ui = GetUIManager(); ui && ui->assetOfGame) ui->assetOfGame->uniqueId = room.uniqueId;
    // Turned from names into indices before the selector opens, because OpenColorSelector passes
    // this list on as the taken colours.
    selectedColors = GotiColor::IndicesOfNames(room.selectedColor, "enterRoom");
    OpenColorSelector();
    if (ColorSelector* selector = listing ? listing->GetColorSelector() : nullptr) {
        selector->roomData = room;
        selector->SetToken();
    }
}

void TableData::OpenColorSelector() {
    ColorSelector* selector = listing ? listing->GetColorSelector() : nullptr;
    if (!selector) {
        Log::Warning("enterRoom: no colour selector to open");
        return;
    }
    // The selector belongs to the listing and may call back after this row is gone, so it gets a
    // weak handle instead of this.
    std::weak_ptr<TableData*> weak = self;
    selector->OpenColorSelector(
        TableId(), listing->GetGotiColors(), selectedColors, listing->playerColor,
        [weak](int i) {
            if (auto alive = weak.lock(); alive && *alive) (*alive)->SetPlayerColor(i);
        },
        nullptr);
}

// ---- choosing a colour through the row ----

void TableData::SetPlayerColor(int i) {
    // Checked first, since the index is turned into a colour name for the request further down.
    if (!GotiColor::Valid(i)) {
        Log::Warning("SetPlayerColor: colour index " + std::to_string(i) + " is outside 0-3; ignored");
        return;
    }
    // The listing learns of the choice before the request goes out, so it does not wait for the
    // server.
    if (listing) listing->SelectColor(i);
    UIManager* ui = GetUIManager();
    SocketGameManager* requests = GetSocketManager();
    if (!ui || !requests) {
        Log::Error("Custom Error: \"userSelectGoti\" not sent: no request emitter");
        return;
    }
    ShowLoader(true);
    std::weak_ptr<TableData*> weak = self;
    // Three cases: with the row gone, only the loader is closed; with an answer, the handler
    // closes it; without one, that is left to the wait's stop action.
    net::AckCallback ack = [weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) {
            ShowLoader(false);
            return;
        }
        if (reply.Answered()) (*alive)->ResponseOfuserSelectGoti(reply);
    };
    AnswerWait wait;
    wait.stop = [] { ShowLoader(false); };
    const Dictionary payload = {{"tableId", TableId()},
                                {"userSelectGoti", GotiColor::NameOf(i)},
                                {"playerId", PlayerId()},
                                {"deviceId", Game::Lobby::deviceUniqueID}};
    requests->userSelectGoti(payload, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void TableData::ResponseOfuserSelectGoti(const std::string& packet) {
    ShowLoader(false);
    Log::Debug("userSelectGoti Response: " + platform::MaskSecrets(packet));
    auto response = EventResponse<UserSelectGoti>::FromPacket(packet);
    if (!response) {
        Log::Warning("userSelectGoti: " + response.error() + "; nothing changed");
        return;
    }
    if (!response->IsSuccess()) {
        ShowMessage(response->message, "userSelectGoti");
        return;
    }
    if (!response->hasResult) {
        Log::Warning("userSelectGoti: \"success\" without the players; nothing changed");
        return;
    }
    selectData = response->result;
    // Worked out afresh from the players in the answer, replacing the list kept since the seat was
    // granted, so that a reopened selector starts from the latest colours.
    selectedColors = TakenColors(selectData, "userSelectGoti");
    ColorSelector* selector = listing ? listing->GetColorSelector() : nullptr;
    // Reopened only if it was closed while the answer was out; a selector still on screen is left
    // as it is.
    if (selector && !MyExtension::IsShown(selector)) {
        OpenColorSelector();
        // the free colours it had are still the latest it knows
        selector->SetToken();
    }
}

}  // namespace qirova
