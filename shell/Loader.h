#pragma once
// The busy indicator: a spinner turning clockwise over a dim scrim with a message line below.
#include "engine/Component.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qirova {

class Loader : public eng::Component {
public:
    eng::Image* loader = nullptr;  // the spinner picture
    float loadingSpeed = 270;      // degrees per second
    eng::Text* Message = nullptr;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace qirova
