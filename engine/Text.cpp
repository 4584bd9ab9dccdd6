#include "engine/Text.h"

#include <cctype>
#include <cmath>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace eng {

namespace {

std::optional<Color> ParseHexColor(std::string_view hex) {
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    uint32_t v = 0;
    for (char ch : hex) {
        int d = std::isdigit((unsigned char)ch) ? ch - '0'
                : (ch >= 'a' && ch <= 'f')      ? ch - 'a' + 10
                : (ch >= 'A' && ch <= 'F')      ? ch - 'A' + 10
                                                : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + uint32_t(d);
    }
    if (hex.size() == 6) return Color::Hex(v);
    return Color{uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

std::optional<Color> NamedColor(std::string_view name) {
    struct Named {
        const char* n;
        uint32_t rgb;
    };
    static const Named table[] = {{"red", 0xFF0000},    {"green", 0x008000}, {"blue", 0x0000FF},
                                  {"yellow", 0xFFFF00}, {"white", 0xFFFFFF}, {"black", 0x000000},
                                  {"orange", 0xFFA500}, {"grey", 0x808080},  {"gray", 0x808080}};
    for (auto& e : table)
        if (name == e.n) return Color::Hex(e.rgb);
    return std::nullopt;
}

// Splits UTF-8 text after each code point; used to break words longer than a line.
std::vector<std::string> CodePoints(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        size_t len = 1;
        unsigned char c = (unsigned char)s[i];
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        len = std::min(len, s.size() - i);
        out.push_back(s.substr(i, len));
        i += len;
    }
    return out;
}

}  // namespace

std::vector<TextRun> Text::Parse(std::string_view src, bool rich) {
    std::vector<TextRun> runs;
    if (!rich) {
        if (!src.empty()) runs.push_back({std::string(src), std::nullopt, false});
        return runs;
    }
    std::vector<std::optional<Color>> colorStack;
    int boldDepth = 0;
    std::string current;
    auto flush = [&] {
        if (current.empty()) return;
        std::optional<Color> c = colorStack.empty() ? std::nullopt : colorStack.back();
        if (!runs.empty() && runs.back().color == c && runs.back().bold == (boldDepth > 0))
            runs.back().text += current;
        else
            runs.push_back({current, c, boldDepth > 0});
        current.clear();
    };
    size_t i = 0;
    while (i < src.size()) {
        if (src[i] == '<') {
            size_t close = src.find('>', i);
            if (close != std::string_view::npos) {
                std::string_view tag = src.substr(i + 1, close - i - 1);
                bool handled = true;
                if (tag == "b") {
                    flush();
                    ++boldDepth;
                } else if (tag == "/b" && boldDepth > 0) {
                    flush();
                    --boldDepth;
                } else if (tag.rfind("color=", 0) == 0) {
                    std::string_view value = tag.substr(6);
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                        value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    std::optional<Color> c = (!value.empty() && value[0] == '#')
                                                 ? ParseHexColor(value.substr(1))
                                                 : NamedColor(value);
                    if (c) {
                        flush();
                        colorStack.push_back(c);
                    } else {
                        handled = false;
                    }
                } else if (tag == "/color" && !colorStack.empty()) {
                    flush();
                    colorStack.pop_back();
                } else {
                    handled = false;
                }
                if (handled) {
                    i = close + 1;
                    continue;
                }
            }
        }
        current += src[i];
        ++i;
    }
    flush();
    return runs;
}

void Text::SetText(std::string t) {
    text = std::move(t);
}

std::string Text::PlainText() const {
    std::string out;
    for (auto& r : Parse(text, richText)) out += r.text;
    return out;
}

Text::LayoutResult Text::Layout(FontProvider& fonts, float size, float maxWidth) const {
    LayoutResult result;
    result.size = size;
    result.lineHeight = fonts.Measure("Ag", size, bold).height * lineSpacing;
    result.lines.emplace_back();
    auto runs = Parse(text, richText);

    struct Word {
        std::string text;
        Color color;
        bool bold;
        bool newline = false;
    };
    std::vector<Word> words;
    for (auto& run : runs) {
        Color c = run.color ? run.color->WithAlpha(uint8_t(run.color->a * color.a / 255)) : color;
        bool b = run.bold || bold;
        std::string cur;
        for (char ch : run.text) {
            if (ch == '\n') {
                if (!cur.empty()) words.push_back({cur, c, b});
                cur.clear();
                words.push_back({"", c, b, true});
            } else if (ch == ' ') {
                cur += ch;
                words.push_back({cur, c, b});
                cur.clear();
            } else {
                cur += ch;
            }
        }
        if (!cur.empty()) words.push_back({cur, c, b});
    }

    // Widths are measured over whole runs of one style, not summed per word: kerning and
    // rounding across word boundaries would otherwise let a wrapped line end a unit past its box.
    auto mergesWith = [&](const Word& w) {
        const Line& line = result.lines.back();
        return !line.segments.empty() && line.segments.back().color == w.color &&
               line.segments.back().bold == w.bold;
    };
    auto widthWith = [&](const Word& w, const std::string& t) {
        const Line& line = result.lines.back();
        if (!mergesWith(w)) return line.width + fonts.Measure(t, size, w.bold).width;
        const Segment& last = line.segments.back();
        return line.width - last.width + fonts.Measure(last.text + t, size, w.bold).width;
    };
    auto place = [&](const Word& w) {
        Line& line = result.lines.back();
        if (mergesWith(w)) {
            Segment& last = line.segments.back();
            last.text += w.text;
            float merged = fonts.Measure(last.text, size, w.bold).width;
            line.width += merged - last.width;
            last.width = merged;
        } else {
            float width = fonts.Measure(w.text, size, w.bold).width;
            line.segments.push_back({w.text, w.color, w.bold, line.width, width, nullptr});
            line.width += width;
        }
    };
    // words are glued to the previous one when they start a run mid-word
    for (const Word& w : words) {
        if (w.newline) {
            result.lines.emplace_back();
            continue;
        }
        float width = fonts.Measure(w.text, size, w.bold).width;
        Line& line = result.lines.back();
        bool wrapNow = wrap && maxWidth > 0 && line.width > 0 && widthWith(w, w.text) > maxWidth + 0.5f;
        if (wrapNow) {
            // a trailing space does not need to fit
            std::string trimmed = w.text;
            while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
            if (widthWith(w, trimmed) <= maxWidth + 0.5f) {
                place(w);
                continue;
            }
            result.lines.emplace_back();
        }
        if (wrap && maxWidth > 0 && width > maxWidth + 0.5f) {
            // break a long word by characters
            result.brokeWord = true;
            std::string piece;
            for (auto& cp : CodePoints(w.text)) {
                if (!piece.empty() && widthWith(w, piece + cp) > maxWidth + 0.5f) {
                    place({piece, w.color, w.bold});
                    result.lines.emplace_back();
                    piece.clear();
                }
                piece += cp;
            }
            if (!piece.empty()) place({piece, w.color, w.bold});
            continue;
        }
        place(w);
    }
    // final segment widths, trailing spaces excluded from alignment
    float maxLine = 0;
    for (Line& line : result.lines) {
        float x = 0;
        for (size_t s = 0; s < line.segments.size(); ++s) {
            Segment& seg = line.segments[s];
            if (s + 1 == line.segments.size())
                while (!seg.text.empty() && seg.text.back() == ' ') seg.text.pop_back();
            seg.x = x;
            seg.width = fonts.Measure(seg.text, size, seg.bold).width;
            x += seg.width;
        }
        line.width = x;
        maxLine = std::max(maxLine, x);
    }
    result.extent = {maxLine, result.lineHeight * float(result.lines.size())};
    return result;
}

const Text::LayoutResult& Text::Current(FontProvider& fonts) {
    Vec2 size = GetNode().RectSize();
    if (cachedFonts == &fonts && cachedText == text && cachedWidth == size.x && cachedHeight == size.y &&
        cachedSize == fontSize && cachedBold == bold && cachedWrap == wrap && cachedRich == richText &&
        cachedColor == color && cachedBestFit == bestFit)
        return layout;
    layout = Layout(fonts, fontSize, size.x);
    if (bestFit) {
        float s = fontSize;
        // a smaller size that keeps every word whole reads better than a word split in two
        while (s > minFontSize &&
               (layout.brokeWord || layout.extent.y > size.y + 0.5f || layout.extent.x > size.x + 0.5f)) {
            s = std::max(minFontSize, s - 1.0f);
            layout = Layout(fonts, s, size.x);
        }
    }
    cachedFonts = &fonts;
    cachedText = text;
    cachedWidth = size.x;
    cachedHeight = size.y;
    cachedSize = fontSize;
    cachedBold = bold;
    cachedWrap = wrap;
    cachedRich = richText;
    cachedColor = color;
    cachedBestFit = bestFit;
    return layout;
}

Vec2 Text::PreferredSize(float maxWidth) {
    FontProvider& fonts = GetScene().Fonts();
    return Layout(fonts, fontSize, maxWidth).extent;
}

bool Text::Overflows() {
    Vec2 size = GetNode().RectSize();
    const LayoutResult& l = Current(GetScene().Fonts());
    return l.extent.x > size.x + 0.5f || l.extent.y > size.y + 0.5f;
}

int Text::LineCount() {
    return int(Current(GetScene().Fonts()).lines.size());
}

void Text::Draw(DrawContext& ctx) {
    if (!ctx.renderer || !ctx.fonts || text.empty() || color.a == 0) return;
    const LayoutResult& l = Current(*ctx.fonts);
    Rect r = GetNode().LocalRect();
    int col = int(alignment) % 3, row = int(alignment) / 3;
    float blockTop;
    if (row == 0)
        blockTop = r.y + r.h;
    else if (row == 1)
        blockTop = r.y + (r.h + l.extent.y) * 0.5f;
    else
        blockTop = r.y + l.extent.y;
    float scale = ctx.fonts->RasterScale();
    if (scale <= 0) scale = 1;
    if (scale != cachedRasterScale) {
        // a resized window changes the glyph resolution: make the textures again
        for (auto& line : const_cast<std::vector<Line>&>(l.lines))
            for (auto& seg : line.segments) seg.texture.reset();
        cachedRasterScale = scale;
    }
    float y = blockTop;
    for (auto& line : const_cast<std::vector<Line>&>(l.lines)) {
        float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.w - line.width) * 0.5f : r.x + r.w - line.width;
        for (auto& seg : line.segments) {
            if (seg.text.empty()) continue;
            if (!seg.texture) seg.texture = ctx.fonts->Rasterize(seg.text, l.size, seg.bold);
            if (!seg.texture) continue;
            float w = float(seg.texture->Width()) / scale, h = float(seg.texture->Height()) / scale;
            float top = y - (l.lineHeight - h) * 0.5f;
            Rect q{x0 + seg.x, top - h, w, h};
            std::vector<Vertex> v = {
                {ctx.world.Apply({q.x, q.y}), seg.color, {0, 1}},
                {ctx.world.Apply({q.x + q.w, q.y}), seg.color, {1, 1}},
                {ctx.world.Apply({q.x + q.w, q.y + q.h}), seg.color, {1, 0}},
                {ctx.world.Apply({q.x, q.y + q.h}), seg.color, {0, 0}},
            };
            static const std::vector<int> idx = {0, 1, 2, 0, 2, 3};
            ctx.Triangles(seg.texture.get(), v, idx);
        }
        y -= l.lineHeight;
    }
}

}  // namespace eng
