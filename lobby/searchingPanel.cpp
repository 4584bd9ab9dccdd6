/*
 * Drives the wait for opponents, from opening the panel to the match or back home. SetDataAndOpen
 * clears what an earlier search left and starts two sequences: one spins the reels, the other
 * calls SendJoinRoom when the countdown ends. The JoinRoom answer and the socket broadcasts then
 * either pass a room to HandOver or lead home through MoveToHome. The flags isJoined, joinWaiting
 * and searchOver together decide whether a join may still go out. Callbacks hold a weak handle to
 * the panel, so one that fires after the panel is gone does nothing.
 */
#include "lobby/searchingPanel.h"

#include <algorithm>
#include <cstdio>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/LuckyDrawFourPanel.h"
#include "lobby/LuckyDrawPanel.h"
#include "lobby/LuckyDrawThreePanel.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/GameStaticData.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

namespace {

// A name's position here is the index into colourBadges, so both lists must keep the same order:
// "red" is 2 and takes the third sprite.
const char* const kColourNames[4] = {"yellow", "blue", "red", "green"};

int ColourIndex(const std::string& name) {
    for (int i = 0; i < 4; ++i)
        if (name == kColourNames[i]) return i;
    return -1;
}

void HideLoader() {
    if (UIManager::instance) UIManager::instance->OpenLoader(false, "");
}

// The "message" of the payload in the packet's second element (an object, or its JSON text).
std::string SecondElementMessage(const std::string& packet) {
    // Both ["backToLobby", {"message": "Closed"}] and the same packet with the object written as a
    // JSON string give "Closed". Every other shape logs a warning and gives an empty text, so the
    // caller can still show its popup.
    auto j = platform::ReadJson(packet);
    if (!j || !j->is_array() || j->size() < 2) {
        Log::Warning("backToLobby: the packet has no payload after the event name");
        return "";
    }
    nlohmann::json payload = (*j)[1];
    if (payload.is_string()) {
        auto inner = ExtantionMethods::ParseJson(payload.get<std::string>());
        // Text that does not parse becomes a null value, which fails the is_object test below and
        // ends in the warning.
        payload = inner ? *inner : nlohmann::json();
    }
    if (payload.is_object() && payload.contains("message") && payload["message"].is_string())
        return payload["message"].get<std::string>();
    Log::Warning("backToLobby: the payload has no \"message\" text");
    return "";
}

}  // namespace

// The handle is a shared pointer to this pointer. Callbacks keep a weak copy and test both levels,
// because the destructor sets the inner pointer to null.
searchingPanel::searchingPanel() : self(std::make_shared<searchingPanel*>(this)) {}

searchingPanel::~searchingPanel() {
    *self = nullptr;
}

std::string searchingPanel::FormatTimer(long long seconds) {
    // 3725 seconds is 62 minutes and 5 seconds; 62 % 60 leaves 2, so the text is "02:05". Both
    // fields stay below 60, so the text never exceeds five characters.
    const long long s = std::max(0LL, seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (s / 60) % 60, s % 60);
    return text;
}

// A cast of a null panel pointer stays null, so one null test by the caller covers both a size
// without reels and a panel that was not wired in the layout.
LuckyDrawReels* searchingPanel::CurrentReels() const {
    switch (GameStaticData::playerCount) {
        case 2:
            return static_cast<LuckyDrawReels*>(luckyDrawPanel);
        case 3:
            return static_cast<LuckyDrawReels*>(luckyDrawPanelForThree);
        case 4:
            return static_cast<LuckyDrawReels*>(luckyDrawPanelForFour);
        default:
            return nullptr;
    }
}

// ---- opening ----

void searchingPanel::SetDataAndOpen(const std::string& tableId, const std::string& selectedGoties,
                                    int playerCount) {
    // Stored before forwarding because CurrentReels picks the panel from this global. The bool
    // literal in the next call selects the other overload, so this one does not call itself.
    GameStaticData::playerCount = playerCount;
    SetDataAndOpen(tableId, selectedGoties, false);
}

