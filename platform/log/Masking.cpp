#include "platform/log/Masking.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

constexpr std::array<std::string_view, 12> kKeys = {
    "authToken", "password", "loginToken",   "fcmRegistrationToken", "deviceToken",   "FCMToken",
    "token",     "id_token", "access_token", "refresh_token",        "code_verifier", "fcmId",
};

// Nested JSON-in-a-string deeper than this is left to the escaped-pattern scan.
constexpr int kMaxDepth = 8;
// The escaped-pattern scan looks at quotes escaped up to this many levels (2^k - 1 backslashes).
constexpr int kMaxEscapeLevel = 8;

bool IsTailChar(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '_' || c == '.' || c == '+' || c == '/' || c == '=';
}

bool IsMaskForm(std::string_view value) {
    if (value.empty()) return true;
    if (value.size() < 3 || value.size() > 7 || value.substr(0, 3) != "***") return false;
    return std::all_of(value.begin() + 3, value.end(), [](char c) { return IsTailChar(c); });
}

std::size_t CodePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadHex4(std::string_view raw, std::size_t at, std::uint32_t& out) {
    if (at + 4 > raw.size()) return false;
    out = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        int v = HexValue(raw[at + k]);
        if (v < 0) return false;
        out = out * 16 + static_cast<std::uint32_t>(v);
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the inside of a JSON string. Tolerant: a bad escape is kept as written, a lone
// surrogate becomes U+FFFD, so text cut anywhere still decodes.
std::string DecodeString(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c != '\\' || i + 1 >= raw.size()) {
            out += c;
            continue;
        }
        char e = raw[i + 1];
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                std::uint32_t unit = 0;
                if (!ReadHex4(raw, i + 2, unit)) {
                    out += "\\u";
                    break;
                }
                i += 4;
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (i + 2 < raw.size() && raw[i + 1] == '\\' && raw[i + 2] == 'u' &&
                        ReadHex4(raw, i + 3, low) && low >= 0xDC00 && low <= 0xDFFF) {
                        AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        i += 6;
                    } else {
                        AppendUtf8(out, 0xFFFD);
                    }
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    AppendUtf8(out, 0xFFFD);
                } else {
                    AppendUtf8(out, unit);
                }
                break;
            }
            default:
                out += c;
                out += e;
                break;
        }
        ++i;
    }
    return out;
}

