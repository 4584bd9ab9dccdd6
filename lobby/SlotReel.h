#pragma once
// One spinning column of a reel panel: strips of avatar cells that scroll downwards at the panel's
// speed and are recycled to the top, so that the column seems endless. The laid-out strip gets
// three copies while the column is shown.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"

namespace eng {
class Node;
}

namespace qirova {

class Reel;
class LuckyDrawReels;

class SlotReel : public eng::Component {
public:
    // The speed is given per frame at this rate; other frame rates move as far per second.
    static constexpr float kReferenceFrameRate = 60;
    static constexpr double kRampDelay = 5;
    static constexpr float kRampFrom = -10, kRampTo = 25;
    static constexpr int kCopies = 3;

    int reelNumber = 0;
    std::vector<Reel*> reels;  // bottom to top
    // Height of the first strip while the column is shown; columns start out of step.
    float startHeight = 0;
    // Makes a strip like the laid-out one, hidden, under the given column node.
    std::function<Reel*(eng::Node& column)> stripTemplate;
    // The panel whose speed moves this column; the nearest one above it when null.
    LuckyDrawReels* panel = nullptr;

    void StartReelAnimation(float waitTime);
    void StopReelAnimation(float waitTime);
    // The column back at (0, 0), strip 0 at height 0 and each further strip right above the last.
    void SetReelsToInitialPos();
    eng::Vec2 GetResetPosition(int k) const;
    // Right above the current top strip.
    eng::Vec2 GetNewPosition() const;
    // The lowest strip moves to the top.
    void ResetReel();
    void HandleResetReel(int number);
    void GenerateDuplicateReels();
    void DestroyReels();

    float StripHeight() const;
    bool IsScrolling() const { return IsSequenceRunning(scrollRoutine); }
    bool IsRamping() const { return IsSequenceRunning(rampRoutine); }
    // The strip laid out in the screen, which every showing starts from.
    Reel* LaidOutStrip() const { return laidOut ? laidOut : reels.empty() ? nullptr : reels.front(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Sequence Scroll(float waitTime);
    eng::Sequence SpeedRamp();
    eng::Sequence Stop(float waitTime);
    LuckyDrawReels* Panel();
    void FillShuffled();

    Reel* laidOut = nullptr;
    eng::SequenceHandle scrollRoutine, rampRoutine, stopRoutine;
    eng::Subscription resetSubscription;
};

}  // namespace qirova
