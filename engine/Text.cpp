#include "engine/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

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

// Longest tag worth looking for: "color=#RRGGBBAA" in quotes, with room to spare. A '<' without
// a '>' this close is a character, so parsing stays linear.
constexpr size_t kLongestTag = 24;

// Largest count in [lo, hi] for which fits(count) holds, given that fits(lo) does and that a
// longer prefix never fits where a shorter one does not. Starts at guess and gallops, so a good
// guess costs two probes.
template <class Fits>
size_t LargestFitting(size_t lo, size_t hi, size_t guess, Fits&& fits) {
    guess = std::clamp(guess, lo, hi);
    size_t good = lo, bad = hi + 1;
    if (guess > lo && !fits(guess)) {
        bad = guess;
        for (size_t step = 1; bad - lo > step; step *= 2) {
            if (fits(bad - step)) {
                good = bad - step;
                break;
            }
            bad -= step;
        }
    } else {
        good = guess;
        for (size_t step = 1; good + step <= hi; step *= 2) {
            if (!fits(good + step)) {
                bad = good + step;
                break;
            }
            good += step;
        }
    }
    while (bad - good > 1) {
        size_t mid = good + (bad - good) / 2;
        if (fits(mid))
            good = mid;
        else
            bad = mid;
    }
    return good;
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
            size_t close = src.substr(i + 1, kLongestTag).find('>');
            if (close != std::string_view::npos) {
                close += i + 1;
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

std::string CutText(std::string_view text, size_t maxChars) {
    if (maxChars == 0) return {};
    size_t chars = 0, cut = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (chars == maxChars - 1) cut = i;
        if (++chars > maxChars) return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
    }
    return std::string(text);
}

void Text::SetText(std::string t) {
    text = std::move(t);
    ++revision;
}

std::string Text::PlainText() const {
    std::string out;
    for (auto& r : Parse(text, richText)) out += r.text;
    return out;
}

// The text cut into words once per layout request, shared by the sizes best fit tries.
struct Text::Prepared {
    struct Style {
        Color color;
        bool bold;
    };
    struct Word {
        size_t run = 0;
        size_t begin = 0, length = 0;  // the word's letters in runs[run].text, without its space
        bool space = false;            // one space follows the letters
        bool newline = false;          // a line break, not a word
        int stamp = -1;                // the attempt that estimated `core`
        float core = 0;                // estimated width of the letters
    };
    std::vector<TextRun> runs;
    std::vector<Style> styles;  // one per run
    std::vector<Word> words;
    int attempts = 0;
    float letters = -1, lettersSize = 0;  // estimated width of all letters, at lettersSize
};

Text::Prepared Text::Prepare(std::string_view source) const {
    Prepared p;
    p.runs = Parse(source, richText);
    p.words.reserve(source.size() / 4 + 1);
    for (size_t r = 0; r < p.runs.size(); ++r) {
        const TextRun& run = p.runs[r];
        Color c = run.color ? run.color->WithAlpha(uint8_t(run.color->a * color.a / 255)) : color;
        p.styles.push_back({c, run.bold || bold});
        const std::string& t = run.text;
        size_t start = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            if (t[i] == '\n') {
                if (i > start) p.words.push_back({r, start, i - start});
                Prepared::Word br;
                br.newline = true;
                p.words.push_back(br);
                start = i + 1;
            } else if (t[i] == ' ') {
                p.words.push_back({r, start, i - start, true});
                start = i + 1;
            }
        }
        if (t.size() > start) p.words.push_back({r, start, t.size() - start});
    }
    return p;
}

