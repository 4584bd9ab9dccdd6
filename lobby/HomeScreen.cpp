/*
 * Drives the lobby. Enabling the screen runs OpeningChecks, which updates the player card, asks
 * the server about a running game and the online counts, and starts a loop that polls the counts
 * until the screen is disabled. Answers come back through callbacks that hold a weak handle to the
 * screen, and the ResponseOf methods turn them into label updates, a resume question or a return
 * to the opponent search. The remaining methods are button actions: those that leave home first
 * check that their target exists and close home last, so a missing screen leaves the player where
 * they were.
 */
#include "lobby/HomeScreen.h"

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/TopPlayerInfo.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "platform/storage/AppSettings.h"
#include "platform/storage/PreferenceStore.h"
#include "protocol/EventResponse.h"
#include "protocol/GameStartDataResp.h"
#include "protocol/SocketGameManager.h"
#include "session/BackgroundEventManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Returns a pointer into the saved login record itself, or null when nobody is signed in. Callers
// ask again for each action instead of keeping the pointer, because the record can be replaced
// between actions.
const PlayerDetails* SignedIn() {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->assetOfGame || !ui->assetOfGame->SavedLoginData) return nullptr;
    return &*ui->assetOfGame->SavedLoginData;
}

// A count label: shown only above 0, with its prefix and the count.
void ShowCount(eng::Text* label, const char* prefix, std::int32_t value) {
    if (!label) return;
    // At 0 or below the old text stays on the hidden label. That does no harm, because a later
    // count above 0 rewrites the text before the label is shown again.
    if (value > 0) label->SetText(prefix + std::to_string(value));
    label->GetNode().SetActive(value > 0);
}

// Accepts null, so a layout may leave out any of the buttons passed here.
void Show(eng::Button* button, bool shown) {
    if (button) button->GetNode().SetActive(shown);
}

}  // namespace

// The shared cell holds a plain pointer to this screen. Callbacks keep only a weak reference to
// the cell, so a pending request does not keep the screen alive.
HomeScreen::HomeScreen() : self(std::make_shared<HomeScreen*>(this)) {}

// Nulls the pointer as well as dropping the cell: a callback that has already locked the cell
// keeps it alive, and would otherwise still see the address of a destroyed screen. This is why
// callbacks test both the lock and the pointer.
HomeScreen::~HomeScreen() {
    *self = nullptr;
}

// ---- properties ----

void HomeScreen::SetChips(double value) {
    if (txtChips) txtChips->SetText(UtilityManager::DecimalFormat(value));
}

void HomeScreen::SetTwoPlayersValue(std::int32_t value) {
    twoValue = value;
    ShowCount(twoPlayers, "Players: ", value);
}

void HomeScreen::SetThreePlayersValue(std::int32_t value) {
    threeValue = value;
    ShowCount(threePlayers, "Players: ", value);
}

void HomeScreen::SetFourPlayersValue(std::int32_t value) {
    fourValue = value;
    ShowCount(fourPlayers, "Players: ", value);
}

// The label is switched before CloseUpLinks runs, because the card's position depends on whether
// the label is active.
void HomeScreen::SetTotalplayers(std::int32_t value) {
    TotalplayersValue = value;
    ShowCount(allPlayers, "Players Online : ", value);
    CloseUpLinks();
}

// Moves the links card vertically only. Positions grow negative downwards, so the sign is flipped
// to work with distances from the top. With the pill at y -200, height 60 and a gap of 10, the
// card goes to -270; with the pill hidden it goes to -200.
void HomeScreen::CloseUpLinks() {
    if (!linksCard || !allPlayers) return;
    const eng::Node& pill = allPlayers->GetNode();
    const float pillTop = -pill.anchoredPosition.y;
    const float top = pill.ActiveSelf() ? pillTop + pill.sizeDelta.y + linksGap : pillTop;
    linksCard->SetPosition({linksCard->anchoredPosition.x, -top});
}

// ---- opening ----

void HomeScreen::OnEnable() {
    OpeningChecks();
}

// Ends the polling loop; the next OnEnable starts a fresh one through OpeningChecks.
void HomeScreen::OnDisable() {
    StopSequence(refreshRoutine);
}

