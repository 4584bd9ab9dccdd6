#pragma once
// A text label with word wrap, alignment and the rich-text tags <color=#RRGGBB>,
// <color=#RRGGBBAA>, </color>, <b>, </b>. Unknown tags are shown as typed.
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Texture.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct TextRun {
    std::string text;
    std::optional<Color> color;
    bool bold = false;
    bool operator==(const TextRun&) const = default;
};

class FontProvider;

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string t, float size = 26, Color c = Color::White())
        : fontSize(size), color(c), text(std::move(t)) {}

    void SetText(std::string t);
    const std::string& GetText() const { return text; }
    // The text without tags, as a reader sees it.
    std::string PlainText() const;

    float fontSize = 26;
    bool bold = false;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1.0f;
    // Shrinks the size down to minFontSize until the text fits the rectangle.
    bool bestFit = false;
    float minFontSize = 14;

    static std::vector<TextRun> Parse(std::string_view source, bool rich);

    // Size the text wants when wrapped at maxWidth (no wrap when maxWidth <= 0).
    Vec2 PreferredSize(float maxWidth);
    // Whether the laid-out text overflows the node's rectangle.
    bool Overflows();
    int LineCount();

    void Draw(DrawContext& ctx) override;
    bool DrawsSomething() const override { return true; }

private:
    struct Segment {
        std::string text;
        Color color;
        bool bold;
        float x = 0, width = 0;
        TexturePtr texture;
    };
    struct Line {
        std::vector<Segment> segments;
        float width = 0;
    };
    struct LayoutResult {
        std::vector<Line> lines;
        float lineHeight = 0;
        float size = 0;
        Vec2 extent;
        bool brokeWord = false;  // a word too long for a line was split between characters
    };
    LayoutResult Layout(FontProvider& fonts, float size, float maxWidth) const;
    const LayoutResult& Current(FontProvider& fonts);

    std::string text;
    // cache key of the current layout
    std::string cachedText;
    float cachedWidth = -1, cachedHeight = -1, cachedSize = -1;
    bool cachedBold = false, cachedWrap = true, cachedRich = true, cachedBestFit = false;
    Color cachedColor;
    FontProvider* cachedFonts = nullptr;
    float cachedRasterScale = 0;  // segment textures were made at this scale
    LayoutResult layout;
};

}  // namespace eng
