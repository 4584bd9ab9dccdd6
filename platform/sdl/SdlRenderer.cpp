/*
 * Gathers triangles into one pending batch and submits it when the texture, the opacity or the
 * clip changes, or when the batch would grow too large. A draw has its indices checked, Prepare
 * finds or uploads the SDL copy of its texture, Append adds the geometry and Flush makes the SDL
 * call. An engine Texture and its Entry refer to each other through owner, rendererHandle and the
 * entry's texture pointer, so both sides must be kept in step. Pending draws are flushed or
 * dropped before a clip change or before a native texture they use is rewritten or destroyed.
 */
#include "platform/sdl/SdlRenderer.h"

#include <cmath>
#include <cstddef>

namespace platform::sdl {

namespace {
// Flush reinterprets vertex colours in place as SDL_Color; a different size, or a moved red or
// alpha, stops the build here.
static_assert(sizeof(eng::Color) == sizeof(SDL_Color), "colours are handed to SDL as they are");
static_assert(offsetof(eng::Color, r) == offsetof(SDL_Color, r) &&
              offsetof(eng::Color, a) == offsetof(SDL_Color, a));

// Limits merging, not a single draw: Append tests it only when something is already pending, so a
// larger draw still goes out as a batch of its own.
constexpr size_t kMaxBatchVertices = 16384;

bool SameClip(const std::optional<eng::Rect>& a, const std::optional<eng::Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || *a == *b;
}
}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer_, LogSink log_)
    : renderer(renderer_), log(OrStderr(std::move(log_))) {}

SdlRenderer::~SdlRenderer() {
    // Pending draws are discarded, since the native textures they may refer to are destroyed
    // below.
    batchVertices.clear();
    batchIndices.clear();
    for (auto& [handle, entry] : entries) {
        if (entry.texture && entry.texture->owner == this) {
            entry.texture->owner = nullptr;
            entry.texture->rendererHandle = 0;
        }
        if (entry.native) SDL_DestroyTexture(entry.native);
    }
    entries.clear();
}

void SdlRenderer::BeginFrame() {
    batchVertices.clear();
    batchIndices.clear();
    batchTexture = nullptr;
    batchSource = nullptr;
    clip.reset();
    clipEmpty = false;
    // Set directly, because SetClip returns early when the remembered clip is already absent and
    // would leave SDL's own state untouched.
    SDL_RenderSetClipRect(renderer, nullptr);
}

void SdlRenderer::DrawTriangles(eng::Texture* texture, const eng::Vertex* vertices, int vertexCount,
                                const int* indices, int indexCount) {
    if (!vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
    // Drops an incomplete last triangle: 8 indices draw as 6, which is two triangles.
    indexCount -= indexCount % 3;
    // Every index is checked before anything is queued, so one bad index skips the whole draw. It
    // is logged once in the renderer's lifetime.
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            if (!loggedBadIndices) log("SdlRenderer: triangle index out of range, draw skipped");
            loggedBadIndices = true;
            return;
        }
    }
    // Counted before the clip test, so triangles that an empty clip hides are included.
    stats.triangles += uint64_t(indexCount / 3);
    if (clipEmpty) return;

    // A draw is opaque only when each vertex has alpha 255 and the texture, if there is one, has
    // no translucent pixel. Flush then turns blending off.
    bool opaque = true;
    for (int i = 0; i < vertexCount && opaque; ++i) opaque = vertices[i].color.a == 255;

    SDL_Texture* native = nullptr;
    if (texture) {
        Entry* entry = Prepare(*texture);
        if (!entry || !entry->native) return;
        native = entry->native;
        opaque = opaque && entry->opaque;
    }
    Append(native, texture, opaque, vertices, vertexCount, indices, indexCount);
}

