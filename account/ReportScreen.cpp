/*
 * Fetches, keeps and shows the earnings report for one chosen period. OnSelectFilter marks the
 * period and either shows the kept copy through SetData or has CallEvent ask the server; OnAnswer
 * then stores the reply under the period it was asked for and shows it if that period is still on
 * screen. Two counters sort out late answers: requestsSent tells whether an answer belongs to the
 * newest request and may end the wait, cacheGeneration whether it was asked before the last
 * ClearData. Closing the screen leaves the kept periods in place; ClearData empties them.
 */
#include "account/ReportScreen.h"

#include "account/ReportData.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

// self is a shared cell holding this pointer. Request callbacks keep a weak reference to it and
// look through it, so an answer that comes after destruction finds nothing to call.
ReportScreen::ReportScreen() : self(std::make_shared<ReportScreen*>(this)) {}

ReportScreen::~ReportScreen() {
    *self = nullptr;
    // A duplicate being destroyed must not unregister the real instance.
    if (instance == this) instance = nullptr;
}

void ReportScreen::Awake() {
    if (instance && instance != this) {
        Log::Warning("ReportScreen: a second report destroys itself");
        // The flag makes OnEnable return early, so a duplicate never sends a request of its own.
        duplicate = true;
        GetNode().Destroy();
        return;
    }
    instance = this;
}

// These names serve both as the filter sent to the server and as the keys CacheOf compares, so the
// two functions must change together.
std::string ReportScreen::FilterName(int select) {
    switch (select) {
        case 0:
            return "today";
        case 1:
            return "weekly";
        case 2:
            return "monthly";
        default:
            return "";
    }
}

void ReportScreen::OnEnable() {
    if (duplicate) return;
    // the totals are emptied before a kept period is shown, not after
    EmptyTotals();
    OnSelectFilter(0);
}

void ReportScreen::OnDisable() {
    // The loader is hidden here because OnAnswer leaves it alone once waiting is false. The answer
    // itself is still kept for the next opening unless ClearData runs first.
    if (waiting) {
        waiting = false;
        if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
    }
}

void ReportScreen::OnSelectFilter(int select) {
    const std::string name = FilterName(select);
    // Returning before filterData is assigned keeps the earlier period and its marks in place.
    if (name.empty()) {
        Log::Warning("ReportScreen: no filter " + std::to_string(select));
        return;
    }
    filterData = name;
    for (int i = 0; i < kFilters; ++i) {
        const bool chosen = i == select;
        if (eng::Node* bg = filterBackgrounds[std::size_t(i)]) bg->SetActive(chosen);
        if (eng::Image* img = filterImages[std::size_t(i)]) img->SetSprite(chosen ? filterOn : filterOff);
    }
    // The first test asks whether the name has a slot, the second whether that slot has been
    // filled.
    if (std::optional<ReportListData>* cached = CacheOf(filterData); cached && *cached) {
        SetData(**cached);
        return;
    }
    CallEvent();
}

void ReportScreen::CallEvent() {
    Log::Debug("CALL EVENT");
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"GetGameDetails\" not sent: no request emitter");
        return;
    }
    // Copied because the members may change before the answer comes. Example: today goes out as
    // request 1, then weekly as request 2. Answer 1 does not equal requestsSent (2), so the loader
    // stays; it is stored as today's report but not shown, since filterData is now "weekly".
    const std::string filter = filterData;
    const std::uint64_t request = ++requestsSent;
    const std::uint64_t asked = cacheGeneration;
    // Set before RefreshEmptyLine, which would otherwise show the empty line while the rows are
    // still on their way.
    waiting = true;
    RefreshEmptyLine();
    ui->OpenLoader(true, "");
    std::weak_ptr<ReportScreen*> weak = self;
    AnswerWait wait;
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        // An older request that gives up must not end the wait of a newer one.
        if (!alive || !*alive || (*alive)->requestsSent != request) return;
        (*alive)->waiting = false;
        (*alive)->RefreshEmptyLine();
        if (UIManager* u = UIManager::instance) u->OpenLoader(false, "");
    };
    wait.playerWaits = [weak, filter] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled() && (*alive)->filterData == filter;
    };
    requests->GetGameDetails(0, filter, false, "report",
                             ui->AwaitAnswer(
                                 [weak, filter, request, asked](const net::AckReply& reply) {
                                     auto alive = weak.lock();
                                     if (!alive || !*alive || !reply.Answered()) return;
                                     (*alive)->OnAnswer(filter, request, asked, reply);
                                 },
                                 std::move(wait)));
}

