/*
 * Lists the tables for one filter, a player count and a pawn count, and lets the player join one.
 * Opening sets the filter in GameStaticData, draws cached rows if there are some, requests a fresh
 * list and joins the server's listing for that filter. An answer is checked, cached and merged
 * into the rows by table id; pushed updates change a row's player count in between. Answers may
 * arrive late, so list requests are numbered and callbacks reach the screen through a weak handle.
 * Disabling the screen leaves the joined listing and clears the rows.
 */
#include "lobby/PlayOnline.h"

#include <algorithm>
#include <cmath>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "lobby/PlayOnlineInsufficientBalancePopup.h"
#include "lobby/TableData.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/EventSocket.h"
#include "shell/GameStaticData.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {
constexpr const char* kUpdateTableListingData = "UpdateTableListingData";
}

// The shared cell holds a plain pointer to this screen. Callbacks keep a weak reference to the
// cell, so they neither extend the screen's life nor call into it once it is gone.
PlayOnline::PlayOnline() : self(std::make_shared<PlayOnline*>(this)) {}

// Emptying the cell covers a callback that still holds it locked: its null test then fails and it
// stops.
PlayOnline::~PlayOnline() {
    *self = nullptr;
}

// Read afresh at each call, so it can differ from joinedFilter, which records the listing last
// joined.
PlayOnline::Filter PlayOnline::CurrentFilter() {
    return {GameStaticData::playerCount, GameStaticData::numberGoties};
}

// ---- opening and closing ----

void PlayOnline::OpenWindow(int i) {
    // The new player count is stored before the close below. The old listing is still the one
    // left, because OnDisable goes by joinedFilter and not by these shared values.
    GameStaticData::gamesType = GamesType::QuickPlay;
    GameStaticData::playerCount = i;
    // opened again for another table size: leave the shown filter and start over
    if (IsActiveAndEnabled()) MyExtension::Close(this);
    MyExtension::Open(this);
}

void PlayOnline::OnEnable() {
    MyExtension::Close(selector);
    if (playerColor && colorsOfPlayers[0].colorSprite) playerColor->SetSprite(colorsOfPlayers[0].colorSprite);
    Listen(true);
    if (title) title->SetText(std::to_string(GameStaticData::playerCount) + " Players");
    RefreshBalance();
    // Must precede CallTableListEvent, which takes the pawn count from here; each opening thus
    // starts at one pawn whatever was chosen before.
    GameStaticData::numberGoties = 1;
    CallTableListEvent();
    MyExtension::Close(insufficientBalancePopup);
}

void PlayOnline::OnDisable() {
    Listen(false);
    if (joinedFilter) LeaveTableListing(*joinedFilter);
    joinedFilter.reset();
    DestroyRows();
    ShowListLoader(false);
    // back to one pawn without asking for it: the next opening asks
    if (goti1) goti1->SetIsOn(true, false);
}

void PlayOnline::CloseButtonTap() {
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
    MyExtension::Close(this);
}

void PlayOnline::Listen(bool on) {
    if (on == listening) return;
    UIManager* ui = GetUIManager();
    EventSocket* root = ui ? ui->rootSocket : nullptr;
    if (!root) {
        if (on) Log::Warning("PlayOnline: no root socket; the player counts are not followed live");
        return;
    }
    // Set only once a socket was found, so after a failed start the next opening tries again.
    listening = on;
    if (!on) {
        root->Off(kUpdateTableListingData);
        return;
    }
    std::weak_ptr<PlayOnline*> weak = self;
    root->On(kUpdateTableListingData, [weak](const std::string& packet) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->OnUpdateTableListingData(packet);
    });
}

void PlayOnline::LateUpdate() {
    RefreshBalance();
}

// Called from LateUpdate, so it writes the text only when the balance differs from shownBalance.
// Without login data the balance counts as 0.
void PlayOnline::RefreshBalance() {
    UIManager* ui = GetUIManager();
    const AssetOfGame* asset = ui ? ui->assetOfGame : nullptr;
    const double balance = asset && asset->SavedLoginData ? asset->SavedLoginData->totalBalance : 0;
    if (!balanceText || balance == shownBalance) return;
    shownBalance = balance;
    balanceText->SetText(UtilityManager::DecimalFormat(balance));
}

// ---- the filter ----

void PlayOnline::OnGotiToggle(int count, bool on) {
    // When one toggle replaces another, the one switched off is ignored, so the change sends a
    // single list request.
    if (!on) return;
    GameStaticData::numberGoties = count;
    CallTableListEvent();
}

