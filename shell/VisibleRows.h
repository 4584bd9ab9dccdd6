#pragma once
// Draws only the rows of a scrolling list that its viewport shows: the others are faded out for
// the frame (their layout and state stay), so a list of a thousand rows draws like a screenful.
#include "engine/Component.h"

namespace eng {
class Node;
}

namespace qirova {

namespace widgets {
struct ScrollParts;
}

class VisibleRows : public eng::Component {
public:
    eng::Node* viewport = nullptr;
    eng::Node* content = nullptr;  // a row without a CanvasGroup gets one

    // Puts one on a scroll list of the widgets.
    static VisibleRows* Attach(const widgets::ScrollParts& scroll);

    // Rows drawn in the last frame.
    int ShownRows() const { return shown; }

protected:
    void LateUpdate() override;

private:
    int shown = 0;
};

}  // namespace qirova
