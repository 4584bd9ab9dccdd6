/*
 * Shows a list of past games, either handed over by the opener or fetched again by a tab. Opening
 * stores the game kind and tournament flag, which later requests reuse, and builds the rows at
 * once. A tab clears the rows and sends a request, whose reply reaches OnAnswer only if its number
 * still equals requestsSent. The waiting flag ties the loader and the empty line to that request,
 * so both must follow each change of it.
 */
#include "standings/GameHistoryScreen.h"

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
#include "standings/GameHistoryData.h"

namespace qirova {

using platform::Log;

namespace {
using Answer = EventListResponse<gameHistoryData>;
constexpr std::size_t kTitleLength = 40;
}  // namespace

GameHistoryScreen::GameHistoryScreen() : self(std::make_shared<GameHistoryScreen*>(this)) {}

GameHistoryScreen::~GameHistoryScreen() {
    *self = nullptr;
    // Only the registered screen clears the pointer; a duplicate that destroys itself leaves the
    // first one in place.
    if (instance == this) instance = nullptr;
}

void GameHistoryScreen::Awake() {
    if (instance && instance != this) {
        Log::Warning("GameHistoryScreen: a second history screen destroys itself");
        duplicate = true;
        GetNode().Destroy();
        return;
    }
    instance = this;
}

void GameHistoryScreen::OnDisable() {
    // Closing during a request takes the loader down here, because the reply will no longer be
    // accepted.
    if (waiting) {
        waiting = false;
        if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
    }
    // an answer still on its way is for a screen that has closed
    ++requestsSent;
}

void GameHistoryScreen::OpenGameHistory(int type, bool tournamentGame,
                                        const std::vector<gameHistoryData>& historyList) {
    // a kind past the titles gets none rather than another kind's
    const std::string title =
        type >= 0 && std::size_t(type) < gameNames.size() ? gameNames[std::size_t(type)] : std::string();
    if (title.empty()) Log::Warning("GameHistoryScreen: no title for game kind " + std::to_string(type));
    if (titleText) titleText->SetText(eng::CutText(title, kTitleLength));
    getGameType = type;
    getIsTournament = tournamentGame;
    // MakeRows appends, so the old rows have to go first.
    DestroyRows();
    MakeRows(historyList);
    MyExtension::Open(this);
}

void GameHistoryScreen::OpenGameHistory(int type, bool tournamentGame, const std::string& listJson) {
    std::vector<gameHistoryData> list;
    auto parsed = ExtantionMethods::ParseJson(listJson);
    // A failed read is only logged; the screen still opens, with an empty list when the text was
    // not JSON.
    if (!parsed || !record::ReadValue(*parsed, list, "gameHistoryData"))
        Log::Warning("GameHistoryScreen: the history handed over is not a list of games; shown empty");
    OpenGameHistory(type, tournamentGame, list);
}

void GameHistoryScreen::ResetSelectedgameButtons(int GameSelect) {
    for (eng::Node* marker : SelectedGame)
        if (marker) marker->SetActive(false);
    DestroyRows();
    SelectedGames = GameSelect;
    // A number outside the markers lights none of them, but the rows are cleared all the same.
    if (GameSelect >= 0 && std::size_t(GameSelect) < SelectedGame.size() &&
        SelectedGame[std::size_t(GameSelect)])
        SelectedGame[std::size_t(GameSelect)]->SetActive(true);
    CallTableListAPI();
}

void GameHistoryScreen::CallTableListAPI() {
    // Only tabs 0 to 2 send a request; with another number the list just stays empty.
    if (SelectedGames >= 0 && SelectedGames <= 2) CallEvent(SelectedGames);
}

// The tab number is not part of the request: the kind and the tournament flag come from the last
// opening.
void GameHistoryScreen::CallEvent(int /*tournamentType*/) {
    UIManager* ui = GetUIManager();
    SocketGameManager* requests = GetSocketManager();
    if (!ui || !requests) {
        Log::Error("Custom Error: \"GetGameDetails\" not sent: no request emitter");
        return;
    }
    // Marks this request as the newest. If two taps send requests 4 and 5, the reply to 4 finds
    // requestsSent at 5 and is dropped; closing the screen raises it to 6, which drops the reply
    // to 5 as well.
    const std::uint64_t request = ++requestsSent;
    // Set before the refresh, so that the empty line stays hidden while the answer is awaited.
    waiting = true;
    RefreshEmptyLine();
    ui->OpenLoader(true, "");
    std::weak_ptr<GameHistoryScreen*> weak = self;
    AnswerWait wait;
    // Ends the waiting state of this request only: the number check keeps an older wait from
    // taking down the loader of a newer one.
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (!alive || !*alive || (*alive)->requestsSent != request || !(*alive)->waiting) return;
        (*alive)->waiting = false;
        (*alive)->RefreshEmptyLine();
        if (UIManager* u = UIManager::instance) u->OpenLoader(false, "");
    };
    // True only while this request is the newest and the screen is still shown.
    wait.playerWaits = [weak, request] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->requestsSent == request && (*alive)->IsActiveAndEnabled();
    };
    requests->GetGameDetails(
        getGameType, "", getIsTournament, "",
        ui->AwaitAnswer(
            [weak, request](const net::AckReply& reply) {
                auto alive = weak.lock();
                if (!alive || !*alive || !reply.Answered()) return;
                // only the newest request of the open screen fills it
                if ((*alive)->requestsSent != request) {
                    Log::Debug("GetGameDetails: an answer for a history no longer shown; ignored");
                    return;
                }
                (*alive)->OnAnswer(reply);
            },
            std::move(wait)));
}

