#pragma once
// The reels of a search at a table of three or four seats: one column and one frame per opponent
// seat. Opponents take the frames in the order the server lists them, skipping the player.
#include <vector>

#include "lobby/LuckyDrawReels.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qirova {

class LuckyDrawSeatsPanel : public LuckyDrawReels {
public:
    std::vector<eng::Image*> OpponantImages;  // one per opponent seat, in a frame two levels above
    std::vector<eng::Text*> opponentUserTxt;  // one per opponent seat

    void OnSpinButtonTap() override;
    void setOpponantData(const std::vector<Joinersusers>& joiners) override;
    // Waits kStopDelay, then stops column id after id * kStopStagger.
    void StopReelAfterSometime(int id);
    // Every opponent frame hidden; columns 0 and 1 back to their rest layout.
    void ResetUser();
    eng::Node* OpponentFrame(size_t n) const;
    size_t FrameCount() const { return OpponantImages.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Sequence StopAfterDelay(int id);
};

}  // namespace qirova
