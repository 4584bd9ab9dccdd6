#pragma once
// A small looping light on the reel panels: after a delay it steps through its pictures, a tenth
// of a second each, over and over while shown.
#include <vector>

#include "engine/Component.h"
#include "engine/Texture.h"

namespace eng {
class Image;
}

namespace qirova {

class RedTraingles : public eng::Component {
public:
    static constexpr double kFrameSeconds = 0.1;

    eng::Image* imgTriangle = nullptr;
    std::vector<eng::SpriteRef> spTrianglesList;
    float startingFrom = 0;  // seconds before the lights start

protected:
    void OnEnable() override;

private:
    eng::Sequence Animate();
};

}  // namespace qirova
