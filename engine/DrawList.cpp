/*
 * Records draw calls so that a frame can be compared with another and drawn later. Vertices and
 * indices of all commands go into two shared pools, and each command keeps its start and count in
 * them. SameAs compares commands and then pools; Replay sends the same runs to another renderer in
 * recorded order.
 */
#include "engine/DrawList.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace eng {

namespace {

// Padding bytes have no defined value and could make equal vertices compare as different.
static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) == 2 * sizeof(Vec2) + sizeof(Color),
              "vertices are compared byte for byte");

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    // The empty check keeps memcmp from being given a null data pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

void DrawList::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

void DrawList::DrawTriangles(Texture* texture, const Vertex* v, int vertexCount, const int* idx,
                             int indexCount) {
    if (!v || !idx || vertexCount <= 0 || indexCount <= 0) return;
    Command c;
    c.texture = texture;
    if (texture) {
        // Id and version are copied now, so SameAs can compare them without touching a texture
        // that may be gone.
        c.textureId = texture->Id();
        c.textureVersion = texture->version;
    }
    // Starts are taken before the append: after a first command of 4 vertices and 6 indices, the
    // second starts at 4 and 6. Index values are stored unchanged and count from their own
    // command's first vertex, which is why Replay passes offset pointers.
    c.firstVertex = uint32_t(vertices.size());
    c.vertexCount = uint32_t(vertexCount);
    c.firstIndex = uint32_t(indices.size());
    c.indexCount = uint32_t(indexCount);
    vertices.insert(vertices.end(), v, v + vertexCount);
    indices.insert(indices.end(), idx, idx + indexCount);
    commands.push_back(c);
}

void DrawList::SetClip(const std::optional<Rect>& clip) {
    Command c;
    c.clipCommand = true;
    c.hasClip = clip.has_value();
    if (clip) c.clip = *clip;
    commands.push_back(c);
}

bool DrawList::SameAs(const DrawList& other) const {
    if (commands.size() != other.commands.size()) return false;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& a = commands[i];
        const Command& b = other.commands[i];
        if (a.clipCommand != b.clipCommand) return false;
        if (a.clipCommand) {
            if (a.hasClip != b.hasClip || (a.hasClip && !SameRect(a.clip, b.clip))) return false;
            continue;
        }
        if (a.textureId != b.textureId || a.textureVersion != b.textureVersion ||
            a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
            return false;
    }
    // the ranges follow from the counts, so the pools hold the same runs in the same order
    return SameBytes(vertices, other.vertices) && SameBytes(indices, other.indices);
}

void DrawList::Replay(Renderer& to) const {
    for (const Command& c : commands) {
        if (c.clipCommand) {
            to.SetClip(c.hasClip ? std::optional<Rect>(c.clip) : std::nullopt);
            continue;
        }
        to.DrawTriangles(c.texture, vertices.data() + c.firstVertex, int(c.vertexCount),
                         indices.data() + c.firstIndex, int(c.indexCount));
    }
}

// Exchanges the buffers without copying any elements.
void DrawList::Swap(DrawList& other) noexcept {
    commands.swap(other.commands);
    vertices.swap(other.vertices);
    indices.swap(other.indices);
}

}  // namespace eng
