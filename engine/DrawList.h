#pragma once
// The draw commands of one frame, recorded instead of drawn: two frames whose lists are equal
// look the same, so the second need not be rasterised or shown. Textures are compared by
// identity and pixel version, never by their address, which a new texture may reuse.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Renderer.h"

namespace eng {

class DrawList final : public Renderer {
public:
    void Clear();
    bool Empty() const { return commands.empty(); }
    size_t CommandCount() const { return commands.size(); }

    void DrawTriangles(Texture* texture, const Vertex* vertices, int vertexCount, const int* indices,
                       int indexCount) override;
    void SetClip(const std::optional<Rect>& clip) override;
    void ForgetTexture(Texture&) override {}  // never the owner of a texture

    // The same commands with the same vertices, clips and texture contents.
    bool SameAs(const DrawList& other) const;
    // Draws the commands on a real back end. The textures must still be alive: replay before
    // anything drawn in the recorded frame can have gone.
    void Replay(Renderer& to) const;

    void Swap(DrawList& other) noexcept;

private:
    struct Command {
        bool clipCommand = false;
        // a clip
        bool hasClip = false;
        Rect clip;
        // triangles
        Texture* texture = nullptr;
        uint64_t textureId = 0, textureVersion = 0;
        uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    std::vector<Command> commands;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
};

}  // namespace eng
