/*
 * Runs one restartable countdown that drains the image and raises a shared event at zero, without
 * saying which timer ended.
 */
#include "board/TurnTimer.h"

#include "board/Utility.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace qirova {

void TurnTimer::Awake() {
    if (!imageToFill) imageToFill = GetNode().GetComponent<eng::Image>();
}

void TurnTimer::StartTimer(float timer) {
    if (!imageToFill) imageToFill = GetNode().GetComponent<eng::Image>();
    StopSequence(countdown);
    countdown = StartSequence(Utility::FillWithTime(imageToFill, timer, [this] { OnTimerEnds(); }));
}

void TurnTimer::StopTimer() {
    if (imageToFill) imageToFill->SetFillAmount(0);
    // Stopping early does not raise onTimerRunsOut.
    StopSequence(countdown);
}

void TurnTimer::OnTimerEnds() {
    onTimerRunsOut.Invoke();
}

}  // namespace qirova
