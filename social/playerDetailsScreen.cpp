/*
 * Shows one player's statistics and sends that player an emoji. OpenPanel writes the texts, opens
 * the popup and then rebuilds the grid from the registry's catalogue; a tapped cell comes back
 * through SelectEmoji, which records its id for SendButtonTap. Closing leads to OnDisable, which
 * destroys the cells and empties the texts, so nothing carries over in them to the next player.
 */
#include "social/playerDetailsScreen.h"

#include <charconv>
#include <cmath>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "protocol/Ludo.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "social/EmojiAnimation.h"

namespace qirova {

using platform::Log;

namespace {

void SetLabel(eng::Text* label, const std::string& text) {
    if (label) label->SetText(text);
}

// Empty when the registry, its asset object or the saved login data is missing.
std::string OwnPlayerId() {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->assetOfGame || !ui->assetOfGame->SavedLoginData) return {};
    return ui->assetOfGame->SavedLoginData->playerId;
}

}  // namespace

// self holds this object's address for callbacks that may run late: they keep a weak pointer to
// it, and the destructor also nulls the address for one that has already locked it.
playerDetailsScreen::playerDetailsScreen() : self(std::make_shared<playerDetailsScreen*>(this)) {}

playerDetailsScreen::~playerDetailsScreen() {
    *self = nullptr;
}

std::string playerDetailsScreen::EarningText(double amount) {
    // Infinity and not-a-number have no useful text and show as 0.
    if (!std::isfinite(amount)) return "0";
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, amount);
    if (error != std::errc()) return "0";
    return std::string(buffer, end);
}

void playerDetailsScreen::OpenPanel(const std::string& playerId, const PlayerProfileInfo& info,
                                    eng::SpriteRef playerSprite) {
    // opened again for another player: closing clears the texts and the grid, which start over
    if (IsActiveAndEnabled()) MyExtension::Close(this);
    id = playerId;
    if (playerProfilePicture && playerSprite) playerProfilePicture->SetSprite(std::move(playerSprite));
    SetLabel(username, eng::CutText(info.username, limits::kName));
    SetLabel(txtEarning, EarningText(info.totalEarn));
    SetLabel(txtwinRate, eng::CutText(info.winRate, 16));
    SetLabel(txtprivate, std::to_string(info.privateWin));
    SetLabel(txtwoPlayers, std::to_string(info.twoPlayerWin));
    SetLabel(txthreePlayers, std::to_string(info.threePlayerWin));
    SetLabel(txtFourPlayers, std::to_string(info.fourPlayerWin));
    MyExtension::Open(this);
    // once the whole popup is shown: a cell clears its mark as it shows, the first is marked after
    SetEmoticans();
    // SetEmoticans marks the first cell but leaves EmojiId alone; the catalogue's first entry has
    // id 0, so mark and id agree.
    EmojiId = 0;
}

void playerDetailsScreen::OnDisable() {
    Reset();
    resetData();
}

void playerDetailsScreen::SetEmoticans() {
    // Old cells go first, so calling this again replaces the grid instead of adding to it.
    Reset();
    UIManager* ui = GetUIManager();
    if (!ui || !emoParent || !emojisDisplayObj) return;
    for (const LudoEmoticans& entry : ui->ludoEmoticansManager.emoticans) {
        EmojiAnimation* cell = emojisDisplayObj(*emoParent);
        if (!cell) continue;
        cell->popup = this;
        cell->setDatAndOpen(entry.emoSprites, entry.emoticanId, 1);
        emotionList.push_back(cell);
    }
    DeselectEmoji();
    if (!emotionList.empty()) emotionList.front()->ShowSelected(true);
}

void playerDetailsScreen::DeselectEmoji() {
    for (EmojiAnimation* cell : emotionList)
        if (cell) cell->ShowSelected(false);
}

void playerDetailsScreen::SelectEmoji(EmojiAnimation& cell) {
    EmojiId = cell.emojiId;
    // Unmarking the whole grid before marking the tapped cell keeps a single cell marked.
    DeselectEmoji();
    cell.ShowSelected(true);
}

// Works in two passes: the listed cells, then cells found under the grid. A destroyed cell may
// still be among the children, hence the IsDestroyed check.
void playerDetailsScreen::Reset() {
    for (EmojiAnimation* cell : emotionList)
        if (cell) cell->GetNode().Destroy();
    emotionList.clear();
    // cells made by a template outside the list go too
    if (emoParent)
        for (const auto& child : emoParent->Children())
            if (child->GetComponent<EmojiAnimation>() && !child->IsDestroyed()) child->Destroy();
}

void playerDetailsScreen::resetData() {
    for (eng::Text* label :
         {username, txtEarning, txtwinRate, txtprivate, txtwoPlayers, txthreePlayers, txtFourPlayers})
        SetLabel(label, "");
}

void playerDetailsScreen::SendButtonTap() {
    // Further taps do nothing while a send is still running.
    if (send.Sending()) return;
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"sendEmoji\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<playerDetailsScreen*> weak = self;
    // The callback given to Begin closes the popup, through the weak pointer because the popup may
    // be gone by then. If Begin returns an empty acknowledgement, nothing is sent.
    net::AckCallback ack = send.Begin("sendEmoji", "sendEmoji resp : ", [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->CloseButtonTap();
    });
    if (ack) requests->sendEmoji(OwnPlayerId(), id, EmojiId, Ludo::boardId, std::move(ack));
}

void playerDetailsScreen::CloseButtonTap() {
    MyExtension::Close(this);
}

}  // namespace qirova
