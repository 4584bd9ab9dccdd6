/*
 * Runs a history screen: asks the server for the signed-in player's records and shows them as
 * rows. Opening the screen leads from OnEnable through CallEvent to Send, and the reply comes back
 * to OnAnswer, which checks the player and the packet before it rebuilds the rows with AddRow. The
 * last accepted packet is kept with its player, so a repeated answer changes nothing.
 */
#include "wallet/HistoryList.h"

#include "engine/Node.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

HistoryList::HistoryList() : self(std::make_shared<HistoryList*>(this)) {}

// Callbacks hold weak copies of `self`; clearing the pointer also covers one that has already
// locked its copy.
HistoryList::~HistoryList() {
    *self = nullptr;
}

std::string HistoryList::CurrentPlayerId() {
    UIManager* ui = UIManager::instance;
    return ui ? ui->SignedInPlayerId() : std::string();
}

void HistoryList::OnEnable() {
    const std::string player = CurrentPlayerId();
    if (previousEventCallPlayerId != player) {
        // another player's list is neither shown nor compared with
        previousEventResponse.Clear();
        Reset();
        listShown = false;
        ShowLoader(true);
        previousEventCallPlayerId = player;
    }
    if (scrollView) scrollView->ScrollToStart();
    CallEvent();
}

void HistoryList::CallEvent() {
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error(std::string("Custom Error: \"") + EventName() + "\" not sent: no request emitter");
        ShowLoader(false);
        return;
    }
    const std::string askedFor = CurrentPlayerId();
    // The number identifies the latest request. If request 1 is still waiting when request 2 goes
    // out, the stop call of 1 finds 2 here and leaves the loader alone.
    const std::uint64_t request = ++requestsSent;
    std::weak_ptr<HistoryList*> weak = self;
    const std::string event = EventName();
    net::AckCallback ack = [weak, askedFor, event](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive) {
            (*alive)->OnAnswer(askedFor, reply);
            return;
        }
        if (reply.Answered()) Log::Debug(event + "  : " + platform::MaskSecrets(reply.args));
    };
    // only the first look for a player waits behind the indicator; later ones refresh quietly
    if (!loading) {
        Send(*requests, std::move(ack));
        return;
    }
    AnswerWait wait;
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (alive && *alive && (*alive)->requestsSent == request) (*alive)->ShowLoader(false);
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    Send(*requests, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void HistoryList::OnAnswer(const std::string& askedFor, const net::AckReply& reply) {
    const std::string event = EventName();
    // The player may change while the request is out. If A asked and B has signed in since, the
    // answer is dropped, and B's loader is not touched.
    const bool samePlayer = askedFor == CurrentPlayerId() && askedFor == previousEventCallPlayerId;
    if (samePlayer) ShowLoader(false);
    if (!reply.Answered()) {
        Log::Debug(event + ": no answer (" + net::Describe(reply.failure) + ")");
        return;
    }
    const std::string& packet = reply.args;
    Log::Debug(event + "  : " + platform::MaskSecrets(packet));
    if (!samePlayer) {
        Log::Debug(event + ": the answer was for another player; ignored");
        return;
    }
    if (previousEventResponse.Same(askedFor, packet)) return;
    auto response = PokerEventListResponse<nlohmann::json>::FromPacket(packet);
    if (!response) {
        Log::Warning(event + ": " + response.error() + "; the list stays as shown");
        return;
    }
    if (!response->IsSuccess()) {
        // the rows shown stay, and the refusal is not remembered: the same list asked for again redraws
        if (IsActiveAndEnabled())
            if (MessagePanel* panel = GetMessagePanel())
                panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
        return;
    }
    // Kept only after parsing and success, so a bad packet or a refusal never counts as the list
    // on screen.
    previousEventResponse.Keep(askedFor, packet);
    Reset();
    listShown = true;
    const auto& elements = response->result;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // Only rows that AddRow accepted count towards the limit, and exactly kMaxRows records
        // give no warning.
        if (rowCount == kMaxRows) {
            Log::Warning(event + ": more than " + std::to_string(kMaxRows) +
                         " records; the rest are left out");
            break;
        }
        if (AddRow(elements[i], event + ": record " + std::to_string(i))) ++rowCount;
    }
    RefreshEmptyLine();
}

void HistoryList::Reset() {
    // Walking up by index relies on Destroy leaving the child list as it is during the loop;
    // immediate removal would skip every second row.
    if (dataParent)
        for (std::size_t i = 0; i < dataParent->ChildCount(); ++i) dataParent->Child(i)->Destroy();
    rowCount = 0;
    RefreshEmptyLine();
}

void HistoryList::CloseButtonTap() {
    MyExtension::Close(this);
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
}

void HistoryList::ShowLoader(bool shown) {
    loading = shown;
    if (loader) loader->SetActive(shown);
    RefreshEmptyLine();
}

void HistoryList::RefreshEmptyLine() {
    // Requiring listShown keeps a failed first request from looking like an empty history.
    if (emptyText) emptyText->GetNode().SetActive(listShown && !loading && rowCount == 0);
}

}  // namespace qirova