Text::LayoutResult Text::Layout(FontProvider& fonts, Prepared& p, float size, float maxWidth,
                                std::optional<float> fitHeight) const {
    using Word = Prepared::Word;
    struct Piece {
        size_t run, begin, length;  // bytes of runs[run].text on a line
    };

    LayoutResult r;
    r.size = size;
    r.lineHeight = fonts.Measure("Ag", size, bold).height * lineSpacing;
    const int stamp = p.attempts++;
    const bool wrapping = wrap && maxWidth > 0;
    const float limit = maxWidth + 0.5f;
    float maxLine = 0;

    auto letters = [&](const Word& w) {
        return std::string_view(p.runs[w.run].text).substr(w.begin, w.length);
    };
    auto pieceOf = [](const Word& w) { return Piece{w.run, w.begin, w.length + (w.space ? 1 : 0)}; };
    float spaces[2] = {-1, -1};
    auto space = [&](const Word& w) {
        if (!w.space) return 0.0f;
        bool b = p.styles[w.run].bold;
        if (spaces[b] < 0) spaces[b] = fonts.EstimateWidth(" ", size, b);
        return spaces[b];
    };
    // How far an estimate may miss the measured width (kerning, rounding, overhang): within it,
    // the exact width decides; beyond it, the estimate is trusted to rule a word out.
    auto slack = [&](float estimate) { return 1.0f + 0.15f * size + 0.05f * estimate; };
    // A long word is estimated in chunks only until it is plainly wider than a line, so a text of
    // one huge word costs a line's worth per size tried, not the whole word.
    const float plainlyTooWide = limit + slack(limit);
    auto core = [&](Word& w) {
        if (w.stamp == stamp) return w.core;
        w.stamp = stamp;
        w.core = 0;
        std::string_view t = letters(w);
        bool b = p.styles[w.run].bold;
        constexpr size_t kChunk = 256;
        for (size_t from = 0; from < t.size();) {
            size_t to = std::min(t.size(), from + kChunk);
            while (to < t.size() && (static_cast<unsigned char>(t[to]) & 0xC0) == 0x80) ++to;
            w.core += fonts.EstimateWidth(t.substr(from, to - from), size, b);
            from = to;
            if (wrapping && to < t.size() && w.core > plainlyTooWide) break;
        }
        return w.core;
    };

    // A line's pieces merged into runs of one style, each measured whole: widths of parts do not
    // add up to the width of the whole (kerning and rounding at the joins).
    auto measure = [&](const std::vector<Piece>& pieces) {
        Line line;
        for (const Piece& pc : pieces) {
            const Prepared::Style& st = p.styles[pc.run];
            std::string_view t = std::string_view(p.runs[pc.run].text).substr(pc.begin, pc.length);
            if (!line.segments.empty() && line.segments.back().color == st.color &&
                line.segments.back().bold == st.bold)
                line.segments.back().text += t;
            else
                line.segments.push_back({std::string(t), st.color, st.bold, 0, 0, nullptr});
        }
        // a line's trailing spaces take no room
        if (!line.segments.empty()) {
            std::string& last = line.segments.back().text;
            while (!last.empty() && last.back() == ' ') last.pop_back();
        }
        float x = 0;
        for (Segment& seg : line.segments) {
            seg.x = x;
            seg.width = seg.text.empty() ? 0 : fonts.Measure(seg.text, size, seg.bold).width;
            x += seg.width;
        }
        line.width = x;
        return line;
    };
    if (fitHeight && wrapping) {
        // Each line holds at most a line's width of letters, so too many letters for the lines
        // the box has rule a size out at once.
        if (p.letters < 0) {
            p.letters = 0;
            p.lettersSize = size;
            for (size_t k = 0; k < p.runs.size(); ++k) {
                std::string_view t = p.runs[k].text;
                bool b = p.styles[k].bold;
                float space = fonts.EstimateWidth(" ", size, b);
                for (size_t from = 0; from < t.size();) {
                    size_t to = std::min(t.find('\n', from), t.size());
                    std::string_view chunk = t.substr(from, to - from);
                    float spaces = float(std::count(chunk.begin(), chunk.end(), ' ')) * space;
                    if (!chunk.empty())
                        p.letters += std::max(0.0f, fonts.EstimateWidth(chunk, size, b) - spaces);
                    from = to + 1;
                }
            }
        }
        float fewestLines = std::floor(0.9f * p.letters * size / p.lettersSize / limit);
        if (fewestLines * r.lineHeight > *fitHeight + 0.5f) {
            r.complete = false;
            return r;
        }
    }
    auto failed = [&] {
        return fitHeight &&
               (r.brokeWord || maxLine > limit || float(r.lines.size()) * r.lineHeight > *fitHeight + 0.5f);
    };
    auto emit = [&](Line&& line) {
        maxLine = std::max(maxLine, line.width);
        r.lines.push_back(std::move(line));
        return !failed();
    };

    // The end of a word split between characters: first on the next line, which later words may join.
    std::vector<Piece> carry, scratch;
    float carryWidth = 0;
    bool carrySpace = false;
    // Measured over estimated width of the lines so far: sharpens the guesses for the next lines.
    double exactSum = 0, estimateSum = 0;
    float ratio = 1;

    // Splits a word wider than a line between characters; its last piece becomes the carry.
    auto breakWord = [&](const Word& w) {
        r.brokeWord = true;
        if (failed()) return false;
        std::string_view t = letters(w);
        std::vector<size_t> at;  // where each character starts
        for (size_t k = 0; k < t.size(); ++k)
            if (k == 0 || (static_cast<unsigned char>(t[k]) & 0xC0) != 0x80) at.push_back(k);
        const size_t chars = at.size();
        at.push_back(t.size());
        // the first guess from the width of a sample of its characters
        size_t sample = std::min<size_t>(chars, 64);
        float perChar =
            fonts.EstimateWidth(t.substr(0, at[sample]), size, p.styles[w.run].bold) * ratio / float(sample);
        for (size_t from = 0; from < chars;) {
            auto piece = [&](size_t count) {
                bool end = from + count == chars;
                return Piece{w.run, w.begin + at[from],
                             at[from + count] - at[from] + (end && w.space ? 1 : 0)};
            };
            Line best;
            size_t bestCount = 0;
            auto fits = [&](size_t count) {
                if (count <= bestCount) return true;
                if (bestCount > 0) {
                    // clearly too wide by estimate from the longest measured fit: no need to measure
                    float added = fonts.EstimateWidth(
                                      t.substr(at[from + bestCount], at[from + count] - at[from + bestCount]),
                                      size, p.styles[w.run].bold) *
                                  ratio;
                    if (best.width + added > limit + slack(added)) return false;
                }
                Line line = measure({piece(count)});
                if (line.width > limit) return false;
                best = std::move(line);
                bestCount = count;
                return true;
            };
            size_t left = chars - from;
            float room = perChar > 0 ? limit / perChar : float(left);
            size_t count = LargestFitting(1, left, size_t(std::min(room, float(left))), fits);
            Line line = count == bestCount ? std::move(best) : measure({piece(count)});
            if (count == left) {
                carry = {piece(count)};
                carryWidth = line.width;
                carrySpace = w.space;
                return true;
            }
            if (line.width > 0) perChar = line.width / float(count);
            if (!emit(std::move(line))) return false;
            from += count;
        }
        return true;
    };

    // Lines of the words [a, b), which hold no line break.
    auto paragraph = [&](size_t a, size_t b) {
        if (a == b) return emit(Line{});
        if (!wrapping) {
            std::vector<Piece> pieces;
            for (size_t i = a; i < b; ++i) pieces.push_back(pieceOf(p.words[i]));
            return emit(measure(pieces));
        }
        size_t i = a;
        while (i < b || !carry.empty()) {
            if (carry.empty()) {
                // a word near or past the width by estimate: its measured width decides whether to split it
                Word& w = p.words[i];
                float est = core(w) * ratio;
                if (est > plainlyTooWide) {
                    if (!breakWord(w)) return false;
                    ++i;
                    continue;
                }
                if (est > limit - slack(est)) {
                    float exact = fonts.Measure(letters(w), size, p.styles[w.run].bold).width;
                    if (exact > limit) {
                        if (!breakWord(w)) return false;
                        ++i;
                        continue;
                    }
                }
            }
            // a line holds the carry, if any, and then at least one word
            const size_t lo = carry.empty() ? 1 : 0, hi = b - i;
            auto piecesFor = [&](size_t count) -> const std::vector<Piece>& {
                scratch.assign(carry.begin(), carry.end());
                for (size_t k = 0; k < count; ++k) scratch.push_back(pieceOf(p.words[i + k]));
                return scratch;
            };
            // Estimated end of a line's letters: `pos` ends the last letters, `pending` holds the
            // spaces after them, which take room only when more letters follow.
            struct Reach {
                float pos = 0, pending = 0;
            };
            auto extend = [&](Reach at, Word& w, float scale) {
                float c = core(w) * scale;
                if (c > 0) {
                    at.pos += at.pending + c;
                    at.pending = 0;
                }
                at.pending += space(w) * scale;
                return at;
            };
            Reach start;
            if (!carry.empty()) start = {carryWidth, carrySpace ? space(p.words[i - 1]) * ratio : 0};
            // guess the count by estimate
            size_t guess = 0;
            for (Reach at = start; guess < hi; ++guess) {
                Reach next = extend(at, p.words[i + guess], ratio);
                if (guess >= lo && next.pos > limit) break;
                at = next;
            }
            // then measure whole lines around the guess
            size_t known = lo;  // longest count known to fit
            bool knownMeasured = false;
            Line knownLine;
            auto fits = [&](size_t count) {
                if (count <= known) return true;
                if (knownMeasured || known == 0) {
                    // clearly too wide by estimate from the longest measured fit: no need to measure
                    Reach at = known == 0 ? start : Reach{knownLine.width, 0};
                    for (size_t k = known; k > 0; --k) {  // the spaces the measured line ended with
                        Word& w = p.words[i + k - 1];
                        at.pending += space(w) * ratio;
                        if (core(w) > 0) break;
                        if (k == 1) at.pending += start.pending;
                    }
                    float from = at.pos;
                    for (size_t k = known; k < count; ++k) at = extend(at, p.words[i + k], ratio);
                    if (at.pos > limit + slack(at.pos - from)) return false;
                }
                Line line = measure(piecesFor(count));
                if (line.width > limit) return false;
                known = count;
                knownLine = std::move(line);
                knownMeasured = true;
                return true;
            };
            size_t count = LargestFitting(lo, hi, guess, fits);
            Line line = count == known && knownMeasured ? std::move(knownLine) : measure(piecesFor(count));
            if (carry.empty()) {
                if (count == 1 && line.width > limit) {
                    // one word wider than the line after all
                    if (!breakWord(p.words[i])) return false;
                    ++i;
                    continue;
                }
                Reach at;
                for (size_t k = 0; k < count; ++k) at = extend(at, p.words[i + k], 1);
                float est = at.pos;
                if (est > 0 && line.width > 0) {
                    estimateSum += est;
                    exactSum += line.width;
                    ratio = float(std::clamp(exactSum / estimateSum, 0.5, 2.0));
                }
            }
            carry.clear();
            if (!emit(std::move(line))) return false;
            i += count;
        }
        return true;
    };

    const size_t n = p.words.size();
    for (size_t a = 0;;) {
        size_t b = a;
        while (b < n && !p.words[b].newline) ++b;
        if (!paragraph(a, b)) {
            r.complete = false;
            break;
        }
        if (b >= n) break;
        a = b + 1;
    }
    r.extent = {maxLine, r.lineHeight * float(r.lines.size())};
    return r;
}

