#pragma once
// One strip of a reel column: a vertical run of avatar cells. When shown it fills its cells with
// random avatars; when it has scrolled into the resetter region below the column's window it asks
// its column to move the lowest strip back to the top.
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace eng {
class Image;
class Node;
class VerticalLayoutGroup;
}  // namespace eng

namespace qirova {

class Reel : public eng::Component {
public:
    // The name of the region below a column's window that recycles strips.
    static constexpr const char* kResetterName = "LuckyDrawReelResetter";

    // Raised with the column number of a strip that entered its resetter region.
    static inline eng::Event<int> resetReel;
    static void FireResetReel(int reelNumber) { resetReel.Invoke(reelNumber); }

    int reelNumber = 0;
    eng::Image* defaultImg = nullptr;
    eng::Rect boxcollision;                   // the strip's own rectangle, taken when shown
    std::vector<eng::Image*> reelImagesList;  // cells, top to bottom
    std::vector<eng::SpriteRef> reelSpritesList;
    eng::VerticalLayoutGroup* reelVerticleLayoutGroup = nullptr;
    // The resetter region; looked up beside the column by name when not given.
    eng::Node* resetter = nullptr;

    // Fills every cell with a picture drawn uniformly from the list without its last entry; a list
    // of one picture fills every cell with it, an empty one leaves the cells as they are.
    void FillRandomly();
    bool OverlapsResetter() const;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    eng::Node* FindResetter() const;
    bool overlapping = false;
};

}  // namespace qirova
