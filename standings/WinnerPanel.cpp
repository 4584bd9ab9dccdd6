/*
 * Turns a tab choice into a marker, a redraw from remembered rows and a request, then routes the
 * answer back by the period it was asked for. Each request's callbacks carry its period, player
 * and number as needed, because tab and player may both have changed by the time they run. They
 * reach the panel through a weak pointer to `self`, so a late answer cannot touch a destroyed
 * panel. `remembered` is written by successful answers and emptied when another player is found
 * signed in.
 */
#include "standings/WinnerPanel.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/net/Socket.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "standings/WinnerData.h"

namespace qirova {

using platform::Log;

namespace {

using Answer = PokerEventResponse<LeaderboardResultData>;

std::string SignedInId() {
    UIManager* ui = UIManager::instance;
    return ui ? ui->SignedInPlayerId() : std::string();
}

}  // namespace

WinnerPanel::WinnerPanel() : self(std::make_shared<WinnerPanel*>(this)) {}

// A callback that has already locked `self` keeps the pointer cell alive past this destructor; the
// null tells it that the panel is gone.
WinnerPanel::~WinnerPanel() {
    *self = nullptr;
}

std::string WinnerPanel::RecordType(int tab) {
    switch (tab) {
        case 1:
            return "monthly";
        case 2:
            return "all";
        default:
            return "daily";
    }
}

void WinnerPanel::OnEnable() {
    ResetSelectedgameButtons(0);
}

// Only the drawn rows go; `remembered` stays, so the next opening can draw at once.
void WinnerPanel::OnDisable() {
    rows.Destroy();
    rows.ShowLoader(false);
}

// An index outside 0 to 2 lights no marker and is asked for as "daily", the default of RecordType.
void WinnerPanel::ResetSelectedgameButtons(int GameSelect) {
    for (eng::Node* marker : SelectedGame)
        if (marker) marker->SetActive(false);
    SelectedGames = GameSelect;
    if (GameSelect >= 0 && GameSelect < kTabs && SelectedGame[std::size_t(GameSelect)])
        SelectedGame[std::size_t(GameSelect)]->SetActive(true);
    // what this period showed last time stands until its answer comes
    const std::string id = SignedInId();
    // Must come before the lookup below, or the previous player's rows would be drawn for the new
    // one.
    if (id != rememberedFor) {
        remembered.clear();
        rememberedFor = id;
    }
    auto it = remembered.find(RecordType(GameSelect));
    if (it != remembered.end())
        rows.Fill(SelectedGameTableList, wDataObj, it->second, "WinnerPanel");
    else
        rows.Destroy();
    CallTableListApi();
}

void WinnerPanel::CallTableListApi() {
    callEvent(RecordType(SelectedGames));
}

void WinnerPanel::callEvent(const std::string& recordType) {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"LeaderBoard\" not sent: no request emitter");
        return;
    }
    // Only the newest request owns the loader: if "daily" goes out as 1 and "monthly" as 2, a
    // failed answer to 1 leaves the loader turning for 2.
    const std::uint64_t request = ++requestsSent;
    const std::string playerId = SignedInId();
    std::weak_ptr<WinnerPanel*> weak = self;
    net::AckCallback ack = [weak, recordType, playerId, request](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive)
            (*alive)->OnAnswer(recordType, playerId, request, reply);
    };
    UIManager* ui = GetUIManager();
    // Without a UIManager the request still goes out, but with no loader and no wait handling.
    if (!ui) {
        requests->LeaderBoard("win", recordType, std::move(ack));
        return;
    }
    // the loader covers an empty list only; remembered rows stay readable while they refresh
    rows.ShowLoader(rows.Items().empty());
    AnswerWait wait;
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (alive && *alive && (*alive)->requestsSent == request) (*alive)->rows.ShowLoader(false);
    };
    // True only while the panel is enabled and still on the period this request asked for.
    wait.playerWaits = [weak, recordType] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->Showing(recordType);
    };
    requests->LeaderBoard("win", recordType, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

bool WinnerPanel::Showing(const std::string& recordType) const {
    return IsActiveAndEnabled() && RecordType(SelectedGames) == recordType;
}

void WinnerPanel::OnAnswer(const std::string& recordType, const std::string& playerId, std::uint64_t request,
                           const net::AckReply& reply) {
    // Done before the failure check, so a request that got no answer also ends its loader.
    if (request == requestsSent) rows.ShowLoader(false);
    if (!reply.Answered()) {
        Log::Debug(std::string("LeaderBoard win: no answer (") + net::Describe(reply.failure) + ")");
        return;
    }
    Log::Debug("LeaderBoard  : " + platform::MaskSecrets(reply.args));
    // The player may have changed while the request was under way; the check stands before
    // anything is remembered or drawn.
    if (playerId != SignedInId()) {
        Log::Debug("LeaderBoard win: asked for another player; dropped");
        return;
    }
    ResponseOfLeaderBoard(recordType, reply);
}

void WinnerPanel::ResponseOfLeaderBoard(const std::string& recordType, const std::string& packet) {
    auto response = Answer::FromPacket(packet);
    // An unreadable answer changes neither the drawn rows nor the remembered ones.
    if (!response) {
        Log::Warning("LeaderBoard win: " + response.error() + "; the list stays as shown");
        return;
    }
    const bool shown = Showing(recordType);
    // An older request for the same period counts too: after daily, monthly, daily again, the
    // answer to the first one already ends the loader and fills the list.
    if (shown) rows.ShowLoader(false);
    if (!response->IsSuccess()) {
        // A refusal for a period the player has left is dropped without a message.
        if (!shown) return;
        if (MessagePanel* panel = GetMessagePanel())
            panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
        return;
    }
    // An empty list is remembered as well, replacing the older rows. Trimming here bounds what is
    // kept, so Fill has nothing left to cut.
    std::vector<LeaderboardResult>& kept = remembered[recordType];
    kept = response->result.list;
    if (kept.size() > standings::kMaxRows) kept.resize(standings::kMaxRows);
    // a period no longer shown keeps its rows for its next showing and draws nothing now
    if (shown) rows.Fill(SelectedGameTableList, wDataObj, kept, "WinnerPanel");
}

}  // namespace qirova
