/*
 * Shows the tournaments of the selected tab and asks for them again at a fixed interval. Choosing
 * a tab clears the rows, restarts the refresh sequence, shows what the cache holds for the tab and
 * sends a request. The answer goes through OnAnswer, is filtered by ValidEntries, stored in the
 * cache and merged into the rows. Each request carries its tab and a running number, so an answer
 * that arrives after a tab change updates the cache instead of the rows. The loader, the rows and
 * the empty line depend on one another through loading and items.
 */
#include "lobby/TournamentList.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "lobby/PrizeDistribution.h"
#include "lobby/TmntListItem.h"
#include "lobby/TopPlayerInfo.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/GameStaticData.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

using Answer = EventListResponse<TournamentListItemData>;

// Null if the UI manager, the asset object or the login data is missing. The pointer leads into
// SavedLoginData itself, so use it at once and do not keep it.
const PlayerDetails* SignedIn() {
    UIManager* ui = UIManager::instance;
    return ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData ? &*ui->assetOfGame->SavedLoginData
                                                                    : nullptr;
}

}  // namespace

TournamentList::TournamentList() : self(std::make_shared<TournamentList*>(this)) {}

// Answer callbacks may still hold the cell; the null tells them that the list is gone.
TournamentList::~TournamentList() {
    *self = nullptr;
    // Only the registered list clears the pointer, so the end of a duplicate leaves the first list
    // in place.
    if (instance == this) instance = nullptr;
}

void TournamentList::Awake() {
    if (instance && instance != this) {
        Log::Warning("TournamentList: a second list destroys itself");
        // Makes OnEnable return at once, so the second list builds no rows and sends no request.
        duplicate = true;
        GetNode().Destroy();
        return;
    }
    instance = this;
}

void TournamentList::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// The tab name as the request carries it. An empty result means there is no such tab, and
// CallTableListAPI then sends nothing.
std::string TournamentList::TabName(int tab) {
    switch (tab) {
        case 0:
            return "all";
        case 1:
            return "1v1";
        case 2:
            return "2winner";
        default:
            return "";
    }
}

// ---- opening and closing ----

void TournamentList::OnEnable() {
    if (duplicate) return;
    SetUserData();
    // Each opening starts on tab 0; the call also restarts the refresh sequence that OnDisable
    // stopped.
    ResetSelectedgameButtons(0);
}

void TournamentList::OnDisable() {
    // Hidden here so that the notice is not still up when the list opens again.
    HideTournamentMessage();
    StopSequence(refreshRoutine);
    // Also resets loading: left set, it would make the first request after reopening go out
    // without the loader.
    ShowLoader(false);
}

void TournamentList::ResetSelectedgameButtons(int GameSelect) {
    for (eng::Node* highlight : SelectedGame)
        if (highlight) highlight->SetActive(false);
    DestroyRows();
    // The restart gives the new tab a full interval before its first refresh, as its own request
    // goes out below.
    StopSequence(refreshRoutine);
    if (IsActiveAndEnabled()) refreshRoutine = StartSequence(RefreshLoop());
    // Must be set before CallTableListAPI, which takes the tab from here.
    SelectedGames = GameSelect;
    if (GameSelect >= 0 && GameSelect < kTabs && SelectedGame[std::size_t(GameSelect)])
        SelectedGame[std::size_t(GameSelect)]->SetActive(true);
    // Comes before the request, because CallTableListAPI raises the loader only when there are no
    // rows; a tab with cached rows is refreshed silently.
    ShowCached(GameSelect);
    CallTableListAPI();
}

eng::Sequence TournamentList::RefreshLoop() {
    // Waits first, since choosing the tab has already sent a request. The loop has no end of its
    // own; StopSequence ends it.
    for (;;) {
        co_await eng::Wait{kRefreshSeconds};
        // a refresh that falls while the connection is down is skipped: the socket would send
        // every missed one at once when it comes back
        if (RootConnected())
            RefreshTable(false);
        else
            Log::Debug("getTournamentsData: not connected; this refresh is skipped");
    }
}

