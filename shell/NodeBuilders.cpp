/*
 * Creates child nodes at fixed places and dresses them with pictures or labels. The placing
 * helpers differ only in the anchor, pivot and sign of y they pass to Child, and the returned node
 * belongs to the parent's tree.
 */
#include "shell/NodeBuilders.h"

#include <utility>

#include "engine/Image.h"
#include "engine/Node.h"

namespace qirova::build {

namespace {

// Both anchors are the same point, so the child keeps the given size when its parent is resized,
// and position is the offset from that point to the pivot.
eng::Node* Child(eng::Node& parent, const std::string& name, eng::Vec2 anchor, eng::Vec2 pivot,
                 eng::Vec2 position, eng::Vec2 size) {
    eng::Node* n = parent.AddChild(name);
    n->SetAnchors(anchor, anchor);
    n->SetPivot(pivot);
    n->SetPosition(position);
    n->SetSize(size);
    return n;
}

}  // namespace

eng::Node* AtTop(eng::Node& parent, const std::string& name, float x, float top, eng::Vec2 size) {
    // Engine y grows upwards, so a top of 40 becomes -40.
    return Child(parent, name, {0.5f, 1}, {0.5f, 1}, {x, -top}, size);
}

eng::Node* AtLeft(eng::Node& parent, const std::string& name, float x, float y, eng::Vec2 size) {
    return Child(parent, name, {0, 0.5f}, {0, 0.5f}, {x, y}, size);
}

eng::Node* Centred(eng::Node& parent, const std::string& name, eng::Vec2 at, eng::Vec2 size) {
    return Child(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
}

eng::Node* CentredAt(eng::Node& parent, const std::string& name, eng::Vec2 fromTopCentre, eng::Vec2 size) {
    // The pivot is the centre, unlike AtTop: at 200 down with a height of 100, this child spans
    // 150 to 250, where AtTop would span 200 to 300.
    return Child(parent, name, {0.5f, 1}, {0.5f, 0.5f}, {fromTopCentre.x, -fromTopCentre.y}, size);
}

eng::Node* Placed(eng::Node& parent, const std::string& name, eng::Vec2 canvasPos, eng::Vec2 size) {
    return Child(parent, name, {0, 0}, {0.5f, 0.5f}, canvasPos, size);
}

eng::Node* FullScreen(eng::Node& parent, const std::string& name) {
    eng::Node* n = parent.AddChild(name);
    n->Stretch(0);
    return n;
}

eng::Image* AddImage(eng::Node& n, eng::SpriteRef sprite, eng::Color color, bool sliced, bool hits) {
    auto* img = n.AddComponent<eng::Image>(std::move(sprite), color);
    if (sliced) img->type = eng::Image::Type::Sliced;
    // Off unless asked for, so a decorative picture doesn't take taps meant for a control beneath
    // it.
    img->raycastTarget = hits;
    return img;
}

eng::Text* AddLabel(eng::Node& n, const std::string& text, float size, eng::Color color, bool bold,
                    eng::TextAnchor alignment) {
    auto* t = n.AddComponent<eng::Text>(text, size, color);
    t->bold = bold;
    t->alignment = alignment;
    t->wrap = false;
    t->bestFit = true;
    return t;
}

}  // namespace qirova::build
