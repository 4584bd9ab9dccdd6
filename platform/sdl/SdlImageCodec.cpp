/*
 * Turns PNG or JPEG bytes into RGBA textures, and textures into PNG bytes, with SDL2_image doing
 * the compression work. Decoding passes a series of gates (byte count, signature, size in the
 * header, size of the decoded surface) before the pixels are converted and copied into tightly
 * packed rows. Encoding wraps the texture's pixels in a surface without copying them and lets
 * SDL2_image write through callbacks that share one VectorStream, so the result lands straight in
 * the caller's vector.
 */
#include "platform/sdl/SdlImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>

namespace platform::sdl {

namespace {

// A write-only SDL_RWops that appends to a byte vector (SDL has no growable memory stream).
struct VectorStream {
    std::vector<uint8_t>* out;
    size_t position = 0;
};

Sint64 VectorSize(SDL_RWops* rw) {
    return Sint64(static_cast<VectorStream*>(rw->hidden.unknown.data1)->out->size());
}

// Seeking past the end is allowed and does not grow the vector; the next write fills the gap with
// zeros. With 4 bytes held, a seek to 10 and a write of 2 bytes give 12 bytes, of which 4 to 9 are
// zero.
Sint64 VectorSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? Sint64(s->position)
                                          : Sint64(s->out->size());
    Sint64 next = base + offset;
    // SDL_SetError returns -1, the failure value of a seek; the position stays as it was.
    if (next < 0) return SDL_SetError("seek before start");
    s->position = size_t(next);
    return next;
}

size_t VectorRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

// Overwrites from the current position and grows the vector only for what reaches past its end: 4
// bytes written at position 2 of a 5-byte vector leave 6 bytes. Returns the number of objects, not
// bytes.
size_t VectorWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    auto* s = static_cast<VectorStream*>(rw->hidden.unknown.data1);
    size_t n = size * count;
    if (n == 0) return 0;
    if (s->out->size() < s->position + n) s->out->resize(s->position + n);
    std::memcpy(s->out->data() + s->position, data, n);
    s->position += n;
    return count;
}

int VectorClose(SDL_RWops* rw) {
    // Only the SDL_RWops is freed; the VectorStream and the vector belong to the caller.
    SDL_FreeRW(rw);
    return 0;
}

// Both formats store their sizes with the high byte first, so bytes 01 02 read as 258 on a host of
// either byte order.
uint32_t Be16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t Be32(const uint8_t* p) {
    return Be16(p) << 16 | Be16(p + 2);
}

// Reads the picture size from the header so that a huge picture is refused before it is decoded.
bool HeaderSize(const uint8_t* b, size_t n, bool png, int64_t& w, int64_t& h) {
    if (png) {
        // 8 signature bytes, 4 of chunk length and 4 of chunk type come before the width at 16 and
        // the height at 20, so 24 bytes are needed.
        if (n < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
        w = Be32(b + 16);
        h = Be32(b + 20);
        return true;
    }
    // Walks the JPEG segments from just after the two-byte start marker until a frame header turns
    // up.
    size_t i = 2;
    while (i + 4 <= n) {
        if (b[i] != 0xFF) return false;
        uint8_t marker = b[i + 1];
        // Extra 0xFF bytes may pad the space before a marker, so only one byte is skipped here.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        // These markers stand alone with no length field; reading one would misplace the walk.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        if (marker == 0xDA || marker == 0xD9) return false;  // scan data before any frame header
        uint32_t length = Be16(b + i + 2);
        // C4, C8 and CC lie inside the frame header range but do not start a frame.
        bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker come length (2 bytes), precision (1), height (2) and width (2),
            // which ends at i + 9. Height comes before width.
            if (i + 9 > n || length < 7) return false;
            h = Be16(b + i + 5);
            w = Be16(b + i + 7);
            return true;
        }
        // The length counts its own two bytes, so a smaller value is malformed; a length of 16
        // moves on by 18 with the marker.
        if (length < 2) return false;
        i += 2 + length;
    }
    return false;
}

}  // namespace

