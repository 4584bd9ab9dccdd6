#pragma once
// Plays by itself, as a person tapping would. In the pass-and-play match it presses the die of
// the seat on turn and the first offered pawn, to the end (demo, screenshots, benchmarks). In an
// online match it plays the signed-in seat: it presses a die whose button is interactable (only
// the signed-in seat's ever is) and the first offered pawn of the quarter turned to position 0,
// the signed-in player's colour. The online match screen is found through the registry's
// gamePlayScreen slot, so nothing here depends on its class.
#include <vector>

#include "engine/Component.h"

namespace qirova {

class DiceController;
class PawnControl;

class AutoPlayer : public eng::Component {
public:
    // The match on the local screen has ended.
    bool Finished() const { return finished; }
    int taps = 0;

    static constexpr double kTapGap = 0.05;  // seconds between two taps
    // Without a quarter at position 0, pawns offered this soon after our roll are taken as ours.
    static constexpr double kOwnOfferSeconds = 3;
    // One pawn a roll: the offer stays shown until the server's answer comes; still there this
    // long after our tap, it is tapped again.
    static constexpr double kPawnRetrySeconds = 2;

protected:
    void LateUpdate() override;

private:
    bool PlayLocal(double now);
    void PlayOnline(double now);
    void Tapped(double now);

    bool finished = false;
    double nextTapAt = 0;
    double rolledAt = -1;      // when we last pressed our online die; < 0 once its offer was taken
    double pawnTappedAt = -1;  // when we last took an offered pawn; < 0 until then after a roll
    const void* screenSlot = nullptr;
    eng::Component* screen = nullptr;
    std::vector<DiceController*> dice;
    std::vector<PawnControl*> pawns;
};

}  // namespace qirova