bool TournamentList::IsRefreshRunning() const {
    return IsSequenceRunning(refreshRoutine);
}

bool TournamentList::RootConnected() const {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    return root && root->IsConnected();
}

void TournamentList::RefreshTable(bool displayLoader) {
    // Dropping the rows is what lets the request below take the path with the loader.
    if (displayLoader) DestroyRows();
    CallTableListAPI();
}

void TournamentList::CallTableListAPI() {
    // Copied now, because SelectedGames may have changed by the time the answer arrives.
    const int tab = SelectedGames;
    const std::string tabName = TabName(tab);
    if (tabName.empty()) {
        Log::Warning("getTournamentsData: tab " + std::to_string(tab) + " has no tab name; nothing sent");
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"getTournamentsData\" not sent: no request emitter");
        return;
    }
    // Counted only after the checks above, so a call that sends nothing does not make the
    // outstanding request look outdated.
    const std::uint64_t request = ++requestsSent;
    std::weak_ptr<TournamentList*> weak = self;
    net::AckCallback ack = [weak, tab, request](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->OnAnswer(tab, request, reply);
    };
    UIManager* ui = GetUIManager();
    // the first look at a tab waits behind the list's loader; refreshes are silent
    if (!ui || !items.empty() || loading || !IsActiveAndEnabled()) {
        requests->getTournamentsData(tabName, std::move(ack));
        return;
    }
    // Raised before the send, so an answer delivered within the call still leaves the loader down.
    ShowLoader(true);
    AnswerWait wait;
    // A newer request takes over the loader: if request 4 is stopped after 5 was sent, the loader
    // stays up.
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (alive && *alive && (*alive)->requestsSent == request) (*alive)->ShowLoader(false);
    };
    // Moving to another tab also ends the player's wait, even though the list is still open.
    wait.playerWaits = [weak, tab] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled() && (*alive)->SelectedGames == tab;
    };
    requests->getTournamentsData(tabName, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void TournamentList::OnAnswer(int tab, std::uint64_t request, const net::AckReply& reply) {
    // Suppose request 7 left for tab 0 and 8 for tab 1. When 7 is answered the loader stays up for
    // 8, and the entries go to the cache of tab 0.
    if (request == requestsSent) ShowLoader(false);
    if (!reply.Answered()) {
        Log::Debug(std::string("getTournamentsData: no answer (") + net::Describe(reply.failure) + ")");
        return;
    }
    if (IsActiveAndEnabled() && tab == SelectedGames) {
        OnGetTournamentsDataReceived(reply);
        return;
    }
    // an answer for a tab no longer shown only refreshes that tab's cache
    Log::Debug("OnGetTournamentsDataReceived : " + platform::MaskSecrets(reply.args));
    auto response = Answer::FromPacket(reply);
    // A refused or unreadable answer leaves the tab's earlier cache as it was.
    if (response && response->IsSuccess()) Cache(tab, ValidEntries(response->result));
}

// ---- the rows ----

std::vector<TournamentListItemData> TournamentList::ValidEntries(
    const std::vector<TournamentListItemData>& in) {
    std::vector<TournamentListItemData> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        TournamentListItemData entry = in[i];
        const std::string where = "getTournamentsData: tournament " + std::to_string(i);
        if (entry._id.empty()) {
            Log::Warning(where + " has no \"_id\"; skipped");
            continue;
        }
        // The first entry with an id wins. Ids must be unique, since RowOf and Merge match rows to
        // entries by id alone.
        if (std::any_of(out.begin(), out.end(),
                        [&](const TournamentListItemData& e) { return e._id == entry._id; })) {
            Log::Warning(where + " repeats an earlier \"_id\"; skipped");
            continue;
        }
        // The pointers lead into the local copy, so the caller's entries stay unchanged. One bad
        // amount does not cost the entry its place.
        for (double* money : {&entry.entry_fee, &entry.price_pool, &entry.firstRank, &entry.secondRank})
            if (!std::isfinite(*money) || *money < 0) {
                Log::Warning(where + " has a negative or unreadable amount; shown as 0");
                *money = 0;
            }
        if (entry.playerOnline < 0) entry.playerOnline = 0;
        // Must come before the std::min below, which would hand a NaN first argument straight
        // back.
        if (!std::isfinite(entry.startTime) || entry.startTime < 0) entry.startTime = 0;
        entry.startTime = std::min(entry.startTime, kMaxStartSeconds);
        // Tested after the skips above, so only a further usable entry triggers the warning, not a
        // faulty or repeated one.
        if (out.size() == kMaxTournaments) {
            Log::Warning("getTournamentsData: more than " + std::to_string(kMaxTournaments) +
                         " tournaments; the rest are left out");
            break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

void TournamentList::OnGetTournamentsDataReceived(const std::string& packet) {
    Log::Debug("OnGetTournamentsDataReceived : " + platform::MaskSecrets(packet));
    ShowLoader(false);
    auto response = Answer::FromPacket(packet);
    if (!response) {
        Log::Warning("getTournamentsData: " + response.error() + "; the list stays as shown");
        return;
    }
    // A refusal shows the server's message and leaves rows and cache alone.
    if (!response->IsSuccess()) {
        if (MessagePanel* panel = GetMessagePanel())
            panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
        return;
    }
    const std::vector<TournamentListItemData> entries = ValidEntries(response->result);
    // OnAnswer has already checked that the answer's tab is the one selected, so this is the right
    // cache slot.
    Cache(SelectedGames, entries);
    Merge(entries, response->hasResult);
}

// Updates rows in place when the ids are the same, which keeps a row's pending join, and otherwise
// builds all of them anew. With rows A and B and entries A and C, C is unknown, so both rows go
// and A and C are added in the answer's order.
void TournamentList::Merge(const std::vector<TournamentListItemData>& entries, bool hasResult) {
    if (hasResult) {
        if (!items.empty() && items.size() != entries.size()) {
            DestroyRows();
        } else {
            for (const TournamentListItemData& entry : entries)
                if (!RowOf(entry._id)) {
                    DestroyRows();
                    break;
                }
        }
    }
    for (const TournamentListItemData& entry : entries) {
        if (TmntListItem* row = RowOf(entry._id))
            row->SetData(entry);
        else
            AddRow(entry);
    }
    // Serves answers without a result, which skip the rebuild test above: if entries is empty,
    // each row is stale and the list empties. A row's node is destroyed in the same pass that
    // drops its pointer from items.
    std::erase_if(items, [&](TmntListItem* row) {
        const bool stale = entries.empty() || std::none_of(entries.begin(), entries.end(),
                                                           [&](const auto& e) { return e._id == row->Id(); });
        if (stale) row->GetNode().Destroy();
        return stale;
    });
    RefreshEmptyLine();
}

// Null when the template or the parent is missing, or the template yields no row; items is then
// unchanged.
TmntListItem* TournamentList::AddRow(const TournamentListItemData& entry) {
    if (!rowTemplate || !SelectedGameParent) {
        Log::Error("Custom Error: TournamentList has no row template");
        return nullptr;
    }
    TmntListItem* row = rowTemplate(*SelectedGameParent);
    if (!row) return nullptr;
    row->list = this;
    row->SetData(entry);
    // Activated after SetData, because the row's OnEnable takes its countdown from data.startTime.
    row->GetNode().SetActive(true);
    items.push_back(row);
    return row;
}

void TournamentList::DestroyRows() {
    for (TmntListItem* row : items) row->GetNode().Destroy();
    items.clear();
    RefreshEmptyLine();
}

TmntListItem* TournamentList::RowOf(const std::string& id) const {
    for (TmntListItem* row : items)
        if (row->Id() == id) return row;
    return nullptr;
}

// Scene time, or 0 without a scene. It serves only to measure the age of a cached answer.
double TournamentList::Now() const {
    return GetNode().GetScene() ? GetNode().GetScene()->Time() : 0;
}

void TournamentList::Cache(int tab, const std::vector<TournamentListItemData>& entries) {
    if (tab < 0 || tab >= kTabs) return;
    // The time is stored with the entries so that ShowCached can take their age off the
    // countdowns.
    cache[std::size_t(tab)] = Cached{entries, Now()};
}

void TournamentList::ShowCached(int tab) {
    if (tab < 0 || tab >= kTabs || !cache[std::size_t(tab)]) return;
    // the countdowns go on from where the cached answer left them
    const Cached& cached = *cache[std::size_t(tab)];
    // An entry cached at time 300 with 120 seconds to go shows 75 at time 345. The lower bound of
    // 0 keeps a clock that reads less than receivedAt from lengthening the countdown.
    const double elapsed = std::max(0.0, Now() - cached.receivedAt);
    // Each entry is copied, so the cache keeps its original startTime; otherwise the elapsed time
    // would be taken off again at the next visit.
    for (TournamentListItemData entry : cached.entries) {
        entry.startTime = std::max(0.0, entry.startTime - elapsed);
        AddRow(entry);
    }
    RefreshEmptyLine();
}

void TournamentList::ShowLoader(bool shown) {
    loading = shown;
    if (loader) loader->SetActive(shown);
    RefreshEmptyLine();
}

void TournamentList::RefreshEmptyLine() {
    // While loading, the line stays hidden, so the list is not called empty before its answer is
    // in.
    if (emptyText) emptyText->GetNode().SetActive(!loading && items.empty());
}

// ---- header and actions ----

void TournamentList::SetChips(double value) {
    if (txtChips) txtChips->SetText(UtilityManager::DecimalFormat(value));
}

void TournamentList::SetUserData() {
    if (playerInfo) playerInfo->SetPlayerData();
}

void TournamentList::GoHome() {
    MyExtension::Close(this);
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
}

void TournamentList::OpenStoreScreen() {
    UIManager* ui = GetUIManager();
    if (!ui) return;
    const PlayerDetails* user = SignedIn();
    // With nobody signed in, the default value in PlayerDetails decides.
    const bool wallet = user ? user->isWalletEnable : PlayerDetails{}.isWalletEnable;
    const void* slot =
        wallet ? static_cast<const void*>(ui->storeScreen) : static_cast<const void*>(ui->inAppPurchasePanel);
    // Asked only on the in-app purchase route. A non-empty text is the reason to show, and the
    // list stays open.
    if (!wallet && ui->calls.inAppPurchaseUnavailable) {
        if (const std::string why = ui->calls.inAppPurchaseUnavailable(); !why.empty()) {
            if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(why);
            return;
        }
    }
    // The slot is looked up before anything opens or closes, so the player is not left without a
    // screen.
    if (!slot || !ui->FindSlotComponent(slot)) {
        Log::Debug(std::string("TournamentList: no ") + (wallet ? "deposit" : "in-app purchase") +
                   " screen yet; the list stays open");
        return;
    }
    if (wallet)
        ui->OpenSlot(ui->storeScreen);
    else
        ui->OpenSlot(ui->inAppPurchasePanel);
    // Reached only after one of the two screens was asked to open; the earlier returns leave the
    // list up.
    MyExtension::Close(this);
}

void TournamentList::OpenProfilePanel() {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->calls.openProfile) {
        Log::Debug("TournamentList: no profile screen yet");
        return;
    }
    ui->calls.openProfile();
}

void TournamentList::OpenGame() {
    UIManager* ui = GetUIManager();
    // All checks come before Close, so the list does not vanish when there is no match screen to
    // replace it.
    if (!ui || !ui->LocalGameScreen || !ui->FindSlotComponent(ui->LocalGameScreen)) {
        Log::Debug("TournamentList: no local match screen; the list stays open");
        return;
    }
    MyExtension::Close(this);
    ui->OpenSlot(ui->LocalGameScreen);
    GameStaticData::gamesType = GamesType::Tournament;
}

void TournamentList::ShowTournamentMessage() {
    if (tournamentMessage) tournamentMessage->SetActive(true);
}

void TournamentList::HideTournamentMessage() {
    if (tournamentMessage) tournamentMessage->SetActive(false);
}

}  // namespace qirova