void searchingPanel::SetDataAndOpen(const std::string& tableId, const std::string& selectedGoties,
                                    bool callJoinRoomEvent) {
    UIManager* ui = GetUIManager();
    const PlayerDetails* user = ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData
                                    ? &*ui->assetOfGame->SavedLoginData
                                    : nullptr;
    if (myUserNameTxt) myUserNameTxt->SetText(eng::CutText(user ? user->username : "", limits::kName));
    this->tableId = tableId;
    selectedGoti = selectedGoties;
    ShowColourBadge();

    // With a countdown the bar starts empty and the back button works; without one the timer is 0,
    // the bar is full and the button is off from the start.
    timer = callJoinRoomEvent ? maxTimer : 0;
    if (timerBlock) timerBlock->SetFillAmount(callJoinRoomEvent ? 0 : 1);
    ApplyBackButton(callJoinRoomEvent);

    // a search opened over one still shown starts afresh
    StopSequence(spinRoutine);
    // Left running, the earlier countdown would reach SendJoinRoom and send the new tableId before
    // its own wait is over.
    StopSequence(joinRoutine);
    searchOver = false;
    wayOut = false;
    JoinersPLayers.clear();

    // All three are closed, not just the current one, since the previous search may have been for
    // another table size.
    MyExtension::Close(luckyDrawPanel);
    MyExtension::Close(luckyDrawPanelForThree);
    MyExtension::Close(luckyDrawPanelForFour);
    MyExtension::Open(this);
    // Set here as well as in OnEnable, so the reset does not depend on the panel having been
    // closed before.
    isJoined = false;
    if (!IsActiveAndEnabled()) {
        Log::Warning("searchingPanel: the panel could not be shown; no search started");
        return;
    }

    if (LuckyDrawReels* reels = CurrentReels()) {
        MyExtension::Open(reels);
        spinRoutine = StartSequence(StartSpin());
    } else {
        Log::Warning("searchingPanel: no reels for a table of " +
                     std::to_string(GameStaticData::playerCount) + " seats");
    }
    // Runs even when there are no reels to show, as the join does not need them. A timer of 0
    // makes the wait zero seconds long.
    joinRoutine = StartSequence(JoinAfterCountdown(timer));
}

void searchingPanel::ShowColourBadge() {
    if (!colourBadge) return;
    const int colour = ColourIndex(selectedGoti);
    // The sprite list may be shorter than the name list: "green" is index 3, so with three sprites
    // the badge is hidden instead of read past the end.
    const bool known = colour >= 0 && size_t(colour) < colourBadges.size();
    if (known) colourBadge->SetSprite(colourBadges[size_t(colour)]);
    colourBadge->GetNode().SetActive(known);
}

eng::Sequence searchingPanel::StartSpin() {
    co_await eng::Wait{kSpinDelay};
    // The reels are looked up again after the delay instead of being carried across the wait.
    if (LuckyDrawReels* reels = CurrentReels()) reels->OnSpinButtonTap();
}

eng::Sequence searchingPanel::JoinAfterCountdown(double wait) {
    co_await eng::Wait{wait};
    // A reconnection may already have sent the join and had it answered during the countdown; then
    // nothing is left to do here.
    if (!isJoined) SendJoinRoom("countdown");
}

void searchingPanel::OnEnable() {
    isJoined = false;
    if (Timer) Timer->SetText(kNoTime);
    Listen(true);
}

void searchingPanel::OnDisable() {
    isJoined = false;
    wayOut = false;
    if (Timer) Timer->SetText(kNoTime);
    Listen(false);
}

// Registers or removes the three broadcast handlers. The ids kept in handlers are what Off needs,
// and a non-empty list also means "already listening", so a second Listen(true) adds no
// duplicates.
void searchingPanel::Listen(bool on) {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    if (!on) {
        if (root)
            for (const auto& [event, id] : handlers) root->Off(event, id);
        handlers.clear();
        return;
    }
    if (!handlers.empty()) return;
    if (!root) {
        Log::Debug("searchingPanel: no root socket; the search hears no broadcasts");
        return;
    }
    std::weak_ptr<searchingPanel*> weak = self;
    // Wraps a member function so that a broadcast reaches it only while the panel exists and is
    // shown; one that arrives for a hidden panel is dropped.
    auto guarded = [weak](void (searchingPanel::*handler)(const std::string&)) {
        return [weak, handler](const std::string& packet) {
            auto alive = weak.lock();
            if (alive && *alive && (*alive)->IsActiveAndEnabled()) ((*alive)->*handler)(packet);
        };
    };
    handlers.emplace_back("startTimer",
                          root->On("startTimer", guarded(&searchingPanel::ResponseOfstartTimer)));
    handlers.emplace_back("backToLobby",
                          root->On("backToLobby", guarded(&searchingPanel::ResponseOfbackToLobby)));
    handlers.emplace_back("gameStart", root->On("gameStart", guarded(&searchingPanel::ResponseOfgameStart)));
}

