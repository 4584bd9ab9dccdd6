#pragma once
// PNG and JPEG pictures through SDL2_image: decoded to RGBA bytes, encoded to PNG in memory.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/SdlLog.h"

namespace platform::sdl {

class SdlImageCodec final : public eng::ImageCodec {
public:
    static constexpr int64_t kMaxPixels = 32ll * 1024 * 1024;  // larger pictures are refused

    explicit SdlImageCodec(LogSink log = {});

    // PNG or JPEG only; anything else, or a broken file, logs one line and returns null.
    eng::TexturePtr Decode(const uint8_t* bytes, size_t size) override;
    bool EncodePng(const eng::Texture& texture, std::vector<uint8_t>& out) override;

private:
    LogSink log;
};

}  // namespace platform::sdl
