#pragma once
// A text label with word wrap, alignment and best fit. Text is plain unless richText is set:
// only text our own code writes may opt in to the tags <color=#RRGGBB>, <color=#RRGGBBAA>,
// <color=name>, </color>, <b>, </b> (unknown tags are shown as typed). Text from the server or
// other players stays plain and is cut with CutText to what its place can show.
// Layout is linear in the text's length: words are measured once by estimate, each line is
// measured whole a few times, and best fit bisects over the sizes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

// The first maxChars characters of UTF-8 text; a longer text keeps maxChars - 1 characters and
// ends with "…". Cuts between characters, never inside one.
std::string CutText(std::string_view text, size_t maxChars);

class Text : public Component {
public:
    Text() = default;
    explicit Text(std::string t, float size = 26, Color c = Color::White())
        : fontSize(size), color(c), text(std::move(t)) {}

    void SetText(std::string t);
    const std::string& GetText() const { return text; }
    // The text as a reader sees it (without tags when rich).
    std::string PlainText() const;

    float fontSize = 26;
    bool bold = false;
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool richText = false;  // parse tags; only for text our own code writes
    float lineSpacing = 1.0f;
    // Shrinks the size down to minFontSize until the text fits the rectangle.
    bool bestFit = false;
    float minFontSize = 14;
    // With wrap off and plain text: a line wider than the rectangle keeps, at fontSize, as many
    // characters as fit and ends with "…". GetText still gives the whole text.
    bool ellipsis = false;

    static std::vector<TextRun> Parse(std::string_view source, bool rich);

    // Size the text wants when wrapped at maxWidth (no wrap when maxWidth <= 0).
    Vec2 PreferredSize(float maxWidth);
    // Whether the laid-out text overflows the node's rectangle.
    bool Overflows();
    int LineCount();
    // The size the text is laid out at: fontSize, or what best fit chose.
    float FittedSize();
    // What each laid-out line shows, tags removed (trailing spaces of a line dropped).
    std::vector<std::string> LineTexts();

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
        bool complete = true;    // false: stopped at the first sign that the text does not fit
    };
    struct Prepared;
    // Lays out at one size. With fitHeight set, stops as soon as the text is known not to fit
    // maxWidth x fitHeight (lines too many or too wide, or a word split).
    LayoutResult Layout(FontProvider& fonts, Prepared& prepared, float size, float maxWidth,
                        std::optional<float> fitHeight) const;
    Prepared Prepare(std::string_view source) const;
    // The single line of `text` cut with "…" to maxWidth at fontSize.
    LayoutResult Shortened(FontProvider& fonts, float maxWidth) const;
    const LayoutResult& Current(FontProvider& fonts);

    // What a layout depends on besides the rectangle.
    struct Key {
        const FontProvider* fonts = nullptr;
        uint64_t revision = 0;
        float width = -1, height = -1, size = -1, minSize = -1, lineSpacing = -1;
        bool bold = false, wrap = true, rich = false, bestFit = false, ellipsis = false;
        Color color;
        bool operator==(const Key&) const = default;
    };
    Key KeyFor(const FontProvider& fonts, float width, float height) const;

    std::string text;
    uint64_t revision = 0;  // counts SetText calls
    Key cachedKey;          // of the current layout
    Key preferredKey;       // of the last PreferredSize answer
    Vec2 preferredExtent;
    float cachedRasterScale = 0;  // segment textures were made at this scale
    LayoutResult layout;
};

}  // namespace eng