// While home is updating, an active sign-in screen is closed, whichever path left it open.
void HomeScreen::Update() {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->loginScreen) return;
    // the slot never moves once built: look the screen up once instead of every frame
    if (loginSlotSeen != static_cast<const void*>(ui->loginScreen)) {
        loginSlotSeen = ui->loginScreen;
        // A null result is remembered too, so the lookup is repeated only when the slot pointer
        // changes.
        loginComponent = ui->FindSlotComponent(ui->loginScreen);
    }
    if (loginComponent && loginComponent->GetNode().ActiveInHierarchy()) ui->CloseSlot(ui->loginScreen);
}

// The steps do not depend on each other's success: a missing service is logged and the rest still
// run. The method has to stay repeatable, since it can run again while the screen is already open.
void HomeScreen::OpeningChecks() {
    if (BackgroundEventManager::instance)
        BackgroundEventManager::instance->CheckServerMaitenanceStatus();
    else
        Log::Warning("HomeScreen: no background checks; the maintenance status is not asked");

    UIManager* ui = GetUIManager();
    if (ui && ui->services.prefs)
        ui->services.prefs->SetInt("user_login", 1);
    else
        Log::Warning("HomeScreen: no preference store; \"user_login\" not written");

    if (playerInfo) playerInfo->SetPlayerData();

    if (SocketGameManager* requests = GetSocketManager()) {
        // any end of it, a failure too, hides the indicator
        requests->updateUserSocketId([](const net::AckReply&) {
            // Goes through the static instance instead of this screen, so the callback needs no
            // handle and still hides the indicator after home is destroyed.
            if (UIManager::instance) UIManager::instance->OpenLoader(false, "");
        });
        std::weak_ptr<HomeScreen*> weak = self;
        // This answer acts on the screen, so it has to pass the handle check first.
        requests->checkRunningGame([weak](const net::AckReply& reply) {
            auto alive = weak.lock();
            if (!alive || !*alive) return;
            if (reply.Answered())
                (*alive)->ResponseOfcheckRunningGame(reply);
            else  // the next opening asks again
                Log::Warning(std::string("checkRunningGame: no answer (") + net::Describe(reply.failure) +
                             ")");
        });
        // Asks for the counts right away, because the loop below waits a full interval before its
        // first poll.
        RefreshTable();
    } else {
        Log::Error("Custom Error: home screen requests not sent: no request emitter");
    }

    // The old loop is stopped first; otherwise a second run on an open screen would leave two
    // loops polling side by side.
    StopSequence(refreshRoutine);
    // On an inactive screen no loop is started, because OnDisable has already passed and would not
    // be there to stop it.
    if (IsActiveAndEnabled()) refreshRoutine = StartSequence(RefreshLoop());

    RefreshButtonPreventionFunction();
}

// Has no exit of its own: it runs until StopSequence is called on refreshRoutine.
eng::Sequence HomeScreen::RefreshLoop() {
    for (;;) {
        co_await eng::Wait{kRefreshSeconds};
        // a poll that falls while the connection is down is skipped, not queued: the socket would
        // send every missed one at once when it comes back
        if (RootConnected())
            RefreshTable();
        else
            Log::Debug("onlineUserList: not connected; this refresh is skipped");
    }
}

// A missing request manager or a missing root socket counts as not connected.
bool HomeScreen::RootConnected() const {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    return root && root->IsConnected();
}

bool HomeScreen::IsRefreshRunning() const {
    return IsSequenceRunning(refreshRoutine);
}

// Does not look at the connection itself; only the loop does. A call from OpeningChecks therefore
// issues the request even while the root socket is down.
void HomeScreen::RefreshTable() {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"onlineUserList\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<HomeScreen*> weak = self;
    requests->onlineUserList([weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        if (reply.Answered())
            (*alive)->ResponseOfonlineUserList(reply);
        else  // the next refresh asks again
            Log::Debug(std::string("onlineUserList: no answer (") + net::Describe(reply.failure) +
                       "); the counts stay as shown");
    });
}

