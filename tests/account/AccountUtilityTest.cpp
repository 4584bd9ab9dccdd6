// The e-mail rule over every script, and the picture text.
#include <gtest/gtest.h>

#include "account/AccountUtility.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "platform/crypto/Base64.h"
#include "platform/sdl/SdlImageCodec.h"

namespace qirova {
namespace {

// The rows pin down one @, a non-empty local part, no empty domain part, and a last part of two or
// three word characters. Length counts characters, not bytes: "भार" passes as three, its vowel
// sign included, though it takes nine bytes in UTF-8.
TEST(VerifyEmail, MatchesTheWholeText) {
    struct Case {
        const char* email;
        bool valid;
    };
    const Case cases[] = {
        {"a@b.co", true},
        {"asha@example.com", true},
        {"a.b-c_d@x-y.co.in", true},
        {"..-@b.com", true},  // the pattern allows dots and dashes anywhere in the local part
        {"a@b.co1", true},    // digits are word characters
        {"a@b_c.com", true},
        {"a@b.c", false},
        {"a@b.comm", false},
        {"a@b", false},
        {"a@b.", false},
        {"a@b.com.", false},
        {"a@b..com", false},
        {"a@.com", false},
        {"@b.com", false},
        {"ab.com", false},
        {"a@@b.com", false},
        {"a@b@c.com", false},
        {"a b@c.com", false},
        {"a@b.c-m", false},
        {"a+b@c.com", false},
        {" a@b.com", false},
        {"a@b.com ", false},
        {"", false},
        // letters of other scripts, with their vowel signs and viramas
        {"आशा@उदाहरण.कॉम", true},
        {"नमस्ते@डाक.भार", true},
        {"राम@डाक.भारत", false},  // four letters in the last part
        {"иван@почта.рф", true},
        {"张伟@例子.中国", true},
        {"محمد@مثال.كوم", true},
        {"José.Müller@café.de", true},
        {"١٢٣@b.com", true},  // Arabic-Indic digits
        {"😀@b.com", false},   // a symbol, not a letter
        {"a@b.₹₹", false},
        {"a\xff@b.com", false},      // not UTF-8
        {"a@b.c\xc3", false},        // cut in the middle of a character
        {"a\xc0\xaf@b.com", false},  // an overlong form of '/'
    };
    // The address is printed on a mismatch, since all rows share this one line; EXPECT lets the
    // remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(AccountUtility::VerifyEmail(c.email), c.valid) << c.email;
}

// Ignores the picture and hands out bytes chosen by the test, so the expected text can be worked
// out by hand. Setting `ok` to false plays a failed encoding.
struct BytesCodec : eng::ImageCodec {
    std::vector<uint8_t> bytes;
    bool ok = true;
    eng::TexturePtr Decode(const uint8_t*, size_t) override { return nullptr; }
    bool EncodePng(const eng::Texture&, std::vector<uint8_t>& out) override {
        out = bytes;
        return ok;
    }
};

TEST(GetBase64String, StandardAlphabetWithPadding) {
    eng::Texture picture(1, 1);
    BytesCodec codec;
    // Base64 cuts the bytes into groups of six bits: FB EF gives 62, 62 and 60, hence "++8" and
    // one "=". The values 62 and 63 show that "+" and "/" are used. A hundred zero bytes make 33
    // full triples, 132 letters, and one byte over, "AA==".
    const std::pair<std::vector<uint8_t>, std::string> cases[] = {
        {{0x00, 0x01, 0x02}, "AAEC"},
        {{0xFF}, "/w=="},
        {{0xFB, 0xEF}, "++8="},
        {std::vector<uint8_t>(100, 0x00), std::string(136, 'A').replace(132, 4, "AA==")},
    };
    for (const auto& [bytes, text] : cases) {
        codec.bytes = bytes;
        EXPECT_EQ(AccountUtility::GetBase64String(picture, &codec), text);
    }
}

// Both a codec that reports failure and a missing codec must end in an empty text.
TEST(GetBase64String, EmptyWhenThePictureCannotBeEncoded) {
    eng::Texture picture(1, 1);
    BytesCodec codec;
    codec.ok = false;
    EXPECT_EQ(AccountUtility::GetBase64String(picture, &codec), "");
    EXPECT_EQ(AccountUtility::GetBase64String(picture, nullptr), "");  // no registry, no codec
}

// Goes through the real codec and back, so the text is proved to hold the picture and not just
// some valid Base64.
TEST(GetBase64String, APngThatDecodesToThePicture) {
    eng::Texture picture(3, 2);
    // Red takes 0, 40, 80 and green 0, 90, so all six pixels differ and a swapped row or column
    // would show.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            picture.SetPixel(x, y, eng::Color(uint8_t(40 * x), uint8_t(90 * y), 200, 255));
    platform::sdl::SdlImageCodec codec;
    std::string text = AccountUtility::GetBase64String(picture, &codec);
    ASSERT_FALSE(text.empty());
    // The text has to be one unbroken line.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    auto bytes = platform::Base64Decode(text);
    ASSERT_TRUE(bytes);
    // Guards the read of the first eight bytes, the PNG signature, just below.
    ASSERT_GE(bytes->size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(bytes->begin(), bytes->begin() + 8),
              (std::vector<uint8_t>{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}));
    eng::TexturePtr back = codec.Decode(bytes->data(), bytes->size());
    ASSERT_TRUE(back);
    // The sizes are checked first; 3 by 2 is not square, so exchanged width and height would be
    // caught here.
    ASSERT_EQ(back->Width(), 3);
    ASSERT_EQ(back->Height(), 2);
    EXPECT_EQ(back->Pixels(), picture.Pixels());
}

}  // namespace
}  // namespace qirova
