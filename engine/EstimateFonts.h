#pragma once
// Font metrics without a font: a fixed advance per character. Used when no real font
// provider is installed (unit tests, a missing font file); nothing is rasterised.
#include "engine/Renderer.h"

namespace eng {

class EstimateFonts final : public FontProvider {
public:
    TextMetrics Measure(std::string_view utf8, float size, bool bold) override {
        size_t glyphs = 0;
        for (unsigned char ch : utf8)
            if ((ch & 0xC0) != 0x80) ++glyphs;
        return {float(glyphs) * size * (bold ? 0.62f : 0.58f), size * 1.17f, size * 0.93f};
    }
    TexturePtr Rasterize(std::string_view, float, bool) override { return nullptr; }
};

}  // namespace eng