// Draws what is already known, then asks for the current list. Rows of the previous filter go
// first, since this also runs on a pawn change with the screen open.
void PlayOnline::CallTableListEvent() {
    DestroyRows();
    const Filter filter = CurrentFilter();
    const TableDataItem* cached = Cached(filter);
    if (cached)
        for (const GetAllTableData& table : cached->tableData) AddRow(table);
    ShowListLoader(!cached);

    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"getAllTable\" not sent: no request emitter");
        ShowListLoader(false);
        return;
    }
    // the server sends the counts of one filter: the one shown before is left first
    if (joinedFilter && *joinedFilter != filter) LeaveTableListing(*joinedFilter);

    const std::string tableType = std::to_string(filter.tableType);
    const std::string selectedGoti = std::to_string(filter.selectedGoti);
    // If request 4 is out and the player switches pawns, 5 is sent; the answer to 4 then no longer
    // equals requestsSent and leaves the rows alone.
    const std::uint64_t request = ++requestsSent;
    std::weak_ptr<PlayOnline*> weak = self;
    net::AckCallback ack = [weak, request](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->OnGetAllTable(request, reply);
    };
    UIManager* ui = GetUIManager();
    if (cached || !ui) {
        requests->getAllTable(tableType, selectedGoti, std::move(ack));
    } else {
        AnswerWait wait;
        // The number is compared here too: an old wait that ends must not hide the loader of a
        // newer request.
        wait.stop = [weak, request] {
            auto alive = weak.lock();
            if (alive && *alive && (*alive)->requestsSent == request) (*alive)->ShowListLoader(false);
        };
        // only the player still looking at this filter is told
        wait.playerWaits = [weak, request] {
            auto alive = weak.lock();
            return alive && *alive && (*alive)->requestsSent == request && (*alive)->IsActiveAndEnabled();
        };
        requests->getAllTable(tableType, selectedGoti, ui->AwaitAnswer(std::move(ack), std::move(wait)));
    }
    requests->JoinTableListing(tableType, selectedGoti, [](const net::AckReply& reply) {
        if (reply.Answered())
            Log::Debug("JoinTableListing response: " + platform::MaskSecrets(reply.args));
        else
            Log::Debug(std::string("JoinTableListing: no answer (") + net::Describe(reply.failure) + ")");
    });
    // Stored without waiting for the join's answer, so the next filter change or the disabling
    // sends the leave. Moving from {2, 1} to {2, 2} leaves {2, 1} and stores {2, 2}; asking again
    // for the same filter leaves nothing.
    joinedFilter = filter;
}

void PlayOnline::LeaveTableListing(const Filter& filter) {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Error on LeaveTableListing fucntion: no request emitter");
        return;
    }
    requests->LeaveTableListing(
        std::to_string(filter.tableType), std::to_string(filter.selectedGoti),
        [](const net::AckReply& reply) {
            if (reply.Answered())
                Log::Debug("LeaveTableListing response: " + platform::MaskSecrets(reply.args));
            else
                Log::Debug(std::string("LeaveTableListing: no answer (") + net::Describe(reply.failure) +
                           ")");
        });
}

// ---- the list ----

void PlayOnline::ShowListLoader(bool shown) {
    loading = shown;
    if (loader) loader->SetActive(shown);
    RefreshEmptyLine();
}

void PlayOnline::RefreshEmptyLine() {
    // Depends on both the loading flag and the row list, so code that changes either must call
    // this again.
    if (emptyText) emptyText->GetNode().SetActive(!loading && TableDataObjectList.empty());
}

void PlayOnline::DestroyRows() {
    // Children without a TableData are spared, so other nodes placed under Parent survive a
    // refill.
    if (Parent)
        for (const auto& child : Parent->Children())
            if (child->GetComponent<TableData>()) child->Destroy();
    TableDataObjectList.clear();
    RefreshEmptyLine();
}

TableData* PlayOnline::AddRow(const GetAllTableData& record) {
    if (!rowTemplate || !Parent) {
        Log::Error("Custom Error: PlayOnline has no row template");
        return nullptr;
    }
    TableData* row = rowTemplate(*Parent);
    // A null row must not enter TableDataObjectList, whose users call through its pointers without
    // a test.
    if (!row) return nullptr;
    row->listing = this;
    row->SetData(record);
    TableDataObjectList.push_back(row);
    RefreshEmptyLine();
    return row;
}

