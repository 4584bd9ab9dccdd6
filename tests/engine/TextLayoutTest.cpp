// Text layout of long and hostile texts: the cost in measured characters, wrapping against a
// reference that measures every candidate line whole, best fit, plain text, cutting, drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/EstimateFonts.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Text.h"

using namespace eng;

namespace {

// Metrics with kerning at some letter pairs and a rounded total, so a line measured whole is
// not the sum of its words; every character measured (whole or by estimate) is counted.
class CountingFonts final : public FontProvider {
public:
    float kerning = 0;  // added between 'T' or 'V' and a following 'a', 'o' or ' '
    bool rounding = false;
    size_t measured = 0, rasterised = 0;

    TextMetrics Measure(std::string_view s, float size, bool bold) override {
        measured += s.size();
        float w = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            unsigned char c = (unsigned char)s[i];
            if ((c & 0xC0) == 0x80) continue;
            // a proportional face: narrow i, l, space; wide m, w, W
            float advance = c == 'i' || c == 'l'               ? 0.3f
                            : c == ' '                         ? 0.33f
                            : c == 'm' || c == 'w' || c == 'W' ? 0.9f
                                                               : 0.57f;
            w += advance * size * (bold ? 1.07f : 1.0f);
            if (i + 1 < s.size() && (c == 'T' || c == 'V') &&
                (s[i + 1] == 'a' || s[i + 1] == 'o' || s[i + 1] == ' '))
                w += kerning;
        }
        if (rounding) w = std::ceil(w);
        return {w, size * 1.17f, size * 0.93f};
    }
    TexturePtr Rasterize(std::string_view s, float, bool) override {
        ++rasterised;
        return s.empty() ? nullptr : std::make_shared<Texture>(4, 4);
    }
};

struct NullRenderer final : Renderer {
    void DrawTriangles(Texture*, const Vertex*, int, const int*, int) override {}
    void SetClip(const std::optional<Rect>&) override {}
    void ForgetTexture(Texture&) override {}
};

// Words of 1 to 9 letters from a fixed seed; a line break every `paragraph` bytes (none at 0).
std::string Words(size_t bytes, size_t paragraph, uint32_t seed = 7,
                  const char* letters = "abcdefghijklmnopqrstuvwxyz") {
    std::string out;
    size_t nLetters = std::char_traits<char>::length(letters), run = 0;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    while (out.size() < bytes) {
        size_t len = 1 + next() % 9;
        for (size_t i = 0; i < len; ++i) out += letters[next() % nLetters];
        run += len + 1;
        if (next() % 11 == 0) out += ' ';  // now and then two spaces
        if (paragraph && run > paragraph) {
            out += '\n';
            run = 0;
        } else {
            out += ' ';
        }
    }
    out.resize(bytes);
    return out;
}

// Words separated by spaces or line breaks: a word split between lines counts twice.
size_t Tokens(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] != ' ' && s[i] != '\n' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\n')) ++n;
    return n;
}

struct TextFixture {
    explicit TextFixture(Vec2 box, std::string text, float size = 26) {
        scene.SetFontProvider(&fonts);
        Node* n = scene.Root().AddChild("t");
        n->SetSize(box);
        t = n->AddComponent<Text>(std::move(text), size);
        scene.Start();
    }
    CountingFonts fonts;
    Scene scene;
    Text* t = nullptr;
};

}  // namespace

// ---- cost: characters measured grow with the text, not with its square or the sizes tried ----

struct CostCase {
    const char* name;
    std::function<std::string(size_t)> text;
    Vec2 box;
    bool wrap = true, bestFit = false;
};

class TextCost : public ::testing::TestWithParam<CostCase> {};