void searchingPanel::Update() {
    // Read before the subtraction, so the frame in which the timer runs out still counts as
    // countdown and the back button goes off on the next one.
    const bool counting = timer > 0;
    if (counting) {
        timer -= DeltaTime();
        // With maxTimer 5 and 2 seconds left the fill is 1 - 2/5 = 0.6. The clamp catches the last
        // frame, where timer drops below 0.
        if (timerBlock) timerBlock->SetFillAmount(std::clamp(1 - timer / maxTimer, 0.0f, 1.0f));
    }
    ApplyBackButton(counting || wayOut);
}

void searchingPanel::ApplyBackButton(bool works) {
    // Update calls this every frame; leaving early when nothing changes avoids the component
    // lookup and the alpha write.
    if (!BackButton || BackButton->interactable == works) return;
    BackButton->interactable = works;
    if (auto* fade = BackButton->GetNode().GetComponent<eng::CanvasGroup>())
        fade->alpha = works ? 1.0f : 0.4f;
}

// ---- joining ----

void searchingPanel::SendJoinRoom(const char* why) {
    if (searchOver) {
        Log::Debug(std::string("JoinRoom (") + why + "): the search has ended; not sent");
        return;
    }
    if (joinWaiting) {
        Log::Debug(std::string("JoinRoom (") + why +
                   "): the last one still waits for its answer; not sent again");
        return;
    }
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"JoinRoom\" not sent: no request emitter");
        return;
    }
    joinWaiting = true;
    wayOut = false;
    // the back button works only before the join goes out
    timer = 0;
    if (timerBlock) timerBlock->SetFillAmount(1);
    ApplyBackButton(false);
    std::weak_ptr<searchingPanel*> weak = self;
    // A copy of the table id, compared when the answer arrives, because the panel may have been
    // opened for another table by then.
    const std::string table = tableId;
    AnswerWait wait;
    // the join never answered: the player may leave the search
    wait.stop = [weak, table] {
        auto alive = weak.lock();
        if (alive && *alive && (*alive)->IsActiveAndEnabled() && (*alive)->tableId == table)
            (*alive)->wayOut = true;
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->JoinRoom(
        tableId, selectedGoti,
        ui->AwaitAnswer(
            [weak, table](const net::AckReply& reply) {
                auto alive = weak.lock();
                if (!alive || !*alive) return;
                searchingPanel& panel = **alive;
                // Cleared before any of the early returns. If an unanswered or outdated join left
                // it set, SendJoinRoom would refuse every later attempt.
                panel.joinWaiting = false;
                if (!reply.Answered()) return;  // the wait has told the player
                if (!panel.IsActiveAndEnabled() || panel.tableId != table) {
                    Log::Debug("GetJoinRoomResponse  : the search it belongs to has ended; ignored");
                    return;
                }
                panel.ResponseOfJoinRoom(reply);
            },
            std::move(wait)));
}

void searchingPanel::ResponseOfJoinRoom(const std::string& packet) {
    Log::Debug("GetJoinRoomResponse  : " + platform::MaskSecrets(packet));
    // Set for any answer, even a refused or unreadable one, so that neither the countdown nor a
    // reconnection asks again.
    isJoined = true;
    auto response = EventResponse<SearchingJoinGameResponse>::FromPacket(packet);
    if (!response) {
        Log::Warning("JoinRoom: " + response.error() + "; the search waits for the server");
        return;
    }
    if (response->IsSuccess()) {
        // A success without a board id is only the acceptance; the room then comes with the
        // "gameStart" broadcast.
        if (response->hasResult && !response->result.runningGameData.boardId.empty())
            HandOver(response->result.runningGameData, "JoinRoom");
        return;
    }
    // refused: nothing more is sent for this search and the player goes home from the message
    searchOver = true;
    timer = 0;
    StopSequence(joinRoutine);
    MessagePanel* panel = GetMessagePanel();
    std::weak_ptr<searchingPanel*> weak = self;
    auto home = [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->MoveToHome();
    };
    if (panel)
        panel->DisplayMessage(response->message, home);
    else
        home();
}

void searchingPanel::RejoinReconnect() {
    // a search the server has ended keeps its message: Ok still takes the player home
    if (isJoined || searchOver || !IsActiveAndEnabled()) return;
    if (MessagePanel* panel = GetMessagePanel()) panel->Hide();
    // If this falls inside the countdown, the join goes out early. The countdown's own attempt is
    // then dropped while the answer is pending or once it has come.
    SendJoinRoom("reconnection");
}