void ReportScreen::OnAnswer(const std::string& filter, std::uint64_t request, std::uint64_t asked,
                            const std::string& packet) {
    Log::Debug("GetGameDetails  : " + platform::MaskSecrets(packet));
    if (request == requestsSent && waiting) {
        waiting = false;
        RefreshEmptyLine();
        if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
    }
    auto last = ExtantionMethods::LastObject(packet);
    if (!last) {
        Log::Warning("GetGameDetails: " + last.error() + "; the report stays as shown");
        return;
    }
    ReportListData data = record::FromJson<ReportListData>(*last, "ReportListData");
    // Decides whether the answer may touch the screen: the panel is open, the same period is
    // chosen and ClearData has not run since the request.
    const bool current = IsActiveAndEnabled() && filter == filterData && asked == cacheGeneration;
    if (!data.IsSuccess()) {
        if (current)
            if (MessagePanel* panel = GetMessagePanel())
                panel->DisplayMessage(eng::CutText(data.message, limits::kMessage));
        return;
    }
    // Cut before storing, so the kept copy is capped too: 1200 rows become 1000. The totals come
    // from the answer and are not summed from the rows, so the cut does not change them.
    if (data.result.size() > kMaxRows) {
        Log::Warning("GetGameDetails: more than " + std::to_string(kMaxRows) +
                     " report rows; the rest are left out");
        data.result.resize(kMaxRows);
    }
    // an answer for a period no longer shown is only kept under the period it was asked for, and
    // not at all once the profile that asked has closed
    if (asked != cacheGeneration) return;
    if (std::optional<ReportListData>* cached = CacheOf(filter)) *cached = data;
    if (current) SetData(data);
}

// Rebuilds the list from nothing, for kept and fresh reports alike. Without a template or parent
// the list stays empty but the totals are still set.
void ReportScreen::SetData(const ReportListData& data) {
    DestroyRows();
    if (rowTemplate && RootParent) {
        rows.reserve(data.result.size());
        for (const report::Result& day : data.result) {
            ReportData* row = rowTemplate(*RootParent);
            // A template that yields no row ends the list; the rows made so far stay.
            if (!row) break;
            row->SetData(day);
            row->GetNode().SetActive(true);
            rows.push_back(row);
        }
    } else {
        Log::Error("Custom Error: ReportScreen has no row template");
    }
    if (txtTotalPurchase) txtTotalPurchase->SetText(UtilityManager::ShortestNumber(data.total.totalPurchase));
    if (txtTotalWin) txtTotalWin->SetText(UtilityManager::ShortestNumber(data.total.totalWin));
    if (txtTotalBet) txtTotalBet->SetText(UtilityManager::ShortestNumber(data.total.totalBet));
    if (txtTotalRefer) txtTotalRefer->SetText(UtilityManager::ShortestNumber(data.total.totalReffer));
    if (txtTotalOther) txtTotalOther->SetText(UtilityManager::ShortestNumber(data.total.totalBonus));
    // DestroyRows already refreshed the line while the list was empty; this second call hides it
    // again if rows were added.
    RefreshEmptyLine();
}

// Forgets all three periods and raises the generation. A request asked under generation 0 and
// answered under 1 is neither stored nor shown, though it can still end the wait.
void ReportScreen::ClearData() {
    todayReportData.reset();
    weeklyReportData.reset();
    monthlyReportData.reset();
    // answers still on their way belong to the profile opening that asked
    ++cacheGeneration;
    DestroyRows();
}

void ReportScreen::CloseWindow() {
    MyExtension::Close(this);
    if (UIManager* ui = GetUIManager()) ui->OpenSlot(ui->profileScreen);
}

// Returns the slot itself, so callers can both read and fill it; null means the name is not a
// known period.
std::optional<ReportListData>* ReportScreen::CacheOf(const std::string& filter) {
    if (filter == "today") return &todayReportData;
    if (filter == "weekly") return &weeklyReportData;
    if (filter == "monthly") return &monthlyReportData;
    return nullptr;
}

// The pointers are dropped together with their nodes, so rows never refers to destroyed ones.
void ReportScreen::DestroyRows() {
    for (ReportData* row : rows) row->GetNode().Destroy();
    rows.clear();
    RefreshEmptyLine();
}

void ReportScreen::EmptyTotals() {
    for (eng::Text* t : {txtTotalPurchase, txtTotalWin, txtTotalBet, txtTotalRefer, txtTotalOther})
        if (t) t->SetText("");
}

void ReportScreen::RefreshEmptyLine() {
    if (emptyText) emptyText->GetNode().SetActive(rows.empty() && !waiting);
}

}  // namespace qirova
