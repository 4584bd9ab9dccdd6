#pragma once
// What the engine needs from a drawing back end. Coordinates are canvas units with the
// origin at the top-left corner and y growing downwards (the engine flips its own y-up space).
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace eng {

struct Vertex {
    Vec2 position;
    Color color;
    Vec2 uv;
};

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws indexed triangles; a null texture draws flat colour.
    virtual void DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                               int indexCount) = 0;
    virtual void SetClip(const std::optional<Rect>& clip) = 0;
    // Called by ~Texture so the back end can drop its copy.
    virtual void ForgetTexture(Texture& texture) = 0;
};

struct TextMetrics {
    float width = 0;
    float height = 0;  // line height
    float ascent = 0;
};

// Measures and rasterises text. Glyphs come back white on transparent; the engine tints them.
class FontProvider {
public:
    virtual ~FontProvider() = default;
    virtual TextMetrics Measure(std::string_view utf8, float size, bool bold) = 0;
    // A quick width for planning line breaks, without shaping: it may miss Measure by kerning and
    // rounding, and layout only takes it as a guess. Must cost little per character.
    virtual float EstimateWidth(std::string_view utf8, float size, bool bold) {
        return Measure(utf8, size, bold).width;
    }
    virtual TexturePtr Rasterize(std::string_view utf8, float size, bool bold) = 0;
    // Texture pixels per canvas unit of what Rasterize returns (crisp text on large windows).
    virtual float RasterScale() const { return 1.0f; }
};

// Decodes PNG or JPEG bytes; empty on failure.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    virtual TexturePtr Decode(const uint8_t* bytes, size_t size) = 0;
    virtual bool EncodePng(const Texture& texture, std::vector<uint8_t>& out) = 0;
};

}  // namespace eng
