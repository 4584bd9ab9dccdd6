/*
 * Runs the screen where a player picks one of four token colours for a table. Opening it dresses
 * the buttons and blocks the colours already taken; while it is enabled, three broadcasts on the
 * root socket keep the buttons in step with the other players. Picking a colour goes straight on
 * to the opponent search and closes the screen, while leaving it sends an exit request and closes
 * without waiting for the answer. Button state lives in the check mark and the clickable flag, and
 * colorIndex holds the player's own choice, -1 meaning none. Socket and request callbacks reach
 * the screen through a weak token, so they may outlive it.
 */
#include "lobby/ColorSelector.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/PlayOnline.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/ExtantionMethods.h"
#include "protocol/SocketGameManager.h"
#include "session/Lobby.h"
#include "shell/AssetOfGame.h"
#include "shell/EventSocket.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

namespace {

constexpr const char* kGetUserSelectGoti = "getUserSelectGoti";
constexpr const char* kUserSelectGotiRemove = "userSelectGotiRemove";
constexpr const char* kSelectedToken = "SelectedToken";

// The mark is found by position: it must stay the first child of its button.
eng::Node* CheckMark(eng::Button* button) {
    return button ? button->GetNode().Child(0) : nullptr;
}

// Without a popup the text goes to the log, where what names the request or broadcast it belongs
// to.
void ShowMessage(const std::string& text, const char* what) {
    UIManager* ui = UIManager::instance;
    if (ui && ui->messagePanel)
        ui->messagePanel->DisplayMessage(eng::CutText(text, limits::kMessage));
    else
        Log::Warning(std::string(what) + ": no message popup for \"" + eng::CutText(text, limits::kToast) +
                     "\"");
}

// Gives an empty string when the manager, its assets or the login data are absent, so a request
// can still be built before login.
std::string PlayerId() {
    UIManager* ui = UIManager::instance;
    AssetOfGame* asset = ui ? ui->assetOfGame : nullptr;
    return asset && asset->SavedLoginData ? asset->SavedLoginData->playerId : std::string();
}

}  // namespace

// The token holds a pointer to this screen, and callbacks keep weak references to the token
// instead of a bare this.
ColorSelector::ColorSelector() : self(std::make_shared<ColorSelector*>(this)) {}

// A callback that has locked the token keeps it alive past this point, so the pointer inside is
// cleared as well; that is why callbacks test both the lock and the pointer.
ColorSelector::~ColorSelector() {
    *self = nullptr;
}

// ---- opening and closing ----

void ColorSelector::OpenColorSelector(const std::string& table,
                                      const std::array<GotiSprites, GotiColor::kCount>& colors,
                                      const std::vector<int>& taken, eng::Image* /*playerColor*/,
                                      std::function<void(int)> onClick, std::function<void(int)> callback) {
    // the chosen colour's picture is not kept: every opening starts without a colour
    tableId = table;
    for (int i = 0; i < GotiColor::kCount; ++i) {
        eng::Button* button = btnColorSelector[i];
        if (!button) continue;
        // A colour without a sprite leaves the button's present picture in place.
        if (auto* img = button->GetNode().GetComponent<eng::Image>(); img && colors[i].colorSprite)
            img->SetSprite(colors[i].colorSprite);
        eng::Node* mark = CheckMark(button);
        if (auto* img = mark ? mark->GetComponent<eng::Image>() : nullptr; img && colors[i].checkMark)
            img->SetSprite(colors[i].checkMark);
    }
    ResetAllColors();
    SetPawsButtons(taken);
    // An empty callback keeps the one from an earlier opening, whereas onClick is replaced even by
    // an empty one.
    if (callback) colorCallback = std::move(callback);
    onClickCallback = std::move(onClick);
    MyExtension::Open(this);
    // The exit and release requests read the table id from selectData, while StartGame uses
    // tableId, so both are filled.
    selectData.TableId = tableId;
}

// Forgets the earlier choice and blocks the buttons; SetToken, SetPawsButtons or Deselect makes
// them clickable again. The check marks are not touched.
void ColorSelector::OnEnable() {
    colorIndex = -1;
    for (eng::Button* button : btnColorSelector)
        if (button) button->interactable = false;
    Listen(true);
}

void ColorSelector::OnDisable() {
    Listen(false);
    colorIndex = -1;
}

void ColorSelector::Listen(bool on) {
    // Repeated calls with the same state do nothing, so handlers are not registered twice.
    if (on == listening) return;
    UIManager* ui = GetUIManager();
    EventSocket* root = ui ? ui->rootSocket : nullptr;
    if (!root) {
        // The listening flag is still false here, so the next OnEnable tries again.
        if (on) Log::Warning("ColorSelector: no root socket; the colours are not followed live");
        return;
    }
    listening = on;
    if (!on) {
        // This list must match the On calls below; an event missing here would keep its handler
        // after the screen is disabled.
        for (const char* event : {kGetUserSelectGoti, kUserSelectGotiRemove, kSelectedToken})
            root->Off(event);
        return;
    }
    std::weak_ptr<ColorSelector*> weak = self;
    // Wraps a member function so that a packet arriving after the screen is destroyed is dropped.
    // The locked token is held until the handler returns.
    auto guarded = [weak](void (ColorSelector::*handler)(const std::string&)) {
        return [weak, handler](const std::string& packet) {
            if (auto alive = weak.lock(); alive && *alive) ((*alive)->*handler)(packet);
        };
    };
    root->On(kGetUserSelectGoti, guarded(&ColorSelector::OnGetUserSelectGoti));
    root->On(kUserSelectGotiRemove, guarded(&ColorSelector::OnUserSelectGotiRemove));
    root->On(kSelectedToken, guarded(&ColorSelector::OnSelectedToken));
}

