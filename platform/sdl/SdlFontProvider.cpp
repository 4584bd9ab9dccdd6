/*
 * Measures and draws UTF-8 text with SDL_ttf, with an estimator to fall back on when no font can
 * be used. Measure and EstimateWidth work at the rounded canvas size and scale the result back,
 * while Rasterize also applies the raster scale and returns white glyphs with their shape in
 * alpha. Their fonts come from one store of open handles that FontFor fills on demand. Finished
 * textures, and failed attempts as null, sit in a list ordered by last use with a hash index
 * beside it; the two must change together.
 */
#include "platform/sdl/SdlFontProvider.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform::sdl {

namespace {
constexpr int kMaxPixelSize = 512;
constexpr int kMaxTextureSide = 8192;
constexpr size_t kMaxOpenFonts = 48;
}  // namespace

size_t SdlFontProvider::KeyHash::operator()(const Key& k) const {
    size_t h = std::hash<std::string>{}(k.text);
    return h ^ (size_t(k.pixels) * 0x9E3779B97F4A7C15ull + (k.bold ? 0x632BE5ABull : 0));
}

SdlFontProvider::SdlFontProvider(FontOptions options_)
    : options(std::move(options_)), log(OrStderr(options.log)) {
    if (TTF_Init() != 0) {
        log(std::string("SdlFontProvider: SDL_ttf did not start (") + TTF_GetError() +
            "); text is not drawn");
        // Both flags make Available return false, which sends measuring to the estimate and stops
        // FontFor from being reached without a running library.
        regularMissing = boldMissing = true;
        return;
    }
    ttfReady = true;
    auto probe = [](const std::string& path) {
        TTF_Font* f = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), 16);
        if (f) TTF_CloseFont(f);
        return f != nullptr;
    };
    regularMissing = !probe(options.regularPath);
    boldMissing = !probe(options.boldPath);
    if (regularMissing && boldMissing)
        log("SdlFontProvider: cannot open font " + options.regularPath + " or " + options.boldPath +
            "; text is measured by estimate and not drawn");
    else if (regularMissing)
        log("SdlFontProvider: cannot open font " + options.regularPath + "; regular text uses the bold font");
    else if (boldMissing)
        log("SdlFontProvider: cannot open font " + options.boldPath + "; bold text is synthesised");
}

// Fonts must be closed before TTF_Quit, which runs only if TTF_Init succeeded, so the library's
// start count stays balanced.
SdlFontProvider::~SdlFontProvider() {
    lru.clear();
    index.clear();
    for (auto& [key, font] : fonts) TTF_CloseFont(font);
    fonts.clear();
    if (ttfReady) TTF_Quit();
}

bool SdlFontProvider::Available(bool) const {
    return ttfReady && !(regularMissing && boldMissing);
}

bool SdlFontProvider::HasFont(bool bold) const {
    return Available(bold);
}

void SdlFontProvider::SetRasterScale(float scale) {
    // Zero, negative and NaN scales all fail this test and give 1.
    rasterScale = scale > 0 ? scale : 1.0f;
}

// The map owns the returned handle and a later call may close it, so callers use it at once and do
// not store it.
TTF_Font* SdlFontProvider::FontFor(int pixels, bool bold) {
    auto key = std::make_pair(pixels, bold);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    if (fonts.size() >= kMaxOpenFonts) {
        for (auto& [k, font] : fonts) TTF_CloseFont(font);
        fonts.clear();
    }
    // With the bold file missing, bold text gets false here and the regular file is styled bold
    // below; with the regular file missing, regular text gets true and opens the bold file.
    bool useBoldFile = bold ? !boldMissing : regularMissing;
    const std::string& path = useBoldFile ? options.boldPath : options.regularPath;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixels);
    if (!font) return nullptr;  // the file opened at start; a failure here is transient
    if (bold && !useBoldFile) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts.emplace(key, font);
    return font;
}

eng::TextMetrics SdlFontProvider::Measure(std::string_view utf8, float size, bool bold) {
    if (!(size > 0)) return {};
    if (!Available(bold)) return estimate.Measure(utf8, size, bold);
    int pixels = std::clamp(int(std::lround(size)), 1, kMaxPixelSize);
    TTF_Font* font = FontFor(pixels, bold);
    if (!font) return estimate.Measure(utf8, size, bold);
    // Fonts open at whole pixel sizes, so results are scaled back: size 12.5 opens 13 and the
    // factor is about 0.96. Past the clamp the factor grows instead: size 1024 opens 512 and the
    // factor is 2.
    float factor = size / float(pixels);
    int w = 0, h = 0;
    // Empty text has width 0 but still gets the font's height and ascent.
    if (!utf8.empty()) {
        scratch.assign(utf8);  // SDL_ttf wants a terminated string; the buffer is kept between calls
        if (TTF_SizeUTF8(font, scratch.c_str(), &w, &h) != 0) return estimate.Measure(utf8, size, bold);
    }
    return {float(w) * factor, float(TTF_FontHeight(font)) * factor, float(TTF_FontAscent(font)) * factor};
}

