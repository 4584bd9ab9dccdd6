#pragma once
// The engine's drawing back end in plain CPU code on an ARGB8888 surface, used headless and when a
// window has no usable GPU renderer. SDL's own software renderer fills narrow rectangles and
// copies tinted pictures several times slower than a frame allows, so axis-aligned quads take
// direct paths here and other triangles a scanline rasteriser. Textures are kept premultiplied,
// which keeps bilinear filtering free of dark fringes; blending matches SDL_BLENDMODE_BLEND.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/SdlLog.h"

namespace platform::sdl {

class SoftwareRenderer final : public eng::Renderer {
public:
    struct Stats {
        uint64_t triangles = 0;    // triangles received
        uint64_t rects = 0;        // triangle pairs drawn as axis-aligned rectangles
        uint64_t conversions = 0;  // texture conversions (first use and changed pixels)
    };

    explicit SoftwareRenderer(LogSink log = {});
    // Clears the owner of every engine Texture still known, so later destruction is safe.
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // Where to draw: an ARGB8888 surface (not owned) and its pixels per canvas unit.
    void SetTarget(SDL_Surface* surface, float scale = 1.0f);
    // Fills the target with the colour and drops the clip.
    void BeginFrame(eng::Color clear);

    void DrawTriangles(eng::Texture* texture, const eng::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    // Canvas units, y down.
    void SetClip(const std::optional<eng::Rect>& clip) override;
    void ForgetTexture(eng::Texture& texture) override;

    size_t TextureCount() const { return textures.size(); }
    const Stats& GetStats() const { return stats; }

    struct TextureData {
        eng::Texture* texture = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        std::vector<uint32_t> premultiplied;  // ARGB
        bool opaque = false;                  // every texel has alpha 255
        bool white = false;                   // every visible texel is white: glyphs, masks
    };

private:
    struct Span {
        int x0, x1;
    };

    // A big picture drawn stretched or turned by a quarter is resampled once at its size on the
    // target and then copied; the board and the backdrops stay still, frame after frame.
    struct Baked {
        uint32_t handle = 0;
        uint64_t version = 0;
        int width = 0, height = 0;  // target pixels
        float key[10] = {};         // corner texel coordinates and sub-pixel offsets
        uint64_t lastUse = 0;
        std::vector<uint32_t> pixels;  // premultiplied ARGB
        bool opaque = false;
    };
    const Baked* Bake(const TextureData& t, uint32_t handle, int px0, int py0, int pw, int ph, float fx0,
                      float fy0, float fx1, float fy1, const eng::Vec2 uv[4]);
    void BlitBaked(const Baked& b, int px0, int py0, eng::Color color);
    std::vector<Baked> baked;
    uint64_t bakeClock = 0;

    TextureData* Prepare(eng::Texture& texture);
    bool DrawRectPair(const eng::Vertex* vertices, const int* indices, const TextureData* texture);
    void FillRect(int x0, int y0, int x1, int y1, uint32_t premultiplied);
    void GradientRect(float fx0, float fy0, float fx1, float fy1, eng::Color from, eng::Color to,
                      bool vertical);
    void TexturedRect(float fx0, float fy0, float fx1, float fy1, float u0, float v0, float u1, float v1,
                      eng::Color tint, const TextureData& texture);
    void Triangle(const eng::Vertex& a, const eng::Vertex& b, const eng::Vertex& c,
                  const TextureData* texture);
    bool PixelRange(float f0, float f1, int lo, int hi, int& p0, int& p1) const;

    LogSink log;
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;  // stride in pixels
    float scale = 1;
    int clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;  // pixels, the target when no clip is set
    std::optional<eng::Rect> clip;
    bool clipEmpty = false;

    std::unordered_map<uint32_t, TextureData> textures;
    uint32_t nextHandle = 1;
    std::vector<int> columns;       // per-column texel index, reused across rects
    std::vector<uint16_t> weights;  // per-column filter weight
    std::vector<uint32_t> rowColours;
    Stats stats;
    bool loggedBadInput = false;
};

}  // namespace platform::sdl
