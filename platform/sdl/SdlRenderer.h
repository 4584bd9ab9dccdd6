#pragma once
// The engine's drawing back end on an SDL_Renderer: triangles through SDL_RenderGeometryRaw,
// one SDL_Texture per engine Texture, uploaded on first use and again when its pixels change.
#include <SDL.h>

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/SdlLog.h"

namespace platform::sdl {

class SdlRenderer final : public eng::Renderer {
public:
    struct Stats {
        uint64_t submits = 0;    // SDL geometry calls
        uint64_t triangles = 0;  // triangles received
        uint64_t uploads = 0;    // texture uploads (first and changed pixels)
    };

    // Does not own the SDL renderer; destroy this object before it.
    SdlRenderer(SDL_Renderer* renderer, LogSink log = {});
    // Frees every SDL texture and clears the owner of every engine Texture still known, so
    // textures that outlive the renderer are destroyed safely.
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void DrawTriangles(eng::Texture* texture, const eng::Vertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override;
    // Canvas units, y down. Respects the SDL scale set on the current target.
    void SetClip(const std::optional<eng::Rect>& clip) override;
    void ForgetTexture(eng::Texture& texture) override;

    // Starts a frame on the current SDL target: no clip, nothing pending.
    void BeginFrame();
    // Hands the pending batch to SDL; call before changing SDL state, reading pixels or presenting.
    void Flush();
    // After a lost device: drops every SDL texture; each is uploaded again on its next use.
    void InvalidateAll();

    size_t TextureCount() const { return entries.size(); }
    const Stats& GetStats() const { return stats; }
    SDL_Renderer* Native() const { return renderer; }

private:
    struct Entry {
        eng::Texture* texture = nullptr;
        SDL_Texture* native = nullptr;
        uint64_t version = 0;
        int width = 0, height = 0;
        bool opaque = false;  // every pixel has alpha 255
        bool failed = false;  // could not be created at this version; not retried until it changes
    };

    Entry* Prepare(eng::Texture& texture);
    bool Upload(Entry& entry);
    void Append(SDL_Texture* native, eng::Texture* source, bool opaque, const eng::Vertex* vertices,
                int vertexCount, const int* indices, int indexCount);
    void Release(Entry& entry);

    SDL_Renderer* renderer;
    LogSink log;
    std::unordered_map<uint32_t, Entry> entries;
    uint32_t nextHandle = 1;

    // The batch: consecutive draws with the same texture and blending share one SDL call.
    std::vector<eng::Vertex> batchVertices;
    std::vector<int> batchIndices;
    SDL_Texture* batchTexture = nullptr;
    eng::Texture* batchSource = nullptr;
    bool batchOpaque = false;

    std::optional<eng::Rect> clip;
    bool clipEmpty = false;
    std::vector<uint32_t> scratch;
    Stats stats;
    bool loggedBadIndices = false;
    bool loggedSubmitError = false;
};

}  // namespace platform::sdl