void HomeScreen::RefreshButtonPreventionFunction() {
    const PlayerDetails* user = SignedIn();
    // Without a signed-in record the default of PlayerDetails decides, so that rule lives in one
    // place and OpenStoreScreen follows the same one.
    const bool wallet = user ? user->isWalletEnable : PlayerDetails{}.isWalletEnable;
    if (btnProfile) {
        // The profile button stays visible but dimmed and dead when the wallet is off, while the
        // buttons below are hidden altogether.
        btnProfile->interactable = wallet;
        if (auto* fade = btnProfile->GetNode().GetComponent<eng::CanvasGroup>())
            fade->alpha = wallet ? 1.0f : 0.4f;
    }
    // Has to come before the count of grid children, which reads the active flags set here.
    for (eng::Button* b :
         {btnNotice, btnPurchaseHistory, btnWithdrawHistory, btnLeaderboard, btnWallet, btnWithdraw})
        Show(b, wallet);
    // the links card keeps only the rows it needs
    if (!linksCard || !linksGrid || linkColumns <= 0) return;
    int shown = 0;
    // Reads each child's own flag, so the count is right even while a parent of the grid is
    // inactive.
    for (const auto& child : linksGrid->Children()) shown += child->ActiveSelf() ? 1 : 0;
    // Division rounded up: 7 links in 3 columns give (7 + 2) / 3 = 3 rows, and 0 links give 0
    // rows. The check on linkColumns above keeps the divisor positive.
    const int rows = (shown + linkColumns - 1) / linkColumns;
    // Three rows of 40 with a padding of 8 make a height of 136. With no rows only the two
    // paddings remain; the width is kept.
    linksCard->SetSize({linksCard->sizeDelta.x, float(rows) * linkRowHeight + 2 * linksPadding});
}

// ---- acknowledgements ----

void HomeScreen::ResponseOfonlineUserList(const std::string& packet) {
    auto response = PokerEventResponse<HomeDataItem>::FromPacket(packet);
    if (!response) {
        Log::Warning("onlineUserList: " + response.error() + "; the counts stay as shown");
        return;
    }
    if (!response->IsSuccess()) return;
    // The fields of HomeDataItem default to 0, so without this check an answer lacking a result
    // would hide all four labels as if nobody were online.
    if (!response->hasResult) {
        Log::Warning("onlineUserList: the answer has no counts; the counts stay as shown");
        return;
    }
    const HomeDataItem& counts = response->result;
    SetTwoPlayersValue(counts.playerOnline2);
    SetThreePlayersValue(counts.playerOnline3);
    SetFourPlayersValue(counts.playerOnline4);
    SetTotalplayers(counts.totalPlayers);
}

// Ends in one of three ways: nothing happens, the player is asked whether to resume a started
// game, or a game still waiting for opponents goes back to the search screen.
void HomeScreen::ResponseOfcheckRunningGame(const std::string& packet) {
    Log::Debug("checkRunningGame response : " + platform::MaskSecrets(packet));
    auto response = PokerEventResponse<checkRunningGameData>::FromPacket(packet);
    if (!response) {
        Log::Warning("checkRunningGame: " + response.error() + "; nothing done");
        return;
    }
    if (!response->IsSuccess()) return;
    nlohmann::json room = response->result.gamestart;
    if (room.is_string()) {  // a record sent as JSON text
        auto parsed = ExtantionMethods::ParseJson(room.get<std::string>());
        // Text that does not parse becomes a JSON null, which the is_object test below turns away.
        room = parsed ? *parsed : nlohmann::json();
    }
    if (!response->hasResult || !room.is_object()) {
        Log::Warning("checkRunningGame: the answer has no \"gamestart\" record; nothing done");
        return;
    }
    const GameStartDataResp G = GameStartDataResp::FromJson(room);
    UIManager* ui = GetUIManager();

    if (G.gameStarted) {
        // A private room gets a fixed question and skips the board check that follows.
        if (G.nameSpace == "private") {
            AskToResume(room, kPrivateRoomRunning);
            return;
        }
        // If the match screen reports that it already shows this board, no question is asked. This
        // matters when the checks are repeated during play.
        if (ui && ui->calls.onlineMatchShowsBoard && ui->calls.onlineMatchShowsBoard(G.boardId)) return;
        AskToResume(room, "your " + response->result.gameType + " is running\n would you like to play?");
        return;
    }

    // still waiting for opponents: back to the search, on the namespace the server names
    Game::Lobby::SetSocketNamespace(G.nameSpace);
    // The namespace has already been switched at this point, even if there is no search screen to
    // open.
    if (!ui || !ui->calls.openSearch) {
        Log::Debug("checkRunningGame: no opponent search screen yet; home stays open");
        return;
    }
    ui->calls.openSearch(G.tableId, G.selectedGoti, G.playerCount);
    CloseHome();
}