Text::Key Text::KeyFor(const FontProvider& fonts, float width, float height) const {
    Key k;
    k.fonts = &fonts;
    k.revision = revision;
    k.width = width;
    k.height = height;
    k.size = fontSize;
    k.minSize = minFontSize;
    k.lineSpacing = lineSpacing;
    k.bold = bold;
    k.wrap = wrap;
    k.rich = richText;
    k.bestFit = bestFit;
    k.ellipsis = ellipsis;
    k.color = color;
    return k;
}

const Text::LayoutResult& Text::Current(FontProvider& fonts) {
    Vec2 box = GetNode().RectSize();
    Key key = KeyFor(fonts, box.x, box.y);
    if (key == cachedKey) return layout;
    Prepared prepared = Prepare(text);
    if (ellipsis && !wrap && !richText) {
        layout = Layout(fonts, prepared, fontSize, box.x, std::nullopt);
        if (layout.extent.x > box.x + 0.5f && box.x > 0) layout = Shortened(fonts, box.x);
    } else if (!bestFit || fontSize <= minFontSize) {
        layout = Layout(fonts, prepared, fontSize, box.x, std::nullopt);
    } else {
        // Candidate sizes: fontSize, fontSize - 1, ... and minFontSize last, taken whether it fits
        // or not. A smaller size that keeps every word whole reads better than a word split in two.
        const size_t last = size_t(std::ceil(fontSize - minFontSize));
        auto sizeAt = [&](size_t k) { return std::max(minFontSize, fontSize - float(k)); };
        LayoutResult attempt = Layout(fonts, prepared, fontSize, box.x, box.y);
        if (attempt.complete) {
            layout = std::move(attempt);
        } else {
            size_t bad = 0, good = last;
            LayoutResult fitting;
            bool haveFitting = false;
            while (good - bad > 1) {
                size_t mid = bad + (good - bad) / 2;
                attempt = Layout(fonts, prepared, sizeAt(mid), box.x, box.y);
                if (attempt.complete) {
                    good = mid;
                    fitting = std::move(attempt);
                    haveFitting = true;
                } else {
                    bad = mid;
                }
            }
            if (haveFitting)
                layout = std::move(fitting);
            else
                layout = Layout(fonts, prepared, sizeAt(last), box.x, std::nullopt);
        }
    }
    cachedKey = key;
    return layout;
}