TEST_P(TextCost, MeasuresAFewTimesTheTextsLength) {
    const CostCase& c = GetParam();
    for (size_t bytes : {16384u, 65536u}) {
        TextFixture f(c.box, c.text(bytes));
        f.t->wrap = c.wrap;
        f.t->bestFit = c.bestFit;
        EXPECT_GT(f.t->LineCount(), 0);
        // a few passes over the text, and for best fit a few boxes' worth per size tried
        EXPECT_LE(f.fonts.measured, 3 * bytes + 16384) << c.name << ", " << bytes << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCost,
    ::testing::Values(
        CostCase{"paragraphs in a page", [](size_t n) { return Words(n, 600); }, {640, 1e7f}},
        CostCase{"paragraphs in a wide box", [](size_t n) { return Words(n, 0); }, {20000, 1e7f}},
        CostCase{"one unwrapped line", [](size_t n) { return Words(n, 0); }, {640, 100}, false},
        CostCase{"best fit in a card", [](size_t n) { return Words(n, 600); }, {640, 400}, true, true},
        CostCase{"a word without spaces", [](size_t n) { return std::string(n, 'w'); }, {640, 1e7f}},
        CostCase{"best fit of a word without spaces",
                 [](size_t n) { return std::string(n, 'w'); },
                 {640, 1e7f},
                 true,
                 true}),
    [](const auto& info) {
        std::string s = info.param.name;
        for (char& ch : s)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return s;
    });

// ---- wrapping: the same lines as filling each line word by word, measuring it whole ----

namespace {

// The reference: a word joins the line when the whole line with it (trailing spaces dropped)
// fits; a word wider than a line is split between characters and its end starts the next line.
std::vector<std::string> ReferenceWrap(FontProvider& fonts, const std::string& text, float size,
                                       float width) {
    float limit = width + 0.5f;
    auto wide = [&](std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return fonts.Measure(s, size, false).width;
    };
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        std::string para = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::vector<std::string> words;
        for (size_t i = 0, s = 0; i <= para.size(); ++i)
            if (i == para.size() || para[i] == ' ') {
                std::string w = para.substr(s, i - s) + (i < para.size() ? " " : "");
                if (!w.empty()) words.push_back(w);
                s = i + 1;
            }
        std::string line;
        for (const std::string& w : words) {
            if (!line.empty() && wide(line + w) <= limit) {
                line += w;
                continue;
            }
            if (!line.empty()) lines.push_back(line);
            line.clear();
            if (wide(w) <= limit) {
                line = w;
                continue;
            }
            for (size_t i = 0; i < w.size();) {  // split by characters (the text is ASCII)
                if (!line.empty() && wide(line + w[i]) > limit) {
                    lines.push_back(line);
                    line.clear();
                }
                line += w[i++];
            }
        }
        lines.push_back(line);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    for (auto& l : lines)
        while (!l.empty() && l.back() == ' ') l.pop_back();
    return lines;
}

}  // namespace

struct WrapCase {
    const char* name;
    float kerning;
    bool rounding;
};

class TextWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrap, MatchesLinesMeasuredWhole) {
    const char* letters = "aoiTVlmw";  // kerned pairs, narrow and wide letters
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        std::string text = Words(600 + seed * 37, seed % 3 ? 120 : 0, seed, letters);
        if (seed % 5 == 0) text.insert(text.size() / 2, std::string(40 + seed, 'w') + " ");  // a long word
        float width = 90 + float(seed * 23 % 400);
        TextFixture f({width, 1e6f}, text, 20);
        f.fonts.kerning = GetParam().kerning;
        f.fonts.rounding = GetParam().rounding;
        std::vector<std::string> want = ReferenceWrap(f.fonts, text, 20, width);
        std::vector<std::string> got = f.t->LineTexts();
        ASSERT_EQ(got, want) << GetParam().name << ", seed " << seed << ", width " << width;
        for (const std::string& line : got) {
            if (line.size() > 1) {
                EXPECT_LE(f.fonts.Measure(line, 20, false).width, width + 0.5f) << line;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TextWrap,
                         ::testing::Values(WrapCase{"additive", 0, false},
                                           WrapCase{"kerned closer", -2.5f, false},
                                           WrapCase{"kerned apart", 2.5f, false},
                                           WrapCase{"rounded", 0, true},
                                           WrapCase{"kerned and rounded", 1.5f, true}),
                         [](const auto& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum((unsigned char)ch)) ch = '_';
                             return s;
                         });

TEST(TextLayout, LineBreaksEmptyLinesAndTrailingSpaces) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // estimate metrics at size 10: 5.8 units a glyph; the box takes 10 glyphs
    for (const Case& c :
         {Case{"", {""}}, Case{"a\n", {"a", ""}}, Case{"\n\nb", {"", "", "b"}},
          Case{"aaaa bbbb cccc", {"aaaa bbbb", "cccc"}}, Case{"aaaaaaaaa   b", {"aaaaaaaaa", "b"}},
          Case{"aaaaaaaaaa  b", {"aaaaaaaaaa", "b"}}, Case{"a  b", {"a  b"}},
          Case{"aaaaaaaaaaaaaaa x", {"aaaaaaaaaa", "aaaaa x"}}, Case{"ab\ncd ef", {"ab", "cd ef"}}}) {
        Scene scene;
        Node* n = scene.Root().AddChild("t");
        n->SetSize({58.2f, 500});
        Text* t = n->AddComponent<Text>(c.text, 10.0f);
        scene.Start();
        EXPECT_EQ(t->LineTexts(), c.lines) << '"' << c.text << '"';
    }
}