// Yes hands the record to the match screen and closes home; no tells the server that the player
// leaves the game. Without a message panel neither is sent.
void HomeScreen::AskToResume(const nlohmann::json& room, const std::string& question) {
    MessagePanel* panel = GetMessagePanel();
    if (!panel) {
        Log::Warning("checkRunningGame: no message popup to ask \"" + question + "\"");
        return;
    }
    std::weak_ptr<HomeScreen*> weak = self;
    // The record is captured by value, because the caller's copy is gone by the time the player
    // answers.
    panel->DisplayConfirmationMessage(question, [weak, room](bool yes) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        HomeScreen& home = **alive;
        // Looked up again when the player answers, not when the question was asked, since any time
        // may have passed in between.
        UIManager* ui = home.GetUIManager();
        if (yes) {
            if (!ui || !ui->calls.setRoomDataAndPlay) {
                Log::Debug("checkRunningGame: no online match screen yet; home stays open");
                return;
            }
            // Passes the entire record as JSON text, including fields that GameStartDataResp does
            // not read.
            ui->calls.setRoomDataAndPlay(room.dump());
            home.CloseHome();
            return;
        }
        SocketGameManager* requests = home.GetSocketManager();
        if (!requests) {
            Log::Error("Custom Error: \"leaveRunningGame\" not sent: no request emitter");
            return;
        }
        const GameStartDataResp G = GameStartDataResp::FromJson(room);
        // The acknowledgement is only logged and captures nothing, so it needs no handle.
        requests->leaveRunningGame(
            G.tableId, G.boardId, G.tournamentId, G.uniqueId, G.nameSpace, [](const std::string& packet) {
                Log::Debug("leaveRunningGame response : " + platform::MaskSecrets(packet));
            });
    });
}

// ---- actions ----

void HomeScreen::CloseHome() {
    // Only deactivates the node; the refresh is stopped in OnDisable, not here.
    GetNode().SetActive(false);
}

// Tests the slot and its component before touching anything, then opens the target before home
// closes. A null slot is accepted, which lets callers pass nullptr when there is no UIManager. The
// text in what is used only for the log.
template <class T>
bool HomeScreen::OpenScreen(T* slot, const char* what, bool closeHome) {
    UIManager* ui = GetUIManager();
    if (!ui || !slot || !ui->FindSlotComponent(slot)) {
        Log::Debug(std::string("HomeScreen: no ") + what + " screen yet; home stays open");
        return false;
    }
    ui->OpenSlot(slot);
    if (closeHome) CloseHome();
    return true;
}

void HomeScreen::OpenPlayOnline(int num) {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->calls.openPlayOnline) {
        Log::Debug("HomeScreen: no table listing yet; home stays open");
        return;
    }
    // The number is passed on unchanged; the listing decides what it means.
    ui->calls.openPlayOnline(num);
    CloseHome();
}

void HomeScreen::OpenWithComputer() {
    UIManager* ui = GetUIManager();
    OpenScreen(ui ? ui->playWithComputer : nullptr, "play-with-computer", true);
}

void HomeScreen::LocalMultiPlayer() {
    UIManager* ui = GetUIManager();
    OpenScreen(ui ? ui->localGamePlay : nullptr, "pass-and-play setup", true);
}

void HomeScreen::OpenPrivate() {
    // Opens no screen: the player gets a message and home stays active.
    if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(kComingSoon);
}

void HomeScreen::OpenTournament() {
    if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(kComingSoon);
}

