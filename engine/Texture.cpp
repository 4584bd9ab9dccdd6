/*
 * Holds RGBA images in memory, four bytes per pixel, row by row, and sprites that show a part of
 * one. Edits raise a version number, and ids come from one atomic counter shared across threads.
 */
#include "engine/Texture.h"

#include <atomic>

#include "engine/Renderer.h"

namespace eng {

namespace {
// Textures are made on art threads too.
std::atomic<uint64_t> lastTextureId{0};
}  // namespace

Texture::Texture(int width_, int height_)
    : id(++lastTextureId),
      width(width_ > 0 ? width_ : 1),
      height(height_ > 0 ? height_ : 1),
      pixels(size_t(width) * height * 4, 0) {}

Texture::Texture(int width_, int height_, std::vector<uint8_t> rgba)
    : id(++lastTextureId), width(width_), height(height_), pixels(std::move(rgba)) {
    // A size that doesn't match the bytes becomes one clear pixel, so indexing stays in bounds:
    // 2x2 with 12 bytes instead of 16 turns into 1x1.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * height * 4) {
        width = height = 1;
        pixels.assign(4, 0);
    }
}

Texture::~Texture() {
    if (owner) owner->ForgetTexture(*this);
}

std::vector<uint8_t>& Texture::MutablePixels() {
    // Counted when the reference is handed out, so later writes through a kept reference go
    // unnoticed; call again for each batch.
    ++version;
    return pixels;
}

Color Texture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    ++version;
}

int Sprite::PixelWidth() const {
    // Rounds to nearest: 28.99 gives 29, not 28.
    return texture ? int(texture->Width() * uv.w + 0.5f) : 0;
}
int Sprite::PixelHeight() const {
    return texture ? int(texture->Height() * uv.h + 0.5f) : 0;
}

SpriteRef MakeSprite(TexturePtr texture, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->name = std::move(name);
    return s;
}

}  // namespace eng
