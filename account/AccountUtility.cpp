#include "account/AccountUtility.h"

#include <locale.h>
#include <wctype.h>

#include <vector>

#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "platform/crypto/Base64.h"
#include "platform/log/DebugLog.h"
#include "shell/UIManager.h"

namespace qirova {

using platform::Log;

namespace {

// glibc's built-in C.UTF-8 classifies every script; the user's locale may not.
struct UnicodeClasses {
    locale_t locale = locale_t(0);
    wctype_t combining = 0;
    UnicodeClasses() {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            locale = newlocale(LC_CTYPE_MASK, name, locale_t(0));
            if (locale) break;
        }
        if (!locale) {
            Log::Warning("VerifyEmail: no UTF-8 character classes; only ASCII letters count as letters");
            return;
        }
        combining = wctype_l("combining", locale);
    }
    ~UnicodeClasses() {
        if (locale) freelocale(locale);
    }
};

const UnicodeClasses& Classes() {
    static const UnicodeClasses classes;
    return classes;
}

// Strict UTF-8 (no overlongs, no surrogates, nothing past U+10FFFF); false on bad input.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = (unsigned char)text[i];
        size_t len;
        char32_t cp;
        if (c < 0x80) {
            len = 1, cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > text.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = (unsigned char)text[i + k];
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(cp);
        i += len;
    }
    return true;
}

bool IsLocalCharacter(char32_t cp) {
    return cp == '.' || cp == '-' || AccountUtility::IsWordCharacter(cp);
}

}  // namespace

bool AccountUtility::IsWordCharacter(char32_t cp) {
    if (cp == '_' || (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z'))
        return true;
    if (cp < 0x80) return false;
    const UnicodeClasses& u = Classes();
    if (!u.locale) return false;
    // letters and the digits of other scripts are "alpha" there; vowel signs and viramas are
    // "combining" and belong to the letter they sit on
    return iswalpha_l(wint_t(cp), u.locale) || (u.combining && iswctype_l(wint_t(cp), u.combining, u.locale));
}

bool AccountUtility::VerifyEmail(std::string_view email) {
    std::vector<char32_t> cps;
    if (!DecodeUtf8(email, cps)) {
        Log::Debug("VerifyEmail: the text is not valid UTF-8");
        return false;
    }
    // Neither part before the last group may hold '@' or '.', so the text splits in one way only:
    // local part, '@', domain name up to the first dot, then dot-led groups of 2 or 3 word characters.
    size_t at = 0;
    while (at < cps.size() && cps[at] != '@') ++at;
    if (at == 0 || at == cps.size()) return false;
    for (size_t i = 0; i < at; ++i)
        if (!IsLocalCharacter(cps[i])) return false;

    size_t i = at + 1;
    size_t nameStart = i;
    while (i < cps.size() && (cps[i] == '-' || IsWordCharacter(cps[i]))) ++i;
    if (i == nameStart || i == cps.size() || cps[i] != '.') return false;

    int groups = 0;
    while (i < cps.size()) {
        if (cps[i] != '.') return false;
        size_t start = ++i;
        while (i < cps.size() && IsWordCharacter(cps[i])) ++i;
        size_t length = i - start;
        if (length < 2 || length > 3) return false;
        ++groups;
    }
    return groups > 0;
}

std::string AccountUtility::GetBase64String(const eng::Texture& picture, eng::ImageCodec* codec) {
    if (!codec && UIManager::instance) codec = UIManager::instance->services.imageCodec;
    if (!codec) {
        Log::Warning("GetBase64String: no picture codec");
        return {};
    }
    std::vector<uint8_t> png;
    if (!codec->EncodePng(picture, png) || png.empty()) {
        Log::Warning("GetBase64String: the picture could not be encoded as PNG (" +
                     std::to_string(picture.Width()) + "x" + std::to_string(picture.Height()) + ")");
        return {};
    }
    return platform::Base64Encode(png);
}

}  // namespace qirova
