/*
 * Asks for the player's referrals at each enabling and rebuilds the rows from the answer.
 * CallEvent clears the rows and shows the loader only when the player has changed, so a reopened
 * list keeps its old rows until the answer comes. OnAnswer drops an answer meant for another
 * player and hands the rest to ResponseOfGetGameDetails. The loader and the empty line both follow
 * from loading and items, which is why changes to either go through ShowLoader or DestroyRows.
 */
#include "wallet/ReferAndEarn.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/net/Socket.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "wallet/ReferEarnData.h"

namespace qirova {

using platform::Log;

namespace {

using Answer = PokerEventListResponse<referResultItemData>;

std::string SignedInId() {
    UIManager* ui = UIManager::instance;
    return ui ? ui->SignedInPlayerId() : std::string();
}

}  // namespace

ReferAndEarn::ReferAndEarn() : self(std::make_shared<ReferAndEarn*>(this)) {}

ReferAndEarn::~ReferAndEarn() {
    *self = nullptr;
}

void ReferAndEarn::OnEnable() {
    CallEvent();
}

void ReferAndEarn::OnDisable() {
    // Reopening for the same player doesn't bring the loader back, even if the request is still
    // out.
    ShowLoader(false);
}

void ReferAndEarn::CallEvent() {
    const std::string playerId = SignedInId();
    if (previousEventCallPlayerId != playerId) {
        // another player's referrals never show for this one
        DestroyRows();
        // Must follow DestroyRows, which may switch the empty line on; this call hides it for as
        // long as the list is loading.
        ShowLoader(true);
        previousEventCallPlayerId = playerId;
    }
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"GetGameDetails\" not sent: no request emitter");
        ShowLoader(false);
        return;
    }
    // The number and the player id travel with the callback, so a late answer can be told from the
    // current one.
    const std::uint64_t request = ++requestsSent;
    std::weak_ptr<ReferAndEarn*> weak = self;
    net::AckCallback ack = [weak, playerId, request](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->OnAnswer(playerId, request, reply);
    };
    UIManager* ui = GetUIManager();
    if (!ui) {
        requests->GetGameDetails(0, "", false, "refer", std::move(ack));
        return;
    }
    AnswerWait wait;
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        // Only the newest request may end the loader here: with 1 and 2 both out, the end of wait
        // 1 leaves it on for 2.
        if (alive && *alive && (*alive)->requestsSent == request) (*alive)->ShowLoader(false);
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->GetGameDetails(0, "", false, "refer", ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void ReferAndEarn::OnAnswer(const std::string& playerId, std::uint64_t request, const net::AckReply& reply) {
    // If request 1 was for one player and 2 for the next, the answer to 1 leaves the loader on and
    // is then dropped below.
    if (request == requestsSent) ShowLoader(false);
    if (!reply.Answered()) {
        Log::Debug(std::string("GetGameDetails refer: no answer (") + net::Describe(reply.failure) + ")");
        return;
    }
    Log::Debug("GetGameDetails  : " + platform::MaskSecrets(reply.args));
    // Compared with the player signed in now, not with the one last asked for, as the sign-in can
    // change while the request is out.
    if (playerId != SignedInId()) {
        Log::Debug("GetGameDetails refer: asked for another player; dropped");
        return;
    }
    ResponseOfGetGameDetails(reply);
}

void ReferAndEarn::ResponseOfGetGameDetails(const std::string& packet) {
    ShowLoader(false);
    auto response = Answer::FromPacket(packet);
    if (!response) {
        Log::Warning("GetGameDetails refer: " + response.error() + "; the list stays as shown");
        return;
    }
    // Placed after the parse check, so an unreadable answer keeps the old rows while a readable
    // refusal clears them.
    DestroyRows();
    if (!response->IsSuccess()) {
        // The answer may arrive after the list was closed; its message is then not shown over
        // another screen.
        if (IsActiveAndEnabled())
            if (MessagePanel* panel = GetMessagePanel())
                panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
        return;
    }
    if (!rowTemplate || !RootParent) {
        Log::Error("Custom Error: ReferAndEarn has no row template");
        return;
    }
    const std::vector<referResultItemData>& entries = response->result;
    if (entries.size() > kMaxRows)
        Log::Warning("GetGameDetails refer: " + std::to_string(entries.size()) + " rows; the first " +
                     std::to_string(kMaxRows) + " are shown");
    // With 1200 entries, 1000 rows are made; a row the template fails to make is skipped and not
    // replaced by a later entry.
    const std::size_t count = std::min(entries.size(), kMaxRows);
    for (std::size_t i = 0; i < count; ++i) {
        ReferEarnData* row = rowTemplate(*RootParent);
        if (!row) continue;
        row->SetData(entries[i]);
        row->GetNode().SetActive(true);
        items.push_back(row);
    }
    // DestroyRows switched the empty line on while items was empty; this second call switches it
    // off now that there are rows, or leaves it on if none were made.
    ShowLoader(false);
}

void ReferAndEarn::DestroyRows() {
    for (ReferEarnData* row : items) row->GetNode().Destroy();
    items.clear();
    // The rows are gone at this point, so only loading decides whether the empty line shows.
    if (emptyText) emptyText->SetActive(!loading);
}

void ReferAndEarn::ShowLoader(bool shown) {
    loading = shown;
    if (loader) loader->SetActive(shown);
    if (emptyText) emptyText->SetActive(!loading && items.empty());
}

void ReferAndEarn::CloseWindow() {
    MyExtension::Close(this);
    UIManager* ui = GetUIManager();
    if (!ui) return;
    // The profile screen is opened only if its slot holds a component; otherwise the player lands
    // on the home screen.
    if (ui->profileScreen && ui->FindSlotComponent(ui->profileScreen)) {
        ui->OpenSlot(ui->profileScreen);
        return;
    }
    Log::Debug("ReferAndEarn: no profile screen; home instead");
    ui->ShowHomeScreen();
}

void ReferAndEarn::OpenMonth(bool lastMonth) {
    UIManager* ui = GetUIManager();
    // Checked before closing, so the list stays open when there is no leaderboard to replace it.
    if (!ui || !ui->calls.openReferralMonths) {
        Log::Debug("ReferAndEarn: no leaderboard; the list stays open");
        return;
    }
    MyExtension::Close(this);
    ui->calls.openReferralMonths(lastMonth);
}

}  // namespace qirova
