/*
 * Runs the single reel of a two-seat search. A spin tap hides the opponent's frame and starts
 * column 0; the joiner list then fills in both players, shows the frame and schedules the stop,
 * which clears the spinning flag after a delay. Disabling the panel hides the frame again.
 */
#include "lobby/LuckyDrawPanel.h"

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/SlotReel.h"
#include "platform/log/DebugLog.h"

namespace qirova {

using platform::Log;

void LuckyDrawPanel::OnDisable() {
    if (eng::Node* frame = OpponentFrame()) frame->SetActive(false);
}

void LuckyDrawPanel::OnSpinButtonTap() {
    if (eng::Node* frame = OpponentFrame()) frame->SetActive(false);
    SetIsReelSpinning(true);
    SetMovementSpeed(kSpinSpeed);
    StartColumns(1);
}

void LuckyDrawPanel::setOpponantData(const std::vector<Joinersusers>& joiners) {
    bool opponentShown = false;
    for (const Joinersusers& entry : joiners) {
        if (IsOwnEntry(entry)) {
            if (myUserNameTxt) myUserNameTxt->SetText(ShownName(entry.playerName));
            // A player with a picture of their own keeps the image as it is here; otherwise the
            // avatar replaces it.
            if (!HasOwnPicture(entry) && UserImage)
                if (eng::SpriteRef avatar = AvatarPicture(entry.avatar)) UserImage->SetSprite(avatar);
            continue;
        }
        if (opponentShown) {
            Log::Warning("setOpponantData: more than one opponent at a two-seat table; \"" +
                         ShownName(entry.playerName) + "\" is not shown");
            continue;
        }
        opponentShown = true;
        if (opponentUserNameforTwoTxt) opponentUserNameforTwoTxt->SetText(ShownName(entry.playerName));
        ShowPlayerPicture(OpponantImage, entry);
        if (eng::Node* frame = OpponentFrame()) frame->SetActive(true);
        StopReelAfterSometime();
    }
}

void LuckyDrawPanel::StopReelAfterSometime() {
    if (!IsActiveAndEnabled()) return;
    // A repeated list cancels the pending stop, so the delay starts over instead of two stops
    // running.
    StopSequence(stopRoutine);
    stopRoutine = StartSequence(StopAfterDelay());
}

eng::Sequence LuckyDrawPanel::StopAfterDelay() {
    co_await eng::Wait{kStopDelay};
    SetIsReelSpinning(false);
    // Column 0 gets 0 s, column 1 would get 0.5 s.
    for (size_t i = 0; i < reels.size(); ++i)
        if (reels[i]) reels[i]->StopReelAnimation(float(double(i) * kStopStagger));
}

}  // namespace qirova