SdlFontProvider::Advances& SdlFontProvider::AdvancesFor(int pixels, bool bold) {
    std::pair<int, bool> key{pixels, bold};
    if (lastAdvances && lastAdvancesKey == key)
        return *lastAdvances;  // one size is asked many times in a row
    auto [it, made] = advances.try_emplace(key);
    // -1 marks an advance not asked yet; a table left at zero would pass for glyphs of no width.
    if (made) std::fill(std::begin(it->second.low), std::end(it->second.low), int16_t(-1));
    lastAdvancesKey = key;
    lastAdvances = &it->second;
    return it->second;
}

int SdlFontProvider::Advance(Advances& table, int pixels, bool bold, uint32_t cp) {
    int16_t* slot = nullptr;
    if (cp < 256) {
        slot = &table.low[cp];
    } else {
        if (table.high.size() > 4096) table.high.clear();  // bounded, whatever the text
        slot = &table.high.try_emplace(cp, int16_t(-1)).first->second;
    }
    if (*slot < 0) {
        TTF_Font* font = FontFor(pixels, bold);
        // The slot keeps its -1, so a later call tries the font again.
        if (!font) return -1;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        // A failed lookup is stored as 0 and not repeated. The clamp below keeps a real advance
        // from looking like the -1 marker.
        if (TTF_GlyphMetrics32(font, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) advance = 0;
        *slot = int16_t(std::clamp(advance, 0, 32767));
    }
    return *slot;
}

float SdlFontProvider::EstimateWidth(std::string_view utf8, float size, bool bold) {
    if (!(size > 0) || utf8.empty()) return 0;
    if (!Available(bold)) return estimate.EstimateWidth(utf8, size, bold);
    int pixels = std::clamp(int(std::lround(size)), 1, kMaxPixelSize);
    Advances& table = AdvancesFor(pixels, bold);
    long total = 0;
    for (size_t i = 0; i < utf8.size();) {
        auto c = static_cast<unsigned char>(utf8[i]);
        uint32_t cp = c;
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > utf8.size()) {
            cp = 0xFFFD;  // a broken sequence shows as one replacement character a byte
            len = 1;
        } else if (len > 1) {
            // The mask strips the length bits from the lead byte. For the bytes C3 A9, len is 2,
            // C3 & 1F gives 3, and (3 << 6) | 29 gives E9.
            cp = c & (0x7F >> len);
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        }
        int advance = Advance(table, pixels, bold, cp);
        if (advance < 0) return estimate.EstimateWidth(utf8, size, bold);  // the font did not open
        total += advance;
        i += len;
    }
    return float(total) * size / float(pixels);
}

eng::TexturePtr SdlFontProvider::Rasterize(std::string_view utf8, float size, bool bold) {
    if (utf8.empty() || !(size > 0) || !Available(bold)) return nullptr;
    int pixels = std::clamp(int(std::lround(size * rasterScale)), 1, kMaxPixelSize);
    Key key{std::string(utf8), pixels, bold};
    if (auto it = index.find(key); it != index.end()) {
        // splice moves the node without copying it, so the iterator held in the index stays valid.
        lru.splice(lru.begin(), lru, it->second);
        return it->second->texture;
    }

    eng::TexturePtr texture;
    if (TTF_Font* font = FontFor(pixels, bold)) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(font, key.text.c_str(), &w, &h) == 0 && w > kMaxTextureSide) {
            log("SdlFontProvider: text too wide to draw (" + std::to_string(w) + " px, " +
                std::to_string(key.text.size()) + " bytes)");
        } else if (SDL_Surface* s =
                       TTF_RenderUTF8_Blended(font, key.text.c_str(), SDL_Color{255, 255, 255, 255})) {
            ++rasterized;
            SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                    ? s
                                    : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
            if (argb) {
                // Filling with 255 makes every pixel white; the loop then overwrites only the
                // fourth byte with the alpha, the top 8 bits of an ARGB value.
                std::vector<uint8_t> rgba(size_t(argb->w) * size_t(argb->h) * 4, 255);
                SDL_LockSurface(argb);
                for (int y = 0; y < argb->h; ++y) {
                    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                  size_t(y) * size_t(argb->pitch));
                    uint8_t* out = &rgba[size_t(y) * size_t(argb->w) * 4];
                    for (int x = 0; x < argb->w; ++x) out[x * 4 + 3] = uint8_t(row[x] >> 24);
                }
                SDL_UnlockSurface(argb);
                texture = std::make_shared<eng::Texture>(argb->w, argb->h, std::move(rgba));
                if (argb != s) SDL_FreeSurface(argb);
            }
            SDL_FreeSurface(s);
        }
    }

    // Failures are cached too, so a string that cannot be drawn is not retried every frame.
    size_t bytes = texture ? texture->Pixels().size() : 0;
    // The item copies the key before the index takes it by move. Being at the front, the new entry
    // survives the Evict below.
    lru.push_front(CacheItem{key, texture, bytes});
    index.emplace(std::move(key), lru.begin());
    cachedBytes += bytes;
    Evict();
    return texture;
}

// Drops the least recently used entries until both limits hold, but keeps the last one, so a
// single texture larger than cacheBytes stays cached.
void SdlFontProvider::Evict() {
    while (lru.size() > 1 &&
           (lru.size() > std::max<size_t>(options.cacheEntries, 1) || cachedBytes > options.cacheBytes)) {
        // This refers into the list node, so its size and key must be used before pop_back
        // destroys it.
        CacheItem& last = lru.back();
        cachedBytes -= last.bytes;
        index.erase(last.key);
        lru.pop_back();
    }
}

}  // namespace platform::sdl