std::vector<GetAllTableData> PlayOnline::ValidTables(const std::vector<GetAllTableData>& tables) {
    std::vector<GetAllTableData> out;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        GetAllTableData table = tables[i];
        const std::string where = "getAllTable: table " + std::to_string(i);
        if (table._id.empty()) {
            Log::Warning(where + " has no \"_id\"; skipped");
            continue;
        }
        // Compares with the accepted tables only: one dropped for a bad fee does not block a later
        // one with the same id. Ids must be unique because rows are found by them.
        if (std::any_of(out.begin(), out.end(),
                        [&](const GetAllTableData& t) { return t._id == table._id; })) {
            Log::Warning(where + " repeats an earlier \"_id\"; skipped");
            continue;
        }
        // The finite test is needed beside the sign test: NaN < 0 is false, so NaN would otherwise
        // pass.
        if (!std::isfinite(table.entryFee) || table.entryFee < 0 || !std::isfinite(table.totalPrice) ||
            table.totalPrice < 0) {
            Log::Warning(where + " has a negative or unreadable fee or prize; skipped");
            continue;
        }
        if (table.onlineUser < 0) {
            Log::Warning(where + " has a negative player count; shown as 0");
            table.onlineUser = 0;
        }
        // Tested after the other checks, so skipped tables take no place and the warning comes
        // only when one more valid table turns up.
        if (out.size() == kMaxTables) {
            Log::Warning("getAllTable: more than " + std::to_string(kMaxTables) +
                         " tables; the rest are left out");
            break;
        }
        out.push_back(std::move(table));
    }
    return out;
}

const TableDataItem* PlayOnline::Cached(const Filter& filter) const {
    for (const TableDataItem& item : tableHistoryList)
        if (item.tableType == filter.tableType && item.selectedGoti == filter.selectedGoti) return &item;
    return nullptr;
}

// Keeps one entry per filter: a later answer replaces its tables rather than adding a second
// entry, which Cached would not reach.
void PlayOnline::Cache(const TableDataItem& item) {
    for (TableDataItem& entry : tableHistoryList)
        if (entry.tableType == item.tableType && entry.selectedGoti == item.selectedGoti) {
            entry.tableData = item.tableData;
            return;
        }
    tableHistoryList.push_back(item);
}

void PlayOnline::OnGetAllTable(std::uint64_t request, const net::AckReply& reply) {
    const bool latest = request == requestsSent;
    if (!reply.Answered()) {
        Log::Debug(std::string("getAllTable: no answer (") + net::Describe(reply.failure) + ")");
        return;
    }
    if (latest && IsActiveAndEnabled()) {
        ResponseOfgetAllTable(reply);
        return;
    }
    // an answer for a filter no longer shown only refreshes the cache
    Log::Debug("getAllTable  : " + platform::MaskSecrets(reply.args));
    auto response = PokerEventResponse<TableDataItem>::FromPacket(reply);
    if (response && response->IsSuccess() && response->hasResult) {
        TableDataItem item = response->result;
        item.tableData = ValidTables(item.tableData);
        Cache(item);
    }
}

void PlayOnline::ResponseOfgetAllTable(const std::string& packet) {
    Log::Debug("getAllTable  : " + platform::MaskSecrets(packet));
    // Hidden before the packet is read, so that an unreadable answer also ends the loading state.
    ShowListLoader(false);
    auto response = PokerEventResponse<TableDataItem>::FromPacket(packet);
    if (!response) {
        Log::Warning("getAllTable: " + response.error() + "; the list stays as shown");
        return;
    }
    // A refusal empties the list, while an unreadable packet or a success without a result keeps
    // the rows.
    if (!response->IsSuccess()) {
        DestroyRows();
        return;
    }
    if (!response->hasResult) {
        Log::Warning("getAllTable: \"success\" without tables; the list stays as shown");
        return;
    }
    TableDataItem item = response->result;
    item.tableData = ValidTables(item.tableData);
    Cache(item);
    // The answer is cached under the filter it names, but drawn only if that is the filter now
    // chosen.
    if (Filter{item.tableType, item.selectedGoti} != CurrentFilter()) return;
    ApplyTables(item);
}

// Merges instead of redrawing. With rows A and B shown and an answer of B and C, B is updated in
// place, C is appended and A is removed. Rows drawn from the cache are brought up to date this
// way.
void PlayOnline::ApplyTables(const TableDataItem& item) {
    for (const GetAllTableData& table : item.tableData) {
        auto row = std::find_if(TableDataObjectList.begin(), TableDataObjectList.end(),
                                [&](TableData* r) { return r->TableId() == table._id; });
        if (row != TableDataObjectList.end())
            (*row)->SetData(table);
        else
            AddRow(table);
    }
    Game::Lobby::SetSocketNamespace(item.nameSpace);
    // rows of tables that are gone
    std::erase_if(TableDataObjectList, [&](TableData* row) {
        // The row's id is read before its node is destroyed; erase_if then drops the pointer, so
        // the list keeps none to a destroyed row.
        const bool gone = std::none_of(item.tableData.begin(), item.tableData.end(),
                                       [&](const GetAllTableData& t) { return t._id == row->TableId(); });
        if (gone) row->GetNode().Destroy();
        return gone;
    });
    RefreshEmptyLine();
}

