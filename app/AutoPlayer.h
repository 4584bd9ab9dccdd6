#pragma once
// Plays the open pass-and-play match by itself, as a person tapping would: presses the die of
// the seat on turn and the first offered pawn. Used by the demo, screenshots and benchmarks.
#include "engine/Component.h"

namespace qirova {

class AutoPlayer : public eng::Component {
public:
    // The match on the local screen has ended.
    bool Finished() const { return finished; }
    int taps = 0;

protected:
    void LateUpdate() override;

private:
    bool finished = false;
    double nextTapAt = 0;
};

}  // namespace qirova
