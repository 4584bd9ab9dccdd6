// The recorded draw commands of a frame: what makes two frames equal, and the replay.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/DrawList.h"

using namespace eng;

namespace {

// Two triangles that share the diagonal from corner 0 to corner 2.
const int kQuad[] = {0, 1, 2, 0, 2, 3};

// Records one rectangle as a single triangle command. The corners run round from (x, y), and the
// texture coordinates go from 0 to 1, so the whole texture covers it. A null texture gives a plain
// coloured quad.
void Quad(Renderer& r, Texture* t, Rect q, Color c = Color::White()) {
    Vertex v[4] = {{{q.x, q.y}, c, {0, 0}},
                   {{q.x + q.w, q.y}, c, {1, 0}},
                   {{q.x + q.w, q.y + q.h}, c, {1, 1}},
                   {{q.x, q.y + q.h}, c, {0, 1}}};
    r.DrawTriangles(t, v, 4, kQuad, 6);
}

}  // namespace

TEST(DrawList, FramesDifferInAnythingThatIsDrawn) {
    auto texture = std::make_shared<Texture>(8, 8);
    auto frame = [&](DrawList& l) {
        // Clearing first lets the same list be recorded again, as is done with b at the end of the
        // test.
        l.Clear();
        l.SetClip(std::nullopt);
        Quad(l, nullptr, {0, 0, 720, 1280}, {20, 30, 60, 255});
        l.SetClip(Rect{10, 10, 300, 300});
        Quad(l, texture.get(), {20, 20, 64, 64});
        l.SetClip(std::nullopt);
    };
    DrawList a, b;
    frame(a);
    frame(b);
    EXPECT_TRUE(a.SameAs(b));
    // Three clip changes and two quads: setting a clip counts as a command of its own.
    EXPECT_EQ(a.CommandCount(), 5u);

    // Each case starts from a complete frame. The first two add a command to it; the others clear
    // the list and record the frame again with one value changed.
    struct Case {
        const char* name;
        std::function<void(DrawList&)> draw;
    } cases[] = {
        {"one more quad",
         [&](DrawList& l) {
             Quad(l, nullptr, {0, 0, 1, 1});
         }},
        {"a clip more", [&](DrawList& l) { l.SetClip(std::nullopt); }},
        {"another texture",
         [&](DrawList& l) {
             l.Clear();
             l.SetClip(std::nullopt);
             Quad(l, nullptr, {0, 0, 720, 1280}, {20, 30, 60, 255});
             l.SetClip(Rect{10, 10, 300, 300});
             // Same size as the first texture, so only its identity differs. It is destroyed when
             // the lambda returns, before the lists are compared.
             Texture other(8, 8);
             Quad(l, &other, {20, 20, 64, 64});
             l.SetClip(std::nullopt);
         }},
        {"another clip",
         [&](DrawList& l) {
             l.Clear();
             l.SetClip(std::nullopt);
             Quad(l, nullptr, {0, 0, 720, 1280}, {20, 30, 60, 255});
             l.SetClip(Rect{10, 10, 300, 301});
             Quad(l, texture.get(), {20, 20, 64, 64});
             l.SetClip(std::nullopt);
         }},
        {"another colour",
         [&](DrawList& l) {
             l.Clear();
             l.SetClip(std::nullopt);
             Quad(l, nullptr, {0, 0, 720, 1280}, {20, 30, 61, 255});
             l.SetClip(Rect{10, 10, 300, 300});
             Quad(l, texture.get(), {20, 20, 64, 64});
             l.SetClip(std::nullopt);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawList changed;
        frame(changed);
        c.draw(changed);
        // Compared both ways, since a check that only walks its own commands could miss extra ones
        // at the end of the other list.
        EXPECT_FALSE(changed.SameAs(a));
        EXPECT_FALSE(a.SameAs(changed));
    }

    // The commands recorded next are the same as in a, down to the texture pointer. Only the
    // pixels changed in between, and that must be enough to make the frames differ.
    texture->SetPixel(0, 0, {1, 2, 3, 4});
    frame(b);
    EXPECT_FALSE(b.SameAs(a));
}

TEST(DrawList, ANewTextureWhereAFreedOneLayIsAnotherTexture) {
    // The optional holds the texture inside itself, so emplacing again after the reset puts the
    // new one at the same address. A comparison by pointer alone would take the two for one.
    std::optional<Texture> slot;
    slot.emplace(16, 16);
    const Texture* first = &*slot;
    DrawList a, b;
    Quad(a, &*slot, {0, 0, 16, 16});
    slot.reset();
    slot.emplace(16, 16);  // same size, same address, a fresh version count
    ASSERT_EQ(&*slot, first);
    Quad(b, &*slot, {0, 0, 16, 16});
    EXPECT_FALSE(b.SameAs(a));
}

TEST(DrawList, ReplayDrawsTheRecordedCommandsInOrder) {
    auto texture = std::make_shared<Texture>(4, 4);
    DrawList recorded;
    recorded.SetClip(Rect{1, 2, 3, 4});
    Quad(recorded, texture.get(), {5, 6, 7, 8}, {9, 9, 9, 9});
    recorded.SetClip(std::nullopt);
    Quad(recorded, nullptr, {0, 0, 2, 2});

    DrawList replayed;
    recorded.Replay(replayed);
    EXPECT_TRUE(replayed.SameAs(recorded));
    EXPECT_EQ(replayed.CommandCount(), 4u);

    DrawList empty;
    // Swap exchanges the contents: the recorded list ends up empty, and the one that was empty now
    // equals the replayed copy.
    recorded.Swap(empty);
    EXPECT_TRUE(recorded.Empty());
    EXPECT_TRUE(empty.SameAs(replayed));
}