// ---- broadcasts ----

void searchingPanel::ResponseOfstartTimer(const std::string& packet) {
    // Done before the payload is read, so even a malformed "startTimer" ends the countdown
    // display.
    timer = 0;
    if (timerBlock) timerBlock->SetFillAmount(1);  // the countdown is over
    HideLoader();
    Log::Debug("ResponseOfstartTimer Response: " + platform::MaskSecrets(packet));
    auto payload = ExtantionMethods::LastObject(packet);
    if (!payload) {
        Log::Warning("startTimer: " + payload.error() + "; ignored");
        return;
    }
    const StartTimerData data = record::FromJson<StartTimerData>(*payload, "StartTimerData");
    if (Timer) Timer->SetText(FormatTimer(data.timer));
    JoinersPLayers = data.joiners;
    checkforJoiners();
}

void searchingPanel::checkforJoiners() {
    // An empty joiner list leaves the two-seat and three-seat reels as they are, while the
    // four-seat reels are given the list in any case.
    switch (GameStaticData::playerCount) {
        case 2:
            if (luckyDrawPanel && !JoinersPLayers.empty())
                static_cast<LuckyDrawReels*>(luckyDrawPanel)->setOpponantData(JoinersPLayers);
            break;
        case 3:
            if (luckyDrawPanelForThree && !JoinersPLayers.empty())
                static_cast<LuckyDrawReels*>(luckyDrawPanelForThree)->setOpponantData(JoinersPLayers);
            break;
        case 4:
            if (luckyDrawPanelForFour)
                static_cast<LuckyDrawReels*>(luckyDrawPanelForFour)->setOpponantData(JoinersPLayers);
            break;
        default:
            Log::Warning("startTimer: no reels for a table of " +
                         std::to_string(GameStaticData::playerCount) + " seats; the joiners are not shown");
    }
}

void searchingPanel::ResponseOfgameStart(const std::string& packet) {
    HideLoader();
    Log::Debug("gameStart Response: " + platform::MaskSecrets(packet));
    auto payload = ExtantionMethods::LastObject(packet);
    if (!payload) {
        Log::Warning("gameStart: " + payload.error() + "; the search goes on");
        return;
    }
    HandOver(GameStartDataResp::FromJson(*payload), "gameStart");
}

// Both the JoinRoom answer and "gameStart" end here. Without a match screen to take the room it
// returns before closing anything, so the player is not left on an empty screen.
void searchingPanel::HandOver(const GameStartDataResp& room, const char* what) {
    UIManager* ui = GetUIManager();
    if (!ui || !ui->calls.setRoomDataAndPlay) {
        Log::Debug(std::string(what) + ": no online match screen yet; the search stays open");
        return;
    }
    ui->calls.setRoomDataAndPlay(room.ToJson().dump());
    ui->CloseSlot(ui->playOnline);
    ui->HideHomeScreen();
    MyExtension::Close(this);
}

void searchingPanel::ResponseOfbackToLobby(const std::string& packet) {
    HideLoader();
    Log::Debug("ResponseOfbackToLobby Response: " + platform::MaskSecrets(packet));
    // the server has called the search off: no join goes out any more
    searchOver = true;
    // Stopping the countdown as well as setting searchOver means no join is attempted while the
    // message is still on screen.
    timer = 0;
    StopSequence(joinRoutine);
    const std::string message = SecondElementMessage(packet);
    std::weak_ptr<searchingPanel*> weak = self;
    auto home = [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->MoveToHome();
    };
    if (MessagePanel* panel = GetMessagePanel())
        panel->DisplayMessage(message, home);
    else
        home();
}

void searchingPanel::MoveToHome() {
    UIManager* ui = GetUIManager();
    if (ui) {
        // A home screen that is already shown is not opened again; only its opening checks are
        // run. The panel closes at the end even when there is no UI manager.
        if (ui->IsSlotShown(ui->homeScreen)) {
            if (Game::Lobby::calls.homeOpeningChecks)
                Game::Lobby::calls.homeOpeningChecks();
            else
                Log::Debug("MoveToHome: the home screen has no opening checks to run");
        } else {
            ui->ShowHomeScreen();
        }
        ui->HideOnlineMatchScreen();
    }
    MyExtension::Close(this);
}

}  // namespace qirova