// ---- the buttons ----

void ColorSelector::Select(int i) {
    // Marks a colour as in use, whether by this player or another: check mark shown, button
    // blocked. An index outside the range or an absent button is ignored.
    if (!GotiColor::Valid(i) || !btnColorSelector[i]) return;
    if (eng::Node* mark = CheckMark(btnColorSelector[i])) mark->SetActive(true);
    btnColorSelector[i]->interactable = false;
}

void ColorSelector::Deselect(int i) {
    if (!GotiColor::Valid(i) || !btnColorSelector[i]) return;
    if (eng::Node* mark = CheckMark(btnColorSelector[i])) mark->SetActive(false);
    btnColorSelector[i]->interactable = true;
}

bool ColorSelector::IsSelected(int i) const {
    if (!GotiColor::Valid(i)) return false;
    eng::Node* mark = CheckMark(btnColorSelector[i]);
    return mark && mark->ActiveSelf();
}

bool ColorSelector::IsClickable(int i) const {
    return GotiColor::Valid(i) && btnColorSelector[i] && btnColorSelector[i]->interactable;
}

void ColorSelector::ResetAllColors() {
    for (int i = 0; i < GotiColor::kCount; ++i) Deselect(i);
}

// Rewrites all four buttons from the list: with taken {1, 3}, buttons 1 and 3 are marked and
// blocked, 0 and 2 are unmarked and clickable. Duplicates and indices outside 0-3 change nothing.
void ColorSelector::SetPawsButtons(const std::vector<int>& taken) {
    for (int i = 0; i < GotiColor::kCount; ++i) {
        if (std::find(taken.begin(), taken.end(), i) != taken.end())
            Select(i);
        else
            Deselect(i);
    }
}

// Works the other way round from SetPawsButtons: the list names the free colours. With {0, 2},
// buttons 0 and 2 become clickable and 1 and 3 do not; an empty list blocks them all. Check marks
// stay as they are.
void ColorSelector::SetToken() {
    const std::vector<int> free = GotiColor::BoundedIndices(roomData.colorId, "SetToken");
    for (int i = 0; i < GotiColor::kCount; ++i)
        if (btnColorSelector[i])
            btnColorSelector[i]->interactable = std::find(free.begin(), free.end(), i) != free.end();
}

void ColorSelector::SetColor(int i) {
    if (!GotiColor::Valid(i)) {
        Log::Warning("SetColor: colour index " + std::to_string(i) + " is outside 0-3; ignored");
        return;
    }
    // Gives back the previous choice first: going from 2 to 0 frees button 2, then marks 0.
    // Picking the same colour again ends with it marked, because Select comes after Deselect.
    if (colorIndex != -1) Deselect(colorIndex);
    Select(i);
    // Must be set before StartGame, which reads it and would otherwise ask for a colour.
    colorIndex = i;
    StartGame();
}

void ColorSelector::StartGame() {
    if (colorIndex == -1) {
        ShowMessage(kPleaseSelectColor, "StartGame");
        return;
    }
    // The name is copied before the screen closes, as OnDisable sets colorIndex back to -1.
    const std::string colour = GotiColor::NameOf(colorIndex);
    UIManager* ui = GetUIManager();
    if (ui && ui->calls.openSearchAndJoin)
        ui->calls.openSearchAndJoin(tableId, colour);
    else
        Log::Debug("StartGame: no opponent search screen yet; the search for " + colour + " is not opened");
    MyExtension::Close(this);
    if (PlayOnline* listing = GetPlayOnlineScreen())
        listing->CloseButtonTap();
    else
        Log::Warning("StartGame: no table listing to close");
}

// ---- leaving and releasing ----

void ColorSelector::CloseWindow() {
    // Comes before Close for the same reason: the callback receives the choice, or -1 when there
    // was none.
    if (colorCallback) colorCallback(colorIndex);
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"exitroom\" not sent: no request emitter");
    } else {
        std::weak_ptr<ColorSelector*> weak = self;
        net::AckCallback ack = [weak](const net::AckReply& reply) {
            auto alive = weak.lock();
            if (alive && *alive && reply.Answered()) (*alive)->ResponseOfexitRoom(reply);
        };
        const Dictionary data = {{"tableId", selectData.TableId},
                                 {"playerId", PlayerId()},
                                 {"deviceId", Game::Lobby::deviceUniqueID}};
        // nothing waits behind it; a lost request is still told, as the seat may stay reserved
        UIManager* ui = GetUIManager();
        // Without a manager the callback goes to the emitter directly, with no wait handling
        // around it.
        requests->exitRoom(data, ui ? ui->AwaitAnswer(std::move(ack), AnswerWait{}) : std::move(ack));
    }
    MyExtension::Close(this);
}

