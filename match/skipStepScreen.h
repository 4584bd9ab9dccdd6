#pragma once
// A seat's small popup with the turns its player has missed: one mark per allowed miss, red for
// each one missed. It asks the server for the count, and closes itself a few seconds after opening.
#include <memory>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Image;
}

namespace qirova {

class skipStepScreen : public MonoTemplate {
public:
    static constexpr double kShownSeconds = 4;

    skipStepScreen();
    ~skipStepScreen() override;

    std::vector<eng::Image*> SkipSteps;  // in order
    eng::SpriteRef green;                // a mark not used
    eng::SpriteRef red;                  // a missed turn

    // Asks for the player's missed-turn count and opens with the answer.
    void SetData(const std::string& playerid, const std::string& boardId);
    void SetSteps(int Id);
    void closeButtonTap();
    void ResponseOfGetPlayerDefaultTurnCount(const std::string& packet);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void AllGreen();
    eng::SequenceHandle closing;
    std::shared_ptr<skipStepScreen*> self;
};

}  // namespace qirova
