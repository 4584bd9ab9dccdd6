#pragma once
// A countdown decoration: each time it is shown it plays the match-start sound once and waits a
// second; hiding it ends the wait.
#include "shell/MonoTemplate.h"

namespace qirova {

class GameCountSound : public MonoTemplate {
public:
    static constexpr double kWaitSeconds = 1;

protected:
    void OnEnable() override;

private:
    eng::Sequence PlaySound();
    eng::SequenceHandle wait;
};

}  // namespace qirova
