/*
 * Seats several opponents, each with an image, a name and a column of the same index. A spin
 * starts the columns together; a joiner list then fills the seats in list order, and each filled
 * seat schedules the stop of its own column. Lists can come again while the panel is open, so an
 * active frame marks a seat whose picture needs no reload.
 */
#include "lobby/LuckyDrawSeatsPanel.h"

#include <algorithm>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/SlotReel.h"
#include "platform/log/DebugLog.h"
#include "shell/AssetOfGame.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

void LuckyDrawSeatsPanel::OnEnable() {
    UIManager* ui = UIManager::instance;
    if (myUserNameTxt && ui && ui->assetOfGame && ui->assetOfGame->SavedLoginData)
        myUserNameTxt->SetText(ShownName(ui->assetOfGame->SavedLoginData->username));
}

void LuckyDrawSeatsPanel::OnDisable() {
    ResetUser();
}

eng::Node* LuckyDrawSeatsPanel::OpponentFrame(size_t n) const {
    return n < OpponantImages.size() ? FrameOf(OpponantImages[n]) : nullptr;
}

void LuckyDrawSeatsPanel::ResetUser() {
    for (size_t n = 0; n < OpponantImages.size(); ++n)
        if (eng::Node* frame = OpponentFrame(n)) frame->SetActive(false);
    for (size_t i = 0; i < std::min<size_t>(2, reels.size()); ++i)
        if (reels[i]) reels[i]->SetReelsToInitialPos();
}

void LuckyDrawSeatsPanel::OnSpinButtonTap() {
    SetIsReelSpinning(true);
    SetMovementSpeed(kSpinSpeed);
    StartColumns(reels.size());
}

void LuckyDrawSeatsPanel::setOpponantData(const std::vector<Joinersusers>& joiners) {
    if (joiners.empty()) return;
    // A list of one fills no opponent seat and stops no column; at most the player's own name is
    // taken from it.
    if (joiners.size() == 1) {
        if (IsOwnEntry(joiners[0]) && myUserNameTxt) myUserNameTxt->SetText(ShownName(joiners[0].playerName));
        return;
    }
    // Counts seated opponents, not list entries: for A, the player, B, A takes seat 0 and B seat
    // 1.
    size_t n = 0;
    for (const Joinersusers& entry : joiners) {
        if (IsOwnEntry(entry)) {
            if (myUserNameTxt) myUserNameTxt->SetText(ShownName(entry.playerName));
            continue;
        }
        if (n >= OpponantImages.size()) {
            Log::Warning("setOpponantData: more opponents than the " + std::to_string(OpponantImages.size()) +
                         " seats shown; \"" + ShownName(entry.playerName) + "\" is not shown");
            continue;
        }
        if (n < opponentUserTxt.size() && opponentUserTxt[n])
            opponentUserTxt[n]->SetText(ShownName(entry.playerName));
        // The frame's state is tested before it is switched on; the other order would make every
        // seat look filled.
        eng::Node* frame = OpponentFrame(n);
        // a seat already shown keeps its picture
        if (!frame || !frame->ActiveSelf()) ShowPlayerPicture(OpponantImages[n], entry);
        if (frame) frame->SetActive(true);
        StopReelAfterSometime(int(n));
        ++n;
    }
}

void LuckyDrawSeatsPanel::StopReelAfterSometime(int id) {
    if (!IsActiveAndEnabled()) return;
    // Stops for different columns run side by side, so starting one must not cancel another.
    StartSequence(StopAfterDelay(id));
}

eng::Sequence LuckyDrawSeatsPanel::StopAfterDelay(int id) {
    co_await eng::Wait{kStopDelay};
    SetIsReelSpinning(false);
    // Column 2 gets 2 * 0.5 = 1.0 s on top of the 0.5 s already waited.
    if (id >= 0 && size_t(id) < reels.size() && reels[size_t(id)])
        reels[size_t(id)]->StopReelAnimation(float(double(id) * kStopStagger));
}

}  // namespace qirova