Text::LayoutResult Text::Shortened(FontProvider& fonts, float maxWidth) const {
    // where each character starts, so a cut never splits one
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size(); ++i)
        if ((uint8_t(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    auto candidate = [&](size_t keep) {
        std::string s = text.substr(0, keep < starts.size() ? starts[keep] : text.size());
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s + "\u2026";
    };
    auto lay = [&](size_t keep) {
        Prepared p = Prepare(candidate(keep));
        return Layout(fonts, p, fontSize, maxWidth, std::nullopt);
    };
    // the longest prefix whose line with the ellipsis fits; none fits: the ellipsis alone
    size_t lo = 0, hi = starts.size();
    LayoutResult best = lay(0);
    while (hi - lo > 1) {
        size_t mid = lo + (hi - lo) / 2;
        LayoutResult attempt = lay(mid);
        if (attempt.extent.x <= maxWidth + 0.5f) {
            lo = mid;
            best = std::move(attempt);
        } else {
            hi = mid;
        }
    }
    return best;
}

Vec2 Text::PreferredSize(float maxWidth) {
    FontProvider& fonts = GetScene().Fonts();
    Key key = KeyFor(fonts, maxWidth, -1);
    if (key == preferredKey) return preferredExtent;
    Prepared prepared = Prepare(text);
    preferredExtent = Layout(fonts, prepared, fontSize, maxWidth, std::nullopt).extent;
    preferredKey = key;
    return preferredExtent;
}

bool Text::Overflows() {
    Vec2 size = GetNode().RectSize();
    const LayoutResult& l = Current(GetScene().Fonts());
    return l.extent.x > size.x + 0.5f || l.extent.y > size.y + 0.5f;
}

int Text::LineCount() {
    return int(Current(GetScene().Fonts()).lines.size());
}

float Text::FittedSize() {
    return Current(GetScene().Fonts()).size;
}

std::vector<std::string> Text::LineTexts() {
    std::vector<std::string> out;
    for (const Line& line : Current(GetScene().Fonts()).lines) {
        std::string s;
        for (const Segment& seg : line.segments) s += seg.text;
        out.push_back(std::move(s));
    }
    return out;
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
    // Only lines that can be seen are rasterised (a long text in a scrolling list has most of
    // its lines out of view); lines that left the view let go of their textures.
    Rect view = ctx.clip ? *ctx.clip : Rect{-1e9f, 0, 2e9f, ctx.canvasHeight};
    auto inView = [&](float top, float bottom) {
        Vec2 corners[4] = {ctx.world.Apply({r.x, bottom}), ctx.world.Apply({r.x + r.w, bottom}),
                           ctx.world.Apply({r.x, top}), ctx.world.Apply({r.x + r.w, top})};
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Vec2& c : corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        return x1 >= view.x && x0 <= view.x + view.w && y1 >= view.y && y0 <= view.y + view.h;
    };
    float y = blockTop;
    for (auto& line : const_cast<std::vector<Line>&>(l.lines)) {
        float lineTop = y;
        y -= l.lineHeight;
        // a line's glyphs may reach past its band by a line height at most
        if (!inView(lineTop + l.lineHeight, y - l.lineHeight)) {
            for (auto& seg : line.segments) seg.texture.reset();
            continue;
        }
        float x0 = col == 0 ? r.x : col == 1 ? r.x + (r.w - line.width) * 0.5f : r.x + r.w - line.width;
        for (auto& seg : line.segments) {
            if (seg.text.empty()) continue;
            if (!seg.texture) seg.texture = ctx.fonts->Rasterize(seg.text, l.size, seg.bold);
            if (!seg.texture) continue;
            float w = float(seg.texture->Width()) / scale, h = float(seg.texture->Height()) / scale;
            float top = lineTop - (l.lineHeight - h) * 0.5f;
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
    }
}

}  // namespace eng