std::string EncodeString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    out += "\\u00";
                    out += kHex[u >> 4];
                    out += kHex[u & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

std::string MaskAtDepth(std::string_view text, int depth);

// Structural pass: follows the JSON string tokens from the start of the text, so it understands
// escaped key names and JSON stringified inside strings. Stray quotes before the JSON throw its
// pairing off; the pattern pass below covers that.
std::string MaskTokens(std::string_view text, int depth) {
    enum class State { None, AfterKey, AfterColon };
    State state = State::None;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        char c = text[i];
        if (c != '"') {
            if (c == ':') {
                state = state == State::AfterKey ? State::AfterColon : State::None;
            } else if (!IsJsonSpace(c)) {
                state = State::None;
            }
            out += c;
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        while (j < n && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
        const bool terminated = j < n;
        const std::size_t end = std::min(j, n);
        std::string_view raw = text.substr(i + 1, end - i - 1);
        const bool escaped = raw.find('\\') != std::string_view::npos;

        if (state == State::AfterColon) {
            std::string value = escaped ? DecodeString(raw) : std::string(raw);
            // A value cut off by the end of the text is never shown in part.
            std::string masked = terminated ? MaskValue(value) : "***";
            out += '"';
            out += EncodeString(masked);
            if (terminated) out += '"';
            state = State::None;
        } else {
            std::string decoded = escaped ? DecodeString(raw) : std::string();
            std::string_view content = escaped ? std::string_view(decoded) : raw;
            bool replaced = false;
            if (escaped && depth < kMaxDepth && content.find('"') != std::string_view::npos) {
                std::string inner = MaskAtDepth(content, depth + 1);
                if (inner != content) {
                    out += '"';
                    out += EncodeString(inner);
                    if (terminated) out += '"';
                    replaced = true;
                }
            }
            if (!replaced) out.append(text.substr(i, terminated ? end - i + 1 : end - i));
            state = IsMaskedKey(content) ? State::AfterKey : State::None;
        }
        i = terminated ? end + 1 : n;
    }
    return out;
}

std::size_t BackslashesBefore(std::string_view text, std::size_t pos) {
    std::size_t run = 0;
    while (run < pos && text[pos - 1 - run] == '\\') ++run;
    return run;
}

// Skips whitespace as it appears in JSON written at any escaping level ("\n" may be "\\n").
std::size_t SkipSpace(std::string_view text, std::size_t pos) {
    while (pos < text.size()) {
        if (IsJsonSpace(text[pos])) {
            ++pos;
            continue;
        }
        if (text[pos] == '\\') {
            std::size_t k = pos;
            while (k < text.size() && text[k] == '\\') ++k;
            if (k < text.size() && (text[k] == 'n' || text[k] == 'r' || text[k] == 't')) {
                pos = k + 1;
                continue;
            }
        }
        break;
    }
    return pos;
}

// True when text[pos..] is exactly `run` backslashes followed by a quote.
bool QuoteAt(std::string_view text, std::size_t pos, std::size_t run) {
    if (pos + run >= text.size()) return false;
    for (std::size_t k = 0; k < run; ++k) {
        if (text[pos + k] != '\\') return false;
    }
    return text[pos + run] == '"';
}

// Pattern pass: finds "key":"value" wherever it is written, with the quotes escaped to any level
// (\"key\":\"value\" inside a string, \\\"key\\\" two levels down, ...), whatever came before.
std::string MaskPatterns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t pos = 0;
    while ((pos = text.find('"', pos)) != std::string_view::npos) {
        // The escaping level comes from the quote that closes the key: 2^k - 1 backslashes put it
        // k levels down. The opening quote is not checked, so a key stands out even where stray
        // quotes before it have made it look like the inside of a string.
        std::size_t run = 0;
        int level = 0;
        std::size_t valueStart = 0;
        bool found = false;
        for (std::string_view key : kKeys) {
            std::size_t q = pos + 1;
            if (text.substr(q, key.size()) != key) continue;
            q += key.size();
            run = 0;
            while (q + run < text.size() && text[q + run] == '\\') ++run;
            if (q + run >= text.size() || text[q + run] != '"') continue;
            level = 0;
            while (level <= kMaxEscapeLevel && ((std::size_t{1} << level) - 1) < run) ++level;
            if (level > kMaxEscapeLevel || ((std::size_t{1} << level) - 1) != run) continue;
            q = SkipSpace(text, q + run + 1);
            if (q >= text.size() || text[q] != ':') continue;
            q = SkipSpace(text, q + 1);
            if (!QuoteAt(text, q, run)) continue;
            valueStart = q + run + 1;
            found = true;
            break;
        }
        if (!found) {
            ++pos;
            continue;
        }
        // The value ends at the first quote that is not a literal quote at this level: a literal
        // one has at least 2^(level+1) - 1 backslashes before it, all low bits set.
        const std::size_t literalMask = (std::size_t{1} << (level + 1)) - 1;
        std::size_t valueEnd = valueStart;
        while ((valueEnd = text.find('"', valueEnd)) != std::string_view::npos) {
            std::size_t r = BackslashesBefore(text, valueEnd);
            if ((r & literalMask) != literalMask) break;
            ++valueEnd;
        }
        std::size_t stop = valueEnd == std::string_view::npos ? text.size() : valueEnd;
        // The backslashes escaping the closing quote belong to it, not to the value.
        if (valueEnd != std::string_view::npos) {
            stop -= std::min({run, BackslashesBefore(text, valueEnd), stop - valueStart});
        }
        std::string_view raw = text.substr(valueStart, stop - valueStart);
        if (!IsMaskForm(raw) || valueEnd == std::string_view::npos) {
            out.append(text.substr(copied, valueStart - copied));
            out += "***";
            copied = stop;
        }
        if (valueEnd == std::string_view::npos) {
            pos = text.size();
            break;
        }
        // In text that is not JSON the closing quote may also open the next key.
        pos = valueEnd;
    }
    out.append(text.substr(std::min(copied, text.size())));
    return out;
}

std::string MaskAtDepth(std::string_view text, int depth) {
    if (text.find('"') == std::string_view::npos) return std::string(text);
    return MaskPatterns(MaskTokens(text, depth));
}

}  // namespace

std::span<const std::string_view> MaskedKeys() {
    return kKeys;
}

bool IsMaskedKey(std::string_view key) {
    return std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end();
}

std::string MaskValue(std::string_view value) {
    if (IsMaskForm(value)) return std::string(value);
    if (CodePoints(value) >= kMaskTailFrom) {
        std::string_view tail = value.substr(value.size() - 4);
        if (std::all_of(tail.begin(), tail.end(),
                        [](char c) { return IsTailChar(static_cast<unsigned char>(c)); })) {
            return "***" + std::string(tail);
        }
    }
    return "***";
}

std::string MaskSecrets(std::string_view text) {
    return MaskAtDepth(text, 0);
}

}  // namespace platform