SdlImageCodec::SdlImageCodec(LogSink log_) : log(OrStderr(std::move(log_))) {
    int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
    int got = IMG_Init(wanted);
    // A missing format is only logged; the codec is still constructed.
    if ((got & wanted) != wanted)
        log(std::string("SdlImageCodec: SDL2_image lacks PNG or JPEG support: ") + IMG_GetError());
}

eng::TexturePtr SdlImageCodec::Decode(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0 || size > size_t(INT_MAX)) {
        log("SdlImageCodec: no picture data (" + std::to_string(size) + " bytes)");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, int(size));
    if (!rw) return nullptr;
    const char* type = IMG_isPNG(rw) ? "PNG" : IMG_isJPG(rw) ? "JPG" : nullptr;
    if (!type) {
        SDL_RWclose(rw);
        log("SdlImageCodec: not a PNG or JPEG picture (" + std::to_string(size) + " bytes)");
        return nullptr;
    }
    // Both stay 0 when HeaderSize finds no size, so the refusal is then logged as 0x0.
    int64_t w = 0, h = 0;
    if (!HeaderSize(bytes, size, type[0] == 'P', w, h) || w <= 0 || h <= 0 || w * h > kMaxPixels) {
        SDL_RWclose(rw);
        log(std::string("SdlImageCodec: ") + type + " picture of " + std::to_string(w) + "x" +
            std::to_string(h) + " refused");
        return nullptr;
    }
    // The 1 hands rw over to the loader, which closes it on failure too, so it must not be closed
    // again below.
    SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, type);
    if (!loaded) {
        log(std::string("SdlImageCodec: cannot decode ") + type + " picture: " + IMG_GetError());
        return nullptr;
    }
    // Checks what the decoder really produced, not just what the header announced. 8192x4096 is
    // exactly kMaxPixels and passes; one more row is refused.
    if (loaded->w <= 0 || loaded->h <= 0 || int64_t(loaded->w) * loaded->h > kMaxPixels) {
        log("SdlImageCodec: picture of " + std::to_string(loaded->w) + "x" + std::to_string(loaded->h) +
            " refused");
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        log(std::string("SdlImageCodec: cannot convert picture: ") + SDL_GetError());
        return nullptr;
    }
    std::vector<uint8_t> pixels(size_t(rgba->w) * size_t(rgba->h) * 4);
    // Copied row by row because the surface's pitch may be larger than width * 4, while the
    // texture's rows have no padding.
    SDL_LockSurface(rgba);
    size_t rowBytes = size_t(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&pixels[size_t(y) * rowBytes],
                    static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * rgba->pitch, rowBytes);
    SDL_UnlockSurface(rgba);
    auto texture = std::make_shared<eng::Texture>(rgba->w, rgba->h, std::move(pixels));
    SDL_FreeSurface(rgba);
    return texture;
}

bool SdlImageCodec::EncodePng(const eng::Texture& texture, std::vector<uint8_t>& out) {
    out.clear();
    const auto& pixels = texture.Pixels();
    // SDL would read past the vector if it were shorter than the size claims. As out is already
    // cleared, a failed call leaves it empty.
    if (pixels.size() != size_t(texture.Width()) * size_t(texture.Height()) * 4) return false;
    // The surface borrows the texture's pixels, so it must be freed while the texture is still
    // alive.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.data()), texture.Width(),
                                           texture.Height(), 32, texture.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log(std::string("SdlImageCodec: cannot wrap pixels for PNG: ") + SDL_GetError());
        return false;
    }
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        SDL_FreeSurface(surface);
        return false;
    }
    // May live on the stack because the save call below closes rw before this goes out of scope.
    VectorStream stream{&out};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = VectorSize;
    rw->seek = VectorSeek;
    rw->read = VectorRead;
    rw->write = VectorWrite;
    rw->close = VectorClose;
    rw->hidden.unknown.data1 = &stream;
    int rc = IMG_SavePNG_RW(surface, rw, 1);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        log(std::string("SdlImageCodec: PNG encoding failed: ") + IMG_GetError());
        // Drops whatever part of the PNG was written before the failure.
        out.clear();
        return false;
    }
    return true;
}

}  // namespace platform::sdl