// Finds or creates the entry of a texture and brings its SDL copy up to date. The pointer stays
// valid while other entries are added, because unordered_map does not move its elements, but not
// after this entry is erased.
SdlRenderer::Entry* SdlRenderer::Prepare(eng::Texture& texture) {
    Entry* entry = nullptr;
    if (texture.owner == this) {
        auto it = entries.find(texture.rendererHandle);
        // The entry must also point back at this texture; a handle that leads to another texture's
        // entry counts as not found.
        if (it != entries.end() && it->second.texture == &texture) entry = &it->second;
    } else if (texture.owner) {
        // Known to another renderer (one that was replaced): let that one drop its copy.
        texture.owner->ForgetTexture(texture);
        texture.owner = nullptr;
    }
    // Handle 0 means no entry, so it is skipped, also after nextHandle wraps round, as are handles
    // still in use.
    if (!entry) {
        while (nextHandle == 0 || entries.count(nextHandle)) ++nextHandle;
        uint32_t handle = nextHandle++;
        entry = &entries[handle];
        entry->texture = &texture;
        texture.rendererHandle = handle;
        texture.owner = this;
    }
    bool stale = entry->version != texture.version;
    if (stale) {
        entry->failed = false;
    }
    // The test for a missing native texture covers a new or invalidated entry whose version, 0,
    // happens to equal the texture's.
    if ((stale || !entry->native) && !entry->failed) {
        // Pending draws were made with the old pixels and must reach SDL before these are
        // replaced.
        if (batchSource == &texture) Flush();
        // Recorded even when the upload fails, so a broken texture is not tried and logged again
        // on each draw.
        entry->version = texture.version;
        entry->failed = !Upload(*entry);
    }
    return entry;
}

bool SdlRenderer::Upload(Entry& entry) {
    const eng::Texture& texture = *entry.texture;
    int w = texture.Width(), h = texture.Height();
    const std::vector<uint8_t>& rgba = texture.Pixels();
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h) * 4) {
        log("SdlRenderer: texture pixels do not match its size, not drawn");
        return false;
    }
    // SDL textures cannot be resized, so a new size needs a new one; with the same size only the
    // pixels are replaced.
    if (entry.native && (entry.width != w || entry.height != h)) {
        SDL_DestroyTexture(entry.native);
        entry.native = nullptr;
    }
    if (!entry.native) {
        entry.native = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!entry.native) {
            log("SdlRenderer: cannot create a " + std::to_string(w) + "x" + std::to_string(h) +
                " texture: " + SDL_GetError());
            return false;
        }
        entry.width = w;
        entry.height = h;
        SDL_SetTextureScaleMode(entry.native, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(entry.native, SDL_BLENDMODE_BLEND);
    }
    scratch.resize(size_t(w) * size_t(h));
    bool opaque = true;
    const uint8_t* p = rgba.data();
    for (size_t i = 0, n = scratch.size(); i < n; ++i, p += 4) {
        // Packs RGBA bytes into an ARGB word: 11 22 33 FF in hex becomes FF112233, whatever the
        // host's byte order.
        scratch[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
        opaque = opaque && p[3] == 255;
    }
    if (SDL_UpdateTexture(entry.native, nullptr, scratch.data(), w * 4) != 0) {
        log(std::string("SdlRenderer: texture upload failed: ") + SDL_GetError());
        return false;
    }
    entry.opaque = opaque;
    ++stats.uploads;
    return true;
}

void SdlRenderer::Append(SDL_Texture* native, eng::Texture* source, bool opaque, const eng::Vertex* vertices,
                         int vertexCount, const int* indices, int indexCount) {
    // Blending is set for a whole SDL call, so opaque and translucent draws cannot share a batch
    // even with the same texture.
    if (!batchIndices.empty() && (native != batchTexture || opaque != batchOpaque ||
                                  batchVertices.size() + size_t(vertexCount) > kMaxBatchVertices))
        Flush();
    batchTexture = native;
    batchSource = source;
    batchOpaque = opaque;
    // Indices count from the draw's own first vertex and are shifted to its place in the batch:
    // with 4 vertices pending, 0 1 2 become 4 5 6.
    int base = int(batchVertices.size());
    batchVertices.insert(batchVertices.end(), vertices, vertices + vertexCount);
    batchIndices.reserve(batchIndices.size() + size_t(indexCount));
    for (int i = 0; i < indexCount; ++i) batchIndices.push_back(base + indices[i]);
}

