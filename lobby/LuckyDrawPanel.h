#pragma once
// The reels of a two-seat search: one spinning column beside the player, stopped once the
// opponent is known and shown in its frame.
#include "lobby/LuckyDrawReels.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qirova {

class LuckyDrawPanel : public LuckyDrawReels {
public:
    eng::Image* OpponantImage = nullptr;
    eng::Text* opponentUserNameforTwoTxt = nullptr;

    void OnSpinButtonTap() override;
    void setOpponantData(const std::vector<Joinersusers>& joiners) override;
    // Waits kStopDelay, then stops every column i after i * kStopStagger.
    void StopReelAfterSometime();
    eng::Node* OpponentFrame() const { return FrameOf(OpponantImage); }

protected:
    void OnDisable() override;

private:
    eng::Sequence StopAfterDelay();
    eng::SequenceHandle stopRoutine;
};

}  // namespace qirova
