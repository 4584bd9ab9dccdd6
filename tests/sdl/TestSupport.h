/*
 * Supplies both ends of a rendering test. Solid textures and quads go into a renderer as
 * triangles, and the pixels read back are looked up by position in an RGBA byte buffer and
 * compared within a tolerance. Log lines are caught by a sink that shares its list with the
 * recorder, so a test can inspect them while the object under test keeps the sink.
 */
#pragma once
// Small helpers shared by the SDL tests: quads, pixel reads with tolerance, a log recorder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/Renderer.h"
#include "platform/sdl/SdlLog.h"

namespace sdltest {

// A quad in renderer space (canvas units, y down), one colour per corner: tl, tr, br, bl.
inline void Quad(eng::Renderer& r, eng::Texture* t, eng::Rect q, eng::Color tl, eng::Color tr, eng::Color br,
                 eng::Color bl) {
    eng::Vertex v[4] = {{{q.x, q.y}, tl, {0, 0}},
                        {{q.x + q.w, q.y}, tr, {1, 0}},
                        {{q.x + q.w, q.y + q.h}, br, {1, 1}},
                        {{q.x, q.y + q.h}, bl, {0, 1}}};
    // Both triangles share the diagonal from top left to bottom right, so four differing corner
    // colours blend along that line.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    r.DrawTriangles(t, v, 4, idx, 6);
}
inline void Quad(eng::Renderer& r, eng::Texture* t, eng::Rect q, eng::Color c = eng::Color::White()) {
    Quad(r, t, q, c, c, c, c);
}

inline eng::TexturePtr Solid(int w, int h, eng::Color c) {
    auto t = std::make_shared<eng::Texture>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    return t;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    eng::Color At(int x, int y) const {
        // Rows are packed without padding, four bytes a pixel: at width 720, pixel (2, 1) starts
        // at byte 2888. Coordinates are not checked, so they must lie inside the image.
        const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

inline ::testing::AssertionResult Near(eng::Color got, eng::Color want, int tolerance = 6) {
    // A difference equal to the tolerance still passes.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
        return ::testing::AssertionFailure()
               << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
               << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << "," << int(want.a)
               << ") +-" << tolerance;
    return ::testing::AssertionSuccess();
}

struct LogRecorder {
    std::shared_ptr<std::vector<std::string>> lines = std::make_shared<std::vector<std::string>>();
    platform::sdl::LogSink Sink() const {
        auto l = lines;
        return [l](const std::string& s) { l->push_back(s); };
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    size_t Count(const std::string& needle) const {
        size_t n = 0;
        for (auto& s : *lines)
            if (s.find(needle) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace sdltest
