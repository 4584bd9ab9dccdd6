/*
 * Fills a list row from a tournament record, counts its start time down each frame and sends the
 * join request. SetData, OnEnable and Update end in ShowCountdown, which switches between the
 * running timer and the Fade node. JoinTournament raises joinOut, and the answer or the wait's
 * stop lowers it; RefreshButtons derives both buttons from joinOut and data.joinTable, so it must
 * run after a change of either. The request's callbacks hold a weak handle, because the row may be
 * destroyed before the answer comes.
 */
#include "lobby/TmntListItem.h"

#include <cmath>

#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/PrizeDistribution.h"
#include "lobby/TournamentList.h"
#include "lobby/TournamentType.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/MessagePanel.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Without a UI manager or popup the text goes to the log, so a refusal still leaves a trace.
void ShowMessage(const std::string& text) {
    UIManager* ui = UIManager::instance;
    if (ui && ui->messagePanel)
        ui->messagePanel->DisplayMessage(eng::CutText(text, limits::kMessage));
    else
        Log::Warning("JoinTournament: no message popup for \"" + eng::CutText(text, limits::kToast) + "\"");
}

// Null for a missing or childless button; SetData then skips the fee.
eng::Text* FeeLabel(eng::Button* button) {
    if (!button || button->GetNode().ChildCount() == 0) return nullptr;
    return button->GetNode().Child(0)->GetComponent<eng::Text>();
}

}  // namespace

TmntListItem::TmntListItem() : self(std::make_shared<TmntListItem*>(this)) {}

// Nulling the cell matters although the shared pointer goes next: a callback that has already
// locked its weak copy keeps the cell alive and must find null in it.
TmntListItem::~TmntListItem() {
    *self = nullptr;
}

std::string TmntListItem::CountdownText(double seconds) {
    // NaN, infinity and negatives become 0 before the cast, since converting NaN or infinity to an
    // integer is undefined. Fractions are cut: 65.9 gives 65, shown as "01:05".
    const long long whole = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    const long long minutes = whole / 60, rest = whole % 60;
    std::string m = std::to_string(minutes), s = std::to_string(rest);
    if (m.size() < 2) m.insert(0, 1, '0');
    if (s.size() < 2) s.insert(0, 1, '0');
    return m + ":" + s;
}

void TmntListItem::SetData(const TournamentListItemData& record) {
    // The record also replaces joinTable, so it decides which button shows. joinOut is left alone,
    // so a refresh during a pending join does not enable the button again.
    data = record;
    tType = record.name;
    totalSeconds = record.startTime;
    const std::string name = eng::CutText(record.name, limits::kName);
    if (type) type->SetText(name);
    if (kind) {
        const TournamentType t = TournamentType::GetTournamentTypeFromName(record.name);
        kind->SetText(t.number > 0 ? t.displayName : "");
        kind->GetNode().SetActive(t.number > 0);
    }
    if (eng::Text* fee = FeeLabel(btnJoin))
        fee->SetText("\u20B9" + UtilityManager::DecimalFormat(data.entry_fee));
    if (pricePool) pricePool->SetText(UtilityManager::DecimalFormat(data.price_pool));
    if (playersJoined) playersJoined->SetText(std::to_string(data.playerOnline) + " Joined");
    RefreshButtons();
    ShowCountdown();
}

void TmntListItem::RefreshButtons() {
    if (btnJoin) {
        btnJoin->GetNode().SetActive(!data.joinTable);
        // one join at a time: a second one could take the fee twice
        btnJoin->interactable = !joinOut;
    }
    // The opposite condition to btnJoin's, so a row shows one of the two buttons at a time.
    if (btnOpenTournament) btnOpenTournament->GetNode().SetActive(data.joinTable);
}

void TmntListItem::OnEnable() {
    totalSeconds = data.startTime;
    ShowCountdown();
}

void TmntListItem::Update() {
    // The last step may overshoot, for example 0.01 less a frame of 0.016; ShowCountdown sets the
    // result back to 0.
    if (totalSeconds > 0) totalSeconds -= DeltaTime();
    ShowCountdown();
}

void TmntListItem::ShowCountdown() {
    if (totalSeconds > 0) {
        if (tableCloseTimer) {
            tableCloseTimer->SetText(CountdownText(totalSeconds));
            tableCloseTimer->GetNode().SetActive(true);
        }
        if (Fade) Fade->SetActive(false);
        return;
    }
    totalSeconds = 0;
    if (tableCloseTimer) {
        tableCloseTimer->SetText(kPleaseWait);
        tableCloseTimer->GetNode().SetActive(false);
    }
    if (Fade) Fade->SetActive(true);
}

// ---- joining ----

void TmntListItem::JoinTournament() {
    // The resting button stops taps, but this method is public, so the flag is tested here as
    // well.
    if (joinOut) {
        Log::Debug("JoinTournament: a join is already out; this tap is ignored");
        return;
    }
    UIManager* ui = GetUIManager();
    SocketGameManager* requests = GetSocketManager();
    // Tested before joinOut is raised: a return after that would leave the button off with no
    // callback to free it.
    if (!ui || !requests) {
        Log::Error("Custom Error: \"JoinTournament\" not sent: no request emitter");
        return;
    }
    // Raised before the send, so that an answer delivered within the call can lower it for good.
    joinOut = true;
    RefreshButtons();
    std::weak_ptr<TmntListItem*> weak = self;
    net::AckCallback ack = [weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) {
            if (reply.Answered()) Log::Debug("JoinTournament  : " + platform::MaskSecrets(reply.args));
            return;
        }
        TmntListItem& row = **alive;
        // Lowered before the answer is looked at, so success, refusal and silence all free the
        // button.
        row.joinOut = false;
        row.RefreshButtons();
        if (reply.Answered())
            row.ResponseOfJoinTournament(reply);
        else
            Log::Debug(std::string("JoinTournament: no answer (") + net::Describe(reply.failure) + ")");
    };
    AnswerWait wait;
    // Frees the button when the wait is stopped without an answer.
    wait.stop = [weak] {
        if (auto alive = weak.lock(); alive && *alive) {
            (*alive)->joinOut = false;
            (*alive)->RefreshButtons();
        }
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->JoinTournament(Id(), ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void TmntListItem::ResponseOfJoinTournament(const std::string& packet) {
    Log::Debug("JoinTournament  : " + platform::MaskSecrets(packet));
    auto response = EventResponse<nlohmann::json>::FromPacket(packet);
    if (!response) {
        Log::Warning("JoinTournament: " + response.error() + "; the row keeps its join button");
        return;
    }
    if (!response->IsSuccess()) {
        ShowMessage(response->message);
        return;
    }
    // Marks the row as joined at once instead of waiting for the next list refresh.
    data.joinTable = true;
    RefreshButtons();
    // With 8 seconds left the notice opens, with 45 it does not; a countdown already at 0 counts
    // as close.
    if (totalSeconds <= kNoticeSeconds && list) list->ShowTournamentMessage();
}

void TmntListItem::OpenPrizeDistribution() {
    // A row without a list falls back to the inherited lookup.
    PrizeDistribution* popup = list ? list->distribution : GetDistribution();
    if (!popup) {
        Log::Debug("TmntListItem: no prize popup");
        return;
    }
    popup->OpenPrizeDistribution(data.name, data.firstRank, data.secondRank,
                                 PrizeDistribution::PrizeText(data.entry_fee));
}

void TmntListItem::OpenTournament() {
    if (list) list->ShowTournamentMessage();
}

}  // namespace qirova
