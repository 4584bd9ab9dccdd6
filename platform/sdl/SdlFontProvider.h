#pragma once
// Text for the engine through SDL2_ttf: DejaVu Sans and DejaVu Sans Bold, fonts opened per size
// and weight, rasterised strings kept in a bounded LRU cache. Without a font file the text is
// measured by estimate and nothing is drawn.
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/EstimateFonts.h"
#include "engine/Renderer.h"
#include "platform/sdl/SdlLog.h"

typedef struct _TTF_Font TTF_Font;

namespace platform::sdl {

struct FontOptions {
    std::string regularPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::string boldPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    size_t cacheEntries = 512;              // rasterised strings kept
    size_t cacheBytes = 32u * 1024 * 1024;  // pixel bytes kept
    LogSink log;
};

class SdlFontProvider final : public eng::FontProvider {
public:
    explicit SdlFontProvider(FontOptions options = {});
    ~SdlFontProvider() override;
    SdlFontProvider(const SdlFontProvider&) = delete;
    SdlFontProvider& operator=(const SdlFontProvider&) = delete;

    // Canvas units; independent of the raster scale so layout does not move with the window.
    eng::TextMetrics Measure(std::string_view utf8, float size, bool bold) override;
    // Sum of cached glyph advances, without shaping or kerning: cheap enough per word.
    float EstimateWidth(std::string_view utf8, float size, bool bold) override;
    // White glyphs with alpha, RasterScale() texture pixels per canvas unit; null when nothing to draw.
    eng::TexturePtr Rasterize(std::string_view utf8, float size, bool bold) override;
    float RasterScale() const override { return rasterScale; }

    // Set by the front end from the frame's pixels per canvas unit. Cached strings are keyed by
    // pixel size, so they stay valid across scale changes.
    void SetRasterScale(float scale);
    // False when neither font file could be opened (text is measured by estimate, not drawn).
    bool HasFont(bool bold) const;

    size_t CachedStrings() const { return lru.size(); }
    size_t CachedBytes() const { return cachedBytes; }
    uint64_t RasterizeCount() const { return rasterized; }  // strings actually rendered by SDL_ttf

private:
    struct Key {
        std::string text;
        int pixels;
        bool bold;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct CacheItem {
        Key key;
        eng::TexturePtr texture;
        size_t bytes;
    };

    // Advances in pixels of one font size and weight: the first 256 code points in a table,
    // the rest in a map (-1: not asked yet).
    struct Advances {
        int16_t low[256];
        std::unordered_map<uint32_t, int16_t> high;
    };
    TTF_Font* FontFor(int pixels, bool bold);
    Advances& AdvancesFor(int pixels, bool bold);
    // -1 when the font cannot be opened
    int Advance(Advances& table, int pixels, bool bold, uint32_t codePoint);
    const std::string& PathFor(bool bold) const;
    bool Available(bool bold) const;
    void Evict();

    FontOptions options;
    LogSink log;
    bool ttfReady = false;
    bool regularMissing = false, boldMissing = false;
    float rasterScale = 1.0f;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    std::map<std::pair<int, bool>, Advances> advances;  // entries are never erased
    std::pair<int, bool> lastAdvancesKey{0, false};
    Advances* lastAdvances = nullptr;
    std::list<CacheItem> lru;  // most recent first
    std::unordered_map<Key, std::list<CacheItem>::iterator, KeyHash> index;
    size_t cachedBytes = 0;
    uint64_t rasterized = 0;
    eng::EstimateFonts estimate;
    std::string scratch;
};

}  // namespace platform::sdl