void GameHistoryScreen::OnAnswer(const std::string& packet) {
    Log::Debug("GetGameDetails  : " + platform::MaskSecrets(packet));
    DestroyRows();
    // The flag may already be down if the wait was stopped earlier; the loader is then left alone.
    if (waiting) {
        waiting = false;
        if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
    }
    // The rows are gone and waiting is off, so the empty line appears now; a failed answer below
    // leaves it showing, and MakeRows hides it again if it adds rows.
    RefreshEmptyLine();
    auto response = Answer::FromPacket(packet);
    if (!response) {
        Log::Warning("GetGameDetails: " + response.error() + "; the history stays empty");
        return;
    }
    if (!response->IsSuccess()) {
        if (MessagePanel* panel = GetMessagePanel())
            panel->DisplayMessage(eng::CutText(response->message, limits::kMessage));
        return;
    }
    MakeRows(response->result);
}

// Appends rows in list order, up to kMaxRows: of 1200 games the first 1000 get a row.
void GameHistoryScreen::MakeRows(const std::vector<gameHistoryData>& list) {
    if (!rowTemplate || !RootParent) {
        Log::Error("Custom Error: GameHistoryScreen has no row template");
        return;
    }
    std::size_t count = list.size();
    if (count > kMaxRows) {
        Log::Warning("GameHistoryScreen: more than " + std::to_string(kMaxRows) +
                     " games; the rest are left out");
        count = kMaxRows;
    }
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        GameHistoryData* row = rowTemplate(*RootParent);
        // A template that yields nothing ends the loop, so rows never holds a null pointer and
        // DestroyRows can do without a check.
        if (!row) break;
        row->SetData(list[i]);
        row->GetNode().SetActive(true);
        rows.push_back(row);
    }
    RefreshEmptyLine();
}

void GameHistoryScreen::DestroyRows() {
    for (GameHistoryData* row : rows) row->GetNode().Destroy();
    rows.clear();
    RefreshEmptyLine();
}

void GameHistoryScreen::RefreshEmptyLine() {
    // Shown only when there are no rows and no request is running.
    if (emptyText) emptyText->GetNode().SetActive(rows.empty() && !waiting);
}

void GameHistoryScreen::CloseWindow() {
    MyExtension::Close(this);
    // Leaving the history leads back to the profile screen.
    if (UIManager* ui = GetUIManager()) ui->OpenSlot(ui->profileScreen);
}

}  // namespace qirova
