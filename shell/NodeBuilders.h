#pragma once
// Small helpers the screen builders share: children placed by the usual anchors, pictures and
// one-line labels added to a node.
#include <string>

#include "engine/Math.h"
#include "engine/Text.h"
#include "engine/Texture.h"

namespace eng {
class Image;
class Node;
}  // namespace eng

namespace qirova::build {

// A child anchored at the top centre of its parent, `top` units down, shifted by x.
eng::Node* AtTop(eng::Node& parent, const std::string& name, float x, float top, eng::Vec2 size);
// A child anchored at the left middle of its parent, its left edge x units in, y up from the middle.
eng::Node* AtLeft(eng::Node& parent, const std::string& name, float x, float y, eng::Vec2 size);
// A child centred on a point given from its parent's centre (y up).
eng::Node* Centred(eng::Node& parent, const std::string& name, eng::Vec2 at, eng::Vec2 size);
// A child centred on a point given from its parent's top centre (y down).
eng::Node* CentredAt(eng::Node& parent, const std::string& name, eng::Vec2 fromTopCentre, eng::Vec2 size);
// A child placed by canvas coordinates inside a parent that covers the whole canvas.
eng::Node* Placed(eng::Node& parent, const std::string& name, eng::Vec2 canvasPos, eng::Vec2 size);
// A child that covers its parent.
eng::Node* FullScreen(eng::Node& parent, const std::string& name);

eng::Image* AddImage(eng::Node& n, eng::SpriteRef sprite, eng::Color color = eng::Color::White(),
                     bool sliced = false, bool hits = false);
// A one-line label filling its node, shrunk rather than wrapped.
eng::Text* AddLabel(eng::Node& n, const std::string& text, float size, eng::Color color, bool bold = false,
                    eng::TextAnchor alignment = eng::TextAnchor::MiddleCenter);

}  // namespace qirova::build