TableData* PlayOnline::RowOf(const std::string& tableId) const {
    for (TableData* row : TableDataObjectList)
        if (row->TableId() == tableId) return row;
    return nullptr;
}

// Changes a row on screen and not the cache, so rows drawn from the cache show the counts of the
// last cached answer. An update for a table without a row has no effect.
void PlayOnline::OnUpdateTableListingData(const std::string& packet) {
    Log::Debug("OnUpdateTableListingData : " + platform::MaskSecrets(packet));
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("UpdateTableListingData: " + object.error() + "; ignored");
        return;
    }
    const auto update = record::FromJson<UpdateTableListingData>(*object, "UpdateTableListingData");
    if (update.onlinePlayer < 0) {
        Log::Warning("UpdateTableListingData: a negative player count; ignored");
        return;
    }
    if (TableData* row = update.tableId.empty() ? nullptr : RowOf(update.tableId))
        row->UpdatePlayerOnlineCount(update.onlinePlayer);
}

// ---- colours ----

void PlayOnline::SelectColor(int colorIndex) {
    if (!GotiColor::Valid(colorIndex)) {
        Log::Warning("SelectColor: colour index " + std::to_string(colorIndex) + " is outside 0-3; ignored");
        return;
    }
    if (playerColor && colorsOfPlayers[colorIndex].colorSprite)
        playerColor->SetSprite(colorsOfPlayers[colorIndex].colorSprite);
    SetPlayersColor(colorIndex);
}

void PlayOnline::SetPlayersColor(int colorIndex) {
    if (!GotiColor::Valid(colorIndex)) {
        Log::Warning("PlayersColor: colour index " + std::to_string(colorIndex) + " is outside 0-3; ignored");
        return;
    }
    // The list keeps each colour once, in order of first choice, while playerSelectedColor is the
    // latest. Choosing 2, 0, 2 gives {2, 0} and 2.
    if (std::find(playersColors.begin(), playersColors.end(), colorIndex) == playersColors.end())
        playersColors.push_back(colorIndex);
    playerSelectedColor = colorIndex;
}

// ---- the seat request ----

void PlayOnline::BeginEnterRoom() {
    enterRoomOut = true;
    for (TableData* row : TableDataObjectList) row->RefreshJoinButton();
}

void PlayOnline::EndEnterRoom() {
    enterRoomOut = false;
    for (TableData* row : TableDataObjectList) row->RefreshJoinButton();
}

// ---- joining without a colour ----

void PlayOnline::DirectJoinGame(const std::string& tableId) {
    if (directJoinOut) {
        Log::Debug("DirectJoinGame: a join is already out; this one is not sent");
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"JoinRoom\" not sent: no request emitter");
        return;
    }
    // Set after the emitter check, so a missing emitter cannot block later joins, and before
    // sending, so an answer arriving during the call would not have its reset overwritten.
    directJoinOut = true;
    std::weak_ptr<PlayOnline*> weak = self;
    // The flag is cleared whether or not an answer came, so that another join can be tried.
    requests->JoinRoom(tableId, "", [weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        (*alive)->directJoinOut = false;
        if (reply.Answered())
            (*alive)->ResponseOfDirectJoin(reply);
        else
            Log::Debug(std::string("JoinRoom: no answer (") + net::Describe(reply.failure) + ")");
    });
}

// An unreadable or refused answer leaves the screen open for another choice. On success it closes,
// even when there is no start-wait screen to open.
void PlayOnline::ResponseOfDirectJoin(const std::string& packet) {
    Log::Debug("GetJoinRoomResponse  : " + platform::MaskSecrets(packet));
    auto response = EventResponse<nlohmann::json>::FromPacket(packet);
    if (!response || !response->IsSuccess()) return;
    UIManager* ui = GetUIManager();
    if (ui && ui->calls.openWaitForGame)
        ui->calls.openWaitForGame(kGameWillJoinSoon);
    else
        Log::Debug("DirectJoinGame: no start-wait screen yet");
    MyExtension::Close(this);
}

}  // namespace qirova