void SdlRenderer::Flush() {
    if (batchIndices.empty()) return;
    // Opaque draws need no blending; the software renderer then fills and copies directly.
    SDL_BlendMode mode = batchOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    if (batchTexture)
        SDL_SetTextureBlendMode(batchTexture, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer, mode);
    // Position, colour and uv are read from the same interleaved array, each from its own start
    // with the size of a Vertex as stride.
    const eng::Vertex* v = batchVertices.data();
    constexpr int stride = int(sizeof(eng::Vertex));
    int rc = SDL_RenderGeometryRaw(
        renderer, batchTexture, &v->position.x, stride, reinterpret_cast<const SDL_Color*>(&v->color), stride,
        batchTexture ? &v->uv.x : nullptr, batchTexture ? stride : 0, int(batchVertices.size()),
        batchIndices.data(), int(batchIndices.size()), int(sizeof(int)));
    if (rc != 0 && !loggedSubmitError) {
        log(std::string("SdlRenderer: SDL_RenderGeometryRaw failed: ") + SDL_GetError());
        loggedSubmitError = true;
    }
    ++stats.submits;
    // The batch is emptied even when SDL refused it, so a failed draw is lost, not repeated.
    batchVertices.clear();
    batchIndices.clear();
    batchTexture = nullptr;
    batchSource = nullptr;
}

void SdlRenderer::SetClip(const std::optional<eng::Rect>& wanted) {
    std::optional<eng::Rect> next = wanted;
    if (SameClip(next, clip)) return;
    // Pending draws belong to the old clip and must be submitted before SDL's clip changes.
    Flush();
    clip = next;
    if (!next) {
        clipEmpty = false;
        SDL_RenderSetClipRect(renderer, nullptr);
        return;
    }
    // Rounded outwards so that partly covered edge pixels are kept: x 10.4 with width 5.2 spans 10
    // to 16.
    int x0 = int(std::floor(next->x)), y0 = int(std::floor(next->y));
    int x1 = int(std::ceil(next->x + next->w)), y1 = int(std::ceil(next->y + next->h));
    if (!(next->w > 0 && next->h > 0) || x1 <= x0 || y1 <= y0) {
        // SDL back ends disagree on empty and inverted clip rectangles; draw nothing instead.
        clipEmpty = true;
        // SDL keeps its previous rectangle here; clipEmpty makes DrawTriangles return early until
        // another clip is set.
        return;
    }
    clipEmpty = false;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer, &r);
}

void SdlRenderer::ForgetTexture(eng::Texture& texture) {
    if (texture.owner != this) return;
    auto it = entries.find(texture.rendererHandle);
    if (it != entries.end() && it->second.texture == &texture) {
        // The batch may still refer to the native texture that is about to be destroyed.
        if (batchSource == &texture) Flush();
        Release(it->second);
        entries.erase(it);
    }
    texture.owner = nullptr;
    texture.rendererHandle = 0;
}

// Leaves the entry itself in the map; ForgetTexture erases it, while InvalidateAll keeps it for a
// new upload.
void SdlRenderer::Release(Entry& entry) {
    if (entry.native) SDL_DestroyTexture(entry.native);
    entry.native = nullptr;
}

void SdlRenderer::InvalidateAll() {
    // Pending draws are dropped, as the textures they use are going away. Entries and handles
    // survive, and clearing failed gives each texture a fresh attempt.
    batchVertices.clear();
    batchIndices.clear();
    batchTexture = nullptr;
    batchSource = nullptr;
    for (auto& [handle, entry] : entries) {
        Release(entry);
        entry.version = 0;
        entry.failed = false;
    }
}

}  // namespace platform::sdl
