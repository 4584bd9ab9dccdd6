/*
 * Builds small node trees that the lobby's screens repeat and returns raw pointers to the parts a
 * screen changes later. The new nodes hang under the parent passed in. AddGlyph takes its picture
 * from the shared art, MakeTappable turns an existing node into a button, and BuildRowList puts a
 * scroll list and a hidden loader into one area.
 */
#include "lobby/LobbyBuilders.h"

#include <utility>

#include "engine/Image.h"
#include "engine/LayoutGroup.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/NodeBuilders.h"
#include "shell/Theme.h"
#include "shell/Widgets.h"

namespace qirova::lobby_build {

using build::AddImage;
using build::AddLabel;
using build::AtTop;
using eng::Node;

eng::Image* AddGlyph(Node& parent, lobby_art::Glyph glyph, eng::Vec2 centre, float size, eng::Color tint) {
    Node* n = parent.AddChild("Glyph");
    n->SetSize({size, size}).SetPosition(centre);
    auto* img = AddImage(*n, lobby_art::GlyphSprite(glyph), tint);
    img->preserveAspect = true;
    return img;
}

eng::Button* MakeTappable(Node& node, std::function<void()> action) {
    // A node that already has an image, such as a tile's face, keeps it; only a bare node gets the
    // invisible one.
    if (!node.GetComponent<eng::Image>()) AddImage(node, nullptr, eng::Color::Clear(), false, true);
    auto* button = node.AddComponent<widgets::ThemedButton>();
    button->dimWhenDisabled = true;
    button->AddListener(std::move(action));
    return button;
}

RowListParts BuildRowList(Node& screen, const char* name, float top, float spacing,
                          const std::string& emptyLine, const std::string& loadingText) {
    constexpr float kContentWidth = theme::kCanvasWidth - 2 * theme::kMargin;
    Node* area = screen.AddChild(name);
    area->SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is a difference from the parent. A top of 200 and a safe
    // bottom of 40 make the area 240 shorter, and moving its centre down 80 leaves exactly those
    // margins.
    area->SetSize({-2 * theme::kMargin, -(top + theme::kSafeBottom)});
    area->SetPosition({0, (theme::kSafeBottom - top) / 2});
    widgets::ScrollParts scroll = widgets::MakeScrollList(*area, emptyLine);
    if (auto* column = scroll.content->GetComponent<eng::VerticalLayoutGroup>()) {
        column->spacing = spacing;
        column->padding.bottom = spacing;
    }

    Node* loader = AtTop(*area, "ListLoader", 0, 120, {kContentWidth, 200});
    Node* spinner = AtTop(*loader, "Spinner", 0, 0, {96, 96});
    AddImage(*spinner, art::SpinnerDots(), eng::Color::White());
    spinner->AddComponent<widgets::Spin>();
    Node* text = AtTop(*loader, "Message", 0, 120, {kContentWidth, 40});
    AddLabel(*text, loadingText, theme::kBody, theme::kTextOnDarkSecondary, false,
             eng::TextAnchor::MiddleCenter);
    loader->SetActive(false);
    return {scroll.content, scroll.emptyText, loader};
}

}  // namespace qirova::lobby_build
