// Pictures through SDL2_image: PNG round trip, JPEG decode, and refusal of what is not a picture.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/sdl/SdlImageCodec.h"

using namespace platform::sdl;
using sdltest::Near;

namespace {

// Red grows to the right and green downwards, so shifted or swapped rows show up. The left half is
// opaque; alpha on the right follows the row, 0 in row 0 and 255 in row 15, wrapping to 16 in row
// 16. Both sizes must be above 1, since the gradients divide by w - 1 and h - 1.
eng::TexturePtr Pattern(int w, int h) {
    auto t = std::make_shared<eng::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel(x, y,
                        {uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), uint8_t((x ^ y) * 7),
                         uint8_t(x < w / 2 ? 255 : (y * 17) % 256)});
    return t;
}

// Encodes with SDL2_image's own JPEG writer into memory.
std::vector<uint8_t> Jpeg(const eng::Texture& t) {
    // The surface borrows the texture's pixels without copying, so the texture must outlive it.
    // RGBA32 means the byte order R, G, B, A on any machine.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(t.Pixels().data()), t.Width(), t.Height(), 32,
                                           t.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    // A memory stream cannot grow, so this 1 MiB has to hold the whole encoded picture.
    std::vector<uint8_t> out(1 << 20);
    SDL_RWops* rw = SDL_RWFromMem(out.data(), int(out.size()));
    int rc = IMG_SaveJPG_RW(s, rw, 0, 95);
    // The write position is the encoded size, and must be read before closing frees the stream.
    Sint64 size = SDL_RWtell(rw);
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    // A failed encode returns an empty vector, which the caller checks for.
    out.resize(rc == 0 && size > 0 ? size_t(size) : 0);
    return out;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    SdlImageCodec codec;
    auto original = Pattern(37, 23);  // odd sizes catch row-pitch mistakes
    std::vector<uint8_t> png;
    ASSERT_TRUE(codec.EncodePng(*original, png));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    auto decoded = codec.Decode(png.data(), png.size());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->Width(), 37);
    ASSERT_EQ(decoded->Height(), 23);
    // PNG is lossless, so equality is exact, including the colour of fully transparent pixels.
    EXPECT_EQ(decoded->Pixels(), original->Pixels());
}

TEST(ImageCodec, JpegDecodesToRgbaInByteOrder) {
    auto t = std::make_shared<eng::Texture>(32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            t->SetPixel(x, y, x < 16 ? eng::Color{230, 40, 30} : eng::Color{20, 60, 210});
    auto jpeg = Jpeg(*t);
    ASSERT_FALSE(jpeg.empty()) << IMG_GetError();
    ASSERT_EQ(jpeg[0], 0xFF);
    ASSERT_EQ(jpeg[1], 0xD8);
    SdlImageCodec codec;
    auto decoded = codec.Decode(jpeg.data(), jpeg.size());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Width(), 32);
    EXPECT_EQ(decoded->Height(), 16);
    // JPEG is lossy, hence the tolerance of 16, and the samples lie far from the colour edge at x
    // = 16. Swapped red and blue would be off by 200. JPEG has no alpha, so 255 is expected.
    EXPECT_TRUE(Near(decoded->GetPixel(4, 8), {230, 40, 30, 255}, 16));
    EXPECT_TRUE(Near(decoded->GetPixel(28, 8), {20, 60, 210, 255}, 16));
}

TEST(ImageCodec, WhatIsNotAPictureLogsOneLineAndDecodesToNothing) {
    SdlImageCodec codec;
    std::vector<uint8_t> png;
    ASSERT_TRUE(codec.EncodePng(*Pattern(16, 16), png));
    // The signature and header survive the cut, so this is recognised as PNG and fails only while
    // decoding.
    std::vector<uint8_t> truncated(png.begin(), png.begin() + long(png.size() / 2));

    // A BMP is a picture, but not one this client takes.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    std::vector<uint8_t> bmp(4096);
    SDL_RWops* rw = SDL_RWFromMem(bmp.data(), int(bmp.size()));
    SDL_SaveBMP_RW(s, rw, 0);
    bmp.resize(size_t(SDL_RWtell(rw)));
    SDL_RWclose(rw);
    SDL_FreeSurface(s);

    // A PNG header that claims 100000 x 100000 pixels.
    std::vector<uint8_t> huge(png.begin(), png.begin() + 33);
    // Width and height are big-endian at offsets 16 and 20; 0x000186A0 is 100000. As RGBA that
    // would take 40 GB, so the size has to be refused before pixels are allocated.
    huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xA0;
    huge[20] = 0x00, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xA0;

    const std::string garbage = "<html>not found</html>";
    // logSays is a part of the expected log line and tells apart the stages at which input is
    // turned down.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logSays;
    } cases[] = {
        {"empty", {}, "no picture data"},
        {"text", std::vector<uint8_t>(garbage.begin(), garbage.end()), "not a PNG or JPEG"},
        {"bmp", bmp, "not a PNG or JPEG"},
        {"truncated png", truncated, "cannot decode"},
        {"huge png", huge, "refused"},
        {"jpeg marker only", {0xFF, 0xD8, 0xFF, 0xDA, 0, 2}, "refused"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case makes the count of one line apply to that single Decode.
        sdltest::LogRecorder logs;
        SdlImageCodec quiet(logs.Sink());
        EXPECT_EQ(quiet.Decode(c.bytes.data(), c.bytes.size()), nullptr);
        ASSERT_EQ(logs.lines->size(), 1u);
        EXPECT_EQ(logs.Count(c.logSays), 1u) << logs.lines->front();
    }
    sdltest::LogRecorder logs;
    // A null pointer with a nonzero length must be caught before any byte is read.
    EXPECT_EQ(SdlImageCodec(logs.Sink()).Decode(nullptr, 10), nullptr);
    EXPECT_EQ(logs.lines->size(), 1u);
}

}  // namespace
