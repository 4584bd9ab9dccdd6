#pragma once
// A picture held as RGBA pixels in memory; the renderer uploads it on first use.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

class Renderer;

class Texture {
public:
    Texture(int width, int height);
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }
    std::vector<uint8_t>& MutablePixels();  // marks the upload stale
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    // Unique in the process, never reused: a texture made where a freed one lay is still another.
    uint64_t Id() const { return id; }

    // Renderer bookkeeping: a renderer-specific handle, rebuilt when the pixels change. Every
    // change of the pixels through MutablePixels or SetPixel bumps the version.
    uint32_t rendererHandle = 0;
    uint64_t version = 1;
    Renderer* owner = nullptr;

private:
    uint64_t id;
    int width, height;
    std::vector<uint8_t> pixels;
};

using TexturePtr = std::shared_ptr<Texture>;

// A region of a texture, with a nine-slice border (in texture pixels) for stretchable art.
struct Sprite {
    TexturePtr texture;
    Rect uv{0, 0, 1, 1};             // normalised region of the texture
    float border[4] = {0, 0, 0, 0};  // left, bottom, right, top, in pixels of the region
    float pixelsPerUnit = 1.0f;      // texture pixels per canvas unit, for the border
    std::string name;

    int PixelWidth() const;
    int PixelHeight() const;
    bool Sliced() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

SpriteRef MakeSprite(TexturePtr texture, std::string name = {});

}  // namespace eng