// ---- best fit: bisection finds the size that trying every size from the top would ----

TEST(TextLayout, BestFitTakesTheLargestSizeThatFitsWithWordsWhole) {
    struct Case {
        const char* name;
        std::string text;
        Vec2 box;
        float size, minSize;
    };
    const Case cases[] = {
        {"fits at once", "Play now", {300, 60}, 26, 14},
        {"a few steps down", Words(300, 0), {400, 200}, 26, 10},
        {"a long word", "Tournaments and more", {100, 300}, 20, 6},
        {"a fractional size", Words(500, 80), {500, 300}, 25.5f, 9},
        {"never fits", Words(5000, 0), {300, 100}, 26, 14},
    };
    for (const Case& c : cases) {
        // the reference tries every size from the top with plain layout
        float want = c.minSize;
        for (float s = c.size; s > c.minSize; s -= 1) {
            TextFixture plain(c.box, c.text, s);
            size_t pieces = 0;
            for (const std::string& line : plain.t->LineTexts()) pieces += Tokens(line);
            if (!plain.t->Overflows() && pieces == Tokens(c.text)) {
                want = s;
                break;
            }
        }
        TextFixture f(c.box, c.text, c.size);
        f.t->bestFit = true;
        f.t->minFontSize = c.minSize;
        EXPECT_FLOAT_EQ(f.t->FittedSize(), want) << c.name;
    }
}

// ---- plain and rich text ----

TEST(TextLayout, TextIsPlainUnlessMarkedRich) {
    const std::string markup = "<b>Rs. 10</b> <color=#FF0000>won</color>";
    TextFixture f({2000, 100}, markup);
    EXPECT_EQ(f.t->PlainText(), markup);
    EXPECT_EQ(f.t->LineTexts(), std::vector<std::string>{markup});  // every '<' is laid out
    f.t->richText = true;
    EXPECT_EQ(f.t->PlainText(), "Rs. 10 won");
    EXPECT_EQ(f.t->LineTexts(), std::vector<std::string>{"Rs. 10 won"});
}

// ---- cutting outside text ----

TEST(CutText, KeepsWholeCharactersAndEndsWithAnEllipsis) {
    struct Case {
        std::string text;
        size_t max;
        std::string want;
    };
    const std::string e = "\xC3\xA9", euro = "\xE2\x82\xAC", smile = "\xF0\x9F\x98\x80",
                      dots = "\xE2\x80\xA6";
    const Case cases[] = {
        {"short", 32, "short"},
        {"exactly5", 8, "exactly5"},
        {"one too many", 11, "one too ma" + dots},
        {e + e + e + e, 4, e + e + e + e},
        {e + e + e + e + e, 4, e + e + e + dots},
        {"ab" + euro + euro + "cd", 4, "ab" + euro + dots},
        {smile + smile + smile, 2, smile + dots},
        {"abc", 1, dots},
        {"abc", 0, ""},
        {"", 5, ""},
        {"\x80\x80"
         "abc",
         3,
         "\x80\x80"
         "abc"},  // stray continuation bytes belong to no character
    };
    for (const Case& c : cases) EXPECT_EQ(CutText(c.text, c.max), c.want) << c.text << " / " << c.max;
    std::string huge(1 << 20, 'x');
    EXPECT_EQ(CutText(huge, 500).size(), 499u + dots.size());
}

// ---- drawing: only the lines in view are rasterised ----

TEST(TextLayout, DrawingRasterisesOnlyTheLinesInView) {
    TextFixture f({640, 1e6f}, Words(64 * 1024, 600));
    NullRenderer renderer;
    f.scene.SetRenderer(&renderer);
    f.t->alignment = TextAnchor::UpperCenter;
    f.t->GetNode().SetPivot({0.5f, 1}).SetAnchors({0.5f, 1}, {0.5f, 1}).SetPosition({0, 0});
    int lines = f.t->LineCount();
    ASSERT_GT(lines, 1000);
    f.scene.DrawOnly();
    size_t first = f.fonts.rasterised;
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 80u);  // the canvas shows about 40 lines of 30 units
    f.scene.DrawOnly();
    EXPECT_EQ(f.fonts.rasterised, first);  // kept while in view
}