// With the wallet on, the store button leads to the deposit screen. With it off, a non-empty
// reason from inAppPurchaseUnavailable is shown as a message; otherwise the in-app purchase panel
// opens.
void HomeScreen::OpenStoreScreen() {
    UIManager* ui = GetUIManager();
    if (!ui) return;
    const PlayerDetails* user = SignedIn();
    if (user ? user->isWalletEnable : PlayerDetails{}.isWalletEnable)
        OpenScreen(ui->storeScreen, "deposit", true);
    else if (const std::string why =
                 ui->calls.inAppPurchaseUnavailable ? ui->calls.inAppPurchaseUnavailable() : "";
             !why.empty()) {
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(why);
    } else {
        OpenScreen(ui->inAppPurchasePanel, "in-app purchase", true);
    }
}

void HomeScreen::OpenClainScreen() {
    UIManager* ui = GetUIManager();
    // Passes false, so home stays active beneath the screen, as it does for the histories,
    // leaderboard and notice below.
    OpenScreen(ui ? ui->withdrawScreen : nullptr, "withdrawal", false);
}

void HomeScreen::OpenPurchaseHistory() {
    UIManager* ui = GetUIManager();
    OpenScreen(ui ? ui->purchaseHistory : nullptr, "purchase history", false);
}

void HomeScreen::OpenWithdrawalHistory() {
    UIManager* ui = GetUIManager();
    OpenScreen(ui ? ui->withdrawalHistory : nullptr, "withdrawal history", false);
}

void HomeScreen::OpenLeaderBoard() {
    UIManager* ui = GetUIManager();
    OpenScreen(ui ? ui->leaderBoard : nullptr, "leaderboard", false);
}

void HomeScreen::OpenNotice() {
    UIManager* ui = GetUIManager();
    OpenScreen(ui ? ui->notice : nullptr, "notice", false);
}

void HomeScreen::OpenSettings() {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->calls.openSettings) {
        Log::Debug("HomeScreen: no settings screen yet; home stays open");
        return;
    }
    ui->calls.openSettings();
    CloseHome();
}

void HomeScreen::OpenProfilePanel() {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->calls.openProfile) {
        Log::Debug("HomeScreen: no profile screen yet");
        return;
    }
    // Unlike the settings, the profile opens without closing home.
    ui->calls.openProfile();
}

// Shared by the social links and the customer care call. A failure is written to the log only; the
// player sees no message.
void HomeScreen::OpenLink(const std::string& url, const char* what) {
    UIManager* ui = GetUIManager();
    if (url.empty()) {
        Log::Warning(std::string("HomeScreen: the signed-in record has no ") + what + "; nothing opened");
        return;
    }
    if (!ui || !ui->services.system) {
        Log::Warning(std::string("HomeScreen: no system link handler for the ") + what);
        return;
    }
    if (!ui->services.system->OpenUrl(url))
        Log::Warning(std::string("HomeScreen: could not open the ") + what);
}

void HomeScreen::OpenWhatsapp() {
    const PlayerDetails* user = SignedIn();
    OpenLink(user ? user->whatsappUrl : "", "WhatsApp link");
}

void HomeScreen::OpenTelegram() {
    const PlayerDetails* user = SignedIn();
    OpenLink(user ? user->telegramUrl : "", "Telegram link");
}

void HomeScreen::OpenYoutube() {
    const PlayerDetails* user = SignedIn();
    OpenLink(user ? user->youtubeUrl : "", "YouTube link");
}

void HomeScreen::CallCustomerCare() {
    const PlayerDetails* user = SignedIn();
    if (!user || user->customerCareNumber.empty()) {
        Log::Warning("HomeScreen: the signed-in record has no customer care number; nothing opened");
        return;
    }
    OpenLink("tel://" + user->customerCareNumber, "customer care number");
}

void HomeScreen::OnShareButtonTap() {
    UIManager* ui = GetUIManager();
    if (!UtilityManager::Instance) {
        Log::Warning("HomeScreen: no utility service for the share text");
        return;
    }
    if (!ui || !ui->services.system) {
        Log::Warning("HomeScreen: no share sheet");
        return;
    }
    // Without a signed-in record the share text is built from a win value of 0.
    const PlayerDetails* user = SignedIn();
    const std::string subject = ui->services.settings ? ui->services.settings->productName : "";
    ui->services.system->ShareText(subject,
                                   UtilityManager::Instance->GetNormalWinningShareText(user ? user->win : 0));
}

}  // namespace qirova
