/*
 * Cycles an image through a list of pictures from a sequence started on enable, after an initial
 * delay.
 */
#include "lobby/RedTraingles.h"

#include "engine/Image.h"

namespace qirova {

void RedTraingles::OnEnable() {
    // The empty check matters: without pictures the endless loop in Animate would never reach a
    // wait and would hang.
    if (imgTriangle && !spTrianglesList.empty()) StartSequence(Animate());
}

eng::Sequence RedTraingles::Animate() {
    co_await eng::Wait{startingFrom};
    for (;;) {
        for (const eng::SpriteRef& picture : spTrianglesList) {
            imgTriangle->SetSprite(picture);
            co_await eng::Wait{kFrameSeconds};
        }
    }
}

}  // namespace qirova
