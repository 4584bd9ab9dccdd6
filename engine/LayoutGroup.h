#pragma once
// Layout groups place their shown children in a row, a column or a grid, centred by
// childAlignment; LayoutElement gives a child a preferred size; ContentSizeFitter sizes a
// node to what its layout group or text needs.
#include "engine/Component.h"
#include "engine/Layout.h"
#include "engine/Math.h"
#include "engine/Text.h"

namespace eng {

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutElement : public Component {
public:
    LayoutElement() { roles |= kLayoutElement; }
    float preferredWidth = -1, preferredHeight = -1;  // -1: use the rect size
    float flexibleWidth = 0, flexibleHeight = 0;
    bool ignoreLayout = false;
};

class LayoutGroup : public Component, public LayoutController {
public:
    LayoutGroup() { roles |= kLayout | kLayoutGroup; }
    LayoutController* AsLayoutController() override { return this; }
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::MiddleCenter;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    bool reverse = false;

    // Lays the children out now (the scene also does it every frame).
    void Rebuild() { ApplyLayout(); }
    // Size the children need, with padding.
    virtual Vec2 PreferredSize() = 0;

protected:
    const std::vector<Node*>& LayoutChildren();
    std::vector<Node*> kids;  // reused between frames
    std::vector<Vec2> prefs;
    static Vec2 ChildPreferred(Node* child, Vec2 parentSize);
    void LinearLayout(int axis);  // 0: a row, 1: a column
    Vec2 LinearPreferred(int axis);
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    void ApplyLayout() override { LinearLayout(0); }
    Vec2 PreferredSize() override { return LinearPreferred(0); }
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    void ApplyLayout() override { LinearLayout(1); }
    Vec2 PreferredSize() override { return LinearPreferred(1); }
};

class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 cellSpacing{0, 0};
    int columns = 0;  // 0: as many as fit the width
    void ApplyLayout() override;
    Vec2 PreferredSize() override;
    int Columns() const;
};

class ContentSizeFitter : public Component, public LayoutController {
public:
    ContentSizeFitter() { roles |= kLayout; }
    LayoutController* AsLayoutController() override { return this; }
    bool fitWidth = false, fitHeight = true;
    void ApplyLayout() override;
};

}  // namespace eng
