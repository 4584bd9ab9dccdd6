#pragma once
// Builder pieces the lobby's screens share: a drawn glyph, a tappable area, and a scrolling list
// of rows under a screen's header with its own loader.
#include <functional>
#include <string>

#include "engine/Node.h"
#include "lobby/LobbyArt.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qirova::lobby_build {

eng::Image* AddGlyph(eng::Node& parent, lobby_art::Glyph glyph, eng::Vec2 centre, float size,
                     eng::Color tint);

// A themed button covering the whole of `node`, tapped through a transparent hit area.
eng::Button* MakeTappable(eng::Node& node, std::function<void()> action);

struct RowListParts {
    eng::Node* content = nullptr;  // where the rows go
    eng::Text* emptyText = nullptr;
    eng::Node* loader = nullptr;  // hidden
};

// A list filling the screen below `top` (canvas units), rows `spacing` apart, with the line shown
// when it is empty and a loader that says `loadingText`.
RowListParts BuildRowList(eng::Node& screen, const char* name, float top, float spacing,
                          const std::string& emptyLine, const std::string& loadingText);

}  // namespace qirova::lobby_build
