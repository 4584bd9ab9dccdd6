#include "platform/log/Masking.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {
namespace {

// The one table of secret keys, matched in any letter case. Only the value under the key is a
// secret, so a key that merely contains one of these ("tokenId", "spin") is left alone.
constexpr std::array<std::string_view, 24> kKeys = {
    // sign-in and session tokens
    "authToken",
    "loginToken",
    "token",
    "id_token",
    "access_token",
    "refresh_token",
    "code_verifier",
    "client_secret",
    // push registration
    "fcmRegistrationToken",
    "deviceToken",
    "FCMToken",
    "fcmId",
    // passwords, one-time passwords and PINs
    "password",
    "passcode",
    "otp",
    "otpCode",
    "otp_code",
    "inOTP",
    "pin",
    "mpin",
    "upiPin",
    // card codes
    "cvv",
    "cvc",
    "cardPin",
};

constexpr std::size_t LongestKey() {
    std::size_t longest = 0;
    for (std::string_view key : kKeys) longest = std::max(longest, key.size());
    return longest;
}
constexpr std::size_t kLongestKey = LongestKey();

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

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

// Characters of a number, true, false or null (and of whatever broken text stands in their place).
bool IsLiteralChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' ||
           c == '+' || c == '.';
}

bool IsOpenBracket(char c) {
    return c == '[' || c == '{';
}

// The whole value under a masked key when it is not a string. Null carries nothing and stays, as an
// empty string does; the quotes are written at the value's escaping level.
std::string NonStringMask(std::string_view value, std::size_t quoteRun) {
    if (value == "null") return std::string(value);
    std::string quote = std::string(quoteRun, '\\') + '"';
    return quote + "***" + quote;
}

std::size_t LiteralEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && IsLiteralChar(text[from])) ++from;
    return from;
}

// End of the array or object that opens at text[open]: just past its closing bracket, or npos when
// the text ends first. Iterative, so nesting of any depth costs no stack.
std::size_t ContainerEnd(std::string_view text, std::size_t open) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (IsOpenBracket(c)) {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return std::string_view::npos;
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
        if (state == State::AfterColon && (IsOpenBracket(c) || IsLiteralChar(c))) {
            std::size_t end = IsOpenBracket(c) ? ContainerEnd(text, i) : LiteralEnd(text, i);
            // a value cut off by the end of the text is masked to the end
            if (end == std::string_view::npos) end = n;
            out += NonStringMask(text.substr(i, end - i), 0);
            state = State::None;
            i = end;
            continue;
        }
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

// End of the array or object that opens at text[open], written `level` escaping levels down: the
// quotes of its strings have 2^level - 1 backslashes (their trailing run of odd bits). A quote of
// an outer level ends the text that holds this one, and with it the value; so does the end of the
// text. Iterative, like ContainerEnd.
std::size_t ContainerEndAt(std::string_view text, std::size_t open, int level) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            std::size_t run = BackslashesBefore(text, i);
            int ones = 0;
            for (std::size_t r = run; (r & 1) != 0 && ones <= level; r >>= 1) ++ones;
            if (ones < level) return i - run;
            if (ones == level) inString = !inString;
            continue;
        }
        if (inString) continue;
        if (IsOpenBracket(c)) {
            ++depth;
        } else if ((c == ']' || c == '}') && --depth == 0) {
            return i + 1;
        }
    }
    return text.size();
}

// Pattern pass: finds "key":value wherever it is written, with the quotes escaped to any level
// (\"key\":\"value\" inside a string, \\\"key\\\" two levels down, ...), whatever came before.
std::string MaskPatterns(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t copied = 0;
    std::size_t pos = 0;
    while ((pos = text.find('"', pos)) != std::string_view::npos) {
        // The key runs to the next quote or backslash. The escaping level comes from the quote that
        // closes it: 2^k - 1 backslashes put it k levels down. The opening quote is not checked, so
        // a key stands out even where stray quotes before it have made it look like the inside of a
        // string.
        std::size_t q = pos + 1;
        while (q < text.size() && q - pos - 1 <= kLongestKey && text[q] != '"' && text[q] != '\\') ++q;
        if (q - pos - 1 > kLongestKey || !IsMaskedKey(text.substr(pos + 1, q - pos - 1))) {
            ++pos;
            continue;
        }
        std::size_t run = 0;
        while (q + run < text.size() && text[q + run] == '\\') ++run;
        int level = 0;
        while (level <= kMaxEscapeLevel && ((std::size_t{1} << level) - 1) < run) ++level;
        if (q + run >= text.size() || text[q + run] != '"' || level > kMaxEscapeLevel ||
            ((std::size_t{1} << level) - 1) != run) {
            ++pos;
            continue;
        }
        q = SkipSpace(text, q + run + 1);
        if (q >= text.size() || text[q] != ':') {
            ++pos;
            continue;
        }
        q = SkipSpace(text, q + 1);
        if (q < text.size() && (IsOpenBracket(text[q]) || IsLiteralChar(text[q]))) {
            // a number, literal, array or object: masked whole
            const std::size_t end =
                IsOpenBracket(text[q]) ? ContainerEndAt(text, q, level) : LiteralEnd(text, q);
            out.append(text.substr(copied, q - copied));
            out += NonStringMask(text.substr(q, end - q), run);
            copied = end;
            pos = end;
            continue;
        }
        if (!QuoteAt(text, q, run)) {
            ++pos;
            continue;
        }
        const std::size_t valueStart = q + run + 1;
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
    if (key.size() > kLongestKey) return false;
    return std::any_of(kKeys.begin(), kKeys.end(), [key](std::string_view k) { return SameKey(k, key); });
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
