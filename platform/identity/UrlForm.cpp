/*
 * Encodes and decodes form fields and query strings. Both directions treat names and values
 * separately from the "&" and "=" around them, so these characters survive inside a value when
 * escaped.
 */
#include "platform/identity/UrlForm.h"

#include <cctype>

namespace platform::identity {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            // Only needed for input from elsewhere, as UrlEncode writes a space as %20.
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, which is "/". A cut-off "%2" at the end fails the
            // length test and is copied as it stands.
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // unsigned char keeps bytes above 127 positive, as isalnum and the index into hex require.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string FormEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += UrlEncode(name) + '=' + UrlEncode(value);
    }
    return out;
}

std::map<std::string, std::string> ParseForm(std::string_view text) {
    std::map<std::string, std::string> fields;
    while (!text.empty()) {
        size_t amp = text.find('&');
        std::string_view part = text.substr(0, amp);
        // Splitting comes before decoding, so a "%26" in a value does not end the field.
        text = amp == std::string_view::npos ? std::string_view{} : text.substr(amp + 1);
        if (part.empty()) continue;
        // The first "=" splits: "a=b=c" gives a value of "b=c", and a part without "=" becomes a
        // name with an empty value.
        size_t eq = part.find('=');
        std::string name = Decode(part.substr(0, eq));
        std::string value = eq == std::string_view::npos ? std::string{} : Decode(part.substr(eq + 1));
        fields.emplace(std::move(name), std::move(value));
    }
    return fields;
}

}  // namespace platform::identity