// Since CloseWindow does not wait for this answer, its main use is to report a refusal.
void ColorSelector::ResponseOfexitRoom(const std::string& packet) {
    HideLoader();
    Log::Debug("exitRoom Response: " + platform::MaskSecrets(packet));
    auto response = EventResponse<>::FromPacket(packet);
    if (!response) {
        Log::Warning("exitRoom: " + response.error() + "; nothing done");
        return;
    }
    if (response->IsSuccess())
        MyExtension::Close(this);
    else
        ShowMessage(response->message, "exitRoom");
}

void ColorSelector::CalluserSelectGotiRemove() {
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"userSelectGotiRemove\" not sent: no request emitter");
        return;
    }
    const std::string uniqueId = ui->assetOfGame ? ui->assetOfGame->uniqueId : std::string();
    // The loader covers the screen until the answer, the stop callback or a colour broadcast hides
    // it.
    ui->OpenLoader(true, "");
    std::weak_ptr<ColorSelector*> weak = self;
    net::AckCallback ack = [weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (alive && *alive && reply.Answered()) (*alive)->ResponseOfuserSelectGotiRemove(reply);
    };
    AnswerWait wait;
    // An unanswered reply never reaches ResponseOfuserSelectGotiRemove, which hides the loader, so
    // the wait gets its own way to do it. It needs no token because HideLoader uses no screen
    // object.
    wait.stop = [] { HideLoader(); };
    requests->userSelectGotiRemove(selectData.TableId, uniqueId,
                                   ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void ColorSelector::ResponseOfuserSelectGotiRemove(const std::string& packet) {
    HideLoader();
    Log::Debug("userSelectGotiRemove Response: " + platform::MaskSecrets(packet));
    auto response = EventResponse<UserSelectGotiRemove>::FromPacket(packet);
    if (!response) {
        Log::Warning("userSelectGotiRemove: " + response.error() + "; nothing done");
        return;
    }
    // Success changes nothing here: the button is freed by OnUserSelectGotiRemove when the
    // broadcast comes.
    if (response->status == EventStatus::STATUS_FAIL) ShowMessage(response->message, "userSelectGotiRemove");
}

void ColorSelector::HideLoader() {
    if (UIManager* ui = UIManager::instance) ui->OpenLoader(false, "");
}

// ---- broadcasts ----

void ColorSelector::OnGetUserSelectGoti(const std::string& packet) {
    HideLoader();
    Log::Debug("userSelectGoti Broadcast: " + platform::MaskSecrets(packet));
    auto response = EventResponse<UserSelectGoti>::FromPacket(packet);
    if (!response) {
        Log::Warning("getUserSelectGoti: " + response.error() + "; ignored");
        return;
    }
    if (!response->IsSuccess()) {
        ShowMessage(response->message, "getUserSelectGoti");
        return;
    }
    // Going on with an empty result would show taken colours as free.
    if (!response->hasResult) {
        Log::Warning("getUserSelectGoti: \"success\" without the players; the colours stay");
        return;
    }
    // Replaces the whole record, including the table id that later exit and release requests send.
    selectData = response->result;
    selectedColors = TakenColors(selectData, "getUserSelectGoti");
    SetPawsButtons(selectedColors);
}

void ColorSelector::OnUserSelectGotiRemove(const std::string& packet) {
    Log::Debug("UserSelectGotiRemove Broadcast: " + platform::MaskSecrets(packet));
    auto response = EventResponse<UserSelectGotiRemove>::FromPacket(packet);
    if (!response || !response->hasResult) {
        Log::Warning("userSelectGotiRemove broadcast: no released colour in the packet; ignored");
        return;
    }
    // The packet names the colour, and a negative index means the name is unknown.
    const int index = GotiColor::IndexOf(response->result.removeGotiColor);
    if (index < 0) {
        Log::Warning("userSelectGotiRemove broadcast: the released colour is no colour; ignored");
        return;
    }
    // With {1, 3} and index 3 released, {1} remains and button 3 becomes clickable. A colour not
    // in the list is still deselected.
    std::erase(selectedColors, index);
    Deselect(index);
}

void ColorSelector::OnSelectedToken(const std::string& packet) {
    Log::Debug("OnSelectedToken Broadcast: " + platform::MaskSecrets(packet));
    auto object = ExtantionMethods::LastObject(packet);
    if (!object) {
        Log::Warning("SelectedToken: " + object.error() + "; ignored");
        return;
    }
    // This packet is read as a bare object, without the status check of the other broadcasts.
    const SelectedToken token = record::FromJson<SelectedToken>(*object, "SelectedToken");
    roomData.colorId = token.colorId;
    roomData.colorName = token.colorName;
    SetToken();
}

}  // namespace qirova
