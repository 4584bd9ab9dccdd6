#pragma once
// A seat's countdown ring: a radial fill that drains over the turn and reports when it runs out.
#include "engine/Component.h"
#include "engine/Event.h"

namespace eng {
class Image;
}

namespace qirova {

class TurnTimer : public eng::Component {
public:
    static inline eng::Event<> onTimerRunsOut;

    eng::Image* imageToFill = nullptr;  // the image on the timer's own node when not set

    void StartTimer(float timer);
    void StopTimer();
    void OnTimerEnds();
    bool Running() const { return IsSequenceRunning(countdown); }

protected:
    void Awake() override;

private:
    eng::SequenceHandle countdown;
};

}  // namespace qirova
