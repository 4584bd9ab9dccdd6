#pragma once
// The e-mail check of the registration form and the picture text the profile editor uploads.
#include <string>
#include <string_view>

namespace eng {
class Texture;
class ImageCodec;
}  // namespace eng

namespace qirova {

struct AccountUtility {
    // True when the whole text matches ^([\w\.\-]+)@([\w\-]+)((\.(\w){2,3})+)$, where \w is a
    // letter of any script (with its combining marks), a digit or '_'. The text is UTF-8; text that
    // is not valid UTF-8 never matches.
    static bool VerifyEmail(std::string_view email);
    // One code point of \w.
    static bool IsWordCharacter(char32_t cp);

    // The picture as PNG, then as standard Base64 with its padding and no line breaks. Empty (with a
    // log line) without a codec or when the codec cannot encode it. The registry's codec when null.
    static std::string GetBase64String(const eng::Texture& picture, eng::ImageCodec* codec = nullptr);
};

}  // namespace qirova
