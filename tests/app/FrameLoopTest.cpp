// The frame loop on a fake screen and a manual clock: an unchanged frame is not shown again,
// whatever changes the picture is, and the wait after a frame keeps frames to the rate.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameLoop.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace {

using qirova::FrameLoop;
using qirova::FrameLoopOptions;
using qirova::FramePacer;

// Glyphs as a texture per string: the same size for strings of one length, pixels that differ.
class StripFonts final : public eng::FontProvider {
public:
    eng::TextMetrics Measure(std::string_view utf8, float size, bool) override {
        return {float(utf8.size()) * size * 0.5f, size * 1.2f, size};
    }
    eng::TexturePtr Rasterize(std::string_view utf8, float size, bool) override {
        auto t = std::make_shared<eng::Texture>(int(utf8.size() * size * 0.5f), int(size));
        for (size_t i = 0; i < utf8.size(); ++i) t->SetPixel(int(i), 0, {uint8_t(utf8[i]), 0, 0, 255});
        return t;
    }
};

// Counts what the loop shows; the frame's time passes while its input is read.
class FakeScreen final : public qirova::FrameScreen {
public:
    explicit FakeScreen(eng::ManualClock& clock) : clock(clock) {}
    bool PollEvents(std::vector<eng::InputEvent>& events, bool& redraw) override {
        clock.Advance(frameSeconds);
        for (auto& e : pendingInput) events.push_back(e);
        pendingInput.clear();
        redraw = exposed;
        exposed = false;
        return !quit;
    }
    void BeginFrame() override {
        ++begun;
        drawn.Clear();
    }
    eng::Renderer& Renderer() override { return drawn; }
    void EndFrame() override { ++shown; }

    eng::ManualClock& clock;
    double frameSeconds = 0.002;
    std::vector<eng::InputEvent> pendingInput;
    bool exposed = false;
    bool quit = false;
    int begun = 0, shown = 0;
    eng::DrawList drawn;  // the commands of the last frame drawn
};

struct Fixture {
    eng::ManualClock clock;
    FakeScreen screen{clock};
    StripFonts fonts;
    eng::Scene scene{{720, 1280}};
    std::vector<double> waits;
    std::unique_ptr<FrameLoop> loop;
    eng::Image* backdrop = nullptr;
    eng::Text* label = nullptr;

    explicit Fixture(FrameLoopOptions options = {}) {
        scene.SetFontProvider(&fonts);
        backdrop = scene.Root().AddChild("Backdrop")->AddComponent<eng::Image>(eng::Color(20, 30, 60));
        backdrop->GetNode().Stretch();
        eng::Node* labelNode = scene.Root().AddChild("Label");
        labelNode->SetSize({300, 60}).SetPosition({0, 300});
        label = labelNode->AddComponent<eng::Text>();
        label->fontSize = 40;
        label->SetText("12 online");
        loop = std::make_unique<FrameLoop>(
            scene, screen, clock,
            [this](double s) {
                waits.push_back(s);
                clock.Advance(s);
            },
            options);
    }
    // Runs frames; the number of them that were shown.
    int Shown(int frames, FrameLoop::Draw draw = FrameLoop::Draw::IfChanged) {
        int before = screen.shown;
        for (int i = 0; i < frames; ++i) EXPECT_TRUE(loop->Step(draw));
        return screen.shown - before;
    }
};

TEST(FrameLoop, AStillSceneIsShownOnceAndThenLeftAlone) {
    Fixture f;
    EXPECT_EQ(f.Shown(1), 1);
    EXPECT_GT(f.screen.drawn.CommandCount(), 2u);  // the backdrop and the label reached the screen
    EXPECT_EQ(f.Shown(120), 0);
    EXPECT_EQ(f.screen.begun, 1);  // not even rasterised again
    EXPECT_EQ(f.loop->Frames(), 121u);
    EXPECT_EQ(f.loop->Presented(), 1u);
}

TEST(FrameLoop, WhateverChangesThePictureIsShownOnce) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
    } cases[] = {
        // a texture of the same size, very likely where the freed one lay
        {"a text changes", [](Fixture& f) { f.label->SetText("13 online"); }},
        {"a colour changes",
         [](Fixture& f) {
             f.backdrop->SetColor({21, 30, 60});
         }},
        {"a node moves",
         [](Fixture& f) {
             f.label->GetNode().SetPosition({1, 300});
         }},
        {"a node is hidden", [](Fixture& f) { f.label->GetNode().SetActive(false); }},
        {"the window was exposed or resized", [](Fixture& f) { f.screen.exposed = true; }},
        {"a frame is asked for", [](Fixture& f) { f.loop->Redraw(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.Shown(3);
        c.change(f);
        EXPECT_EQ(f.Shown(1), 1);
        EXPECT_EQ(f.Shown(30), 0);
    }
}

TEST(FrameLoop, PixelsChangedInPlaceAreShown) {
    Fixture f;
    auto picture = std::make_shared<eng::Texture>(4, 4);
    eng::Node* n = f.scene.Root().AddChild("Picture");
    n->SetSize({100, 100}).SetPosition({-200, -200});
    n->AddComponent<eng::Image>(eng::MakeSprite(picture));
    f.Shown(2);
    picture->SetPixel(1, 1, {255, 0, 0, 255});
    EXPECT_EQ(f.Shown(1), 1);
    EXPECT_EQ(f.Shown(10), 0);
    picture->MutablePixels()[0] = 9;
    EXPECT_EQ(f.Shown(1), 1);
}

TEST(FrameLoop, ATapThatChangesTheScreenIsShown) {
    Fixture f;
    eng::Node* node = f.scene.Root().AddChild("Button");
    node->SetSize({200, 100}).SetPosition({0, -300});
    auto* face = node->AddComponent<eng::Image>(eng::Color(200, 200, 200));
    auto* button = node->AddComponent<eng::Button>();
    button->pressFeedback = true;
    button->AddListener([face] { face->SetColor({90, 200, 90}); });
    f.Shown(2);

    eng::Vec2 at = node->WorldMatrix().Apply(node->LocalRect().Center());
    eng::InputEvent down;
    down.type = eng::InputType::PointerDown;
    down.position = at;
    f.screen.pendingInput.push_back(down);
    EXPECT_EQ(f.Shown(1), 1);  // held: the button shrinks
    EXPECT_EQ(f.Shown(5), 0);
    eng::InputEvent up = down;
    up.type = eng::InputType::PointerUp;
    f.screen.pendingInput.push_back(up);
    EXPECT_EQ(f.Shown(1), 1);  // released and clicked: back to size, another colour
    EXPECT_EQ(face->GetColor(), eng::Color(90, 200, 90));
    EXPECT_EQ(f.Shown(30), 0);
}

TEST(FrameLoop, ARunningAnimationIsShownEveryFrameAndStopsCostingWhenItEnds) {
    Fixture f;
    auto clip = std::make_shared<eng::AnimationClip>();
    clip->name = "slide";
    clip->length = 0.5f;
    clip->tracks.push_back({"", eng::AnimProperty::PositionX, {{0, 100}, {0.5f, 600}}});
    auto* anim = f.label->GetNode().AddComponent<eng::Animation>();
    anim->AddClip(clip);
    f.Shown(2);
    anim->Play("slide");
    // 60 frames a second on the manual clock: the half second of sliding is about 30 frames
    EXPECT_GE(f.Shown(28), 27);
    f.Shown(10);
    ASSERT_FALSE(anim->IsPlaying());
    EXPECT_EQ(f.Shown(30), 0);
}

TEST(FrameLoop, HowFramesAreDrawnCanBeChosen) {
    Fixture f;
    EXPECT_EQ(f.Shown(5, FrameLoop::Draw::No), 0);  // headless: the scene runs, nothing is drawn
    EXPECT_EQ(f.scene.FrameCount(), 5u);
    EXPECT_EQ(f.Shown(1), 1);                           // nothing was on screen yet
    EXPECT_EQ(f.Shown(3, FrameLoop::Draw::Always), 3);  // a screenshot is drawn whatever it shows

    FrameLoopOptions everyFrame;
    everyFrame.skipUnchanged = false;
    Fixture g(everyFrame);
    EXPECT_EQ(g.Shown(10), 10);
}

TEST(FrameLoop, AQuitEndsTheLoopBeforeTheFrame) {
    Fixture f;
    f.Shown(1);
    f.screen.quit = true;
    EXPECT_FALSE(f.loop->Step());
    EXPECT_EQ(f.scene.FrameCount(), 1u);
}

// ---- pacing ----

TEST(FramePacer, WaitsTheRestOfThePeriodAndNothingAfterASlowFrame) {
    struct Case {
        double rate, frameSeconds, wait;
    } cases[] = {
        {60, 0.002, 1.0 / 60 - 0.002},  // about 14.7 ms
        {60, 0.0, 1.0 / 60},
        {60, 1.0 / 60, 0},
        {60, 0.020, 0},  // late already: start the next frame at once
        {144, 0.002, 1.0 / 144 - 0.002},
        {30, 0.010, 1.0 / 30 - 0.010},
        {0, 0.002, 0},  // unpaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, a frame of " << c.frameSeconds * 1000 << " ms");
        FramePacer pacer(c.rate);
        EXPECT_NEAR(pacer.WaitAfter(100.0, 100.0 + c.frameSeconds), c.wait, 1e-9);
    }
}

TEST(FrameLoop, WaitsOutEachFrameSoFramesNeverComeFasterThanTheRate) {
    Fixture f;
    f.loop->Step();
    ASSERT_EQ(f.waits.size(), 1u);
    EXPECT_NEAR(f.waits[0], 1.0 / 60 - 0.002, 1e-9);

    // frames of 1 ms, shown or not: 120 of them take at least two seconds
    f.screen.frameSeconds = 0.001;
    const double start = f.clock.NowSeconds();
    f.Shown(120);
    EXPECT_GE(f.clock.NowSeconds() - start, 2.0 - 1e-9);
    EXPECT_LT(f.clock.NowSeconds() - start, 2.0 + 1e-6);

    // a slow frame is followed by no wait at all
    f.waits.clear();
    f.screen.frameSeconds = 0.030;
    f.Shown(3);
    EXPECT_TRUE(f.waits.empty());
}

TEST(FrameLoop, AWaitCutShortByTheNetworkWaitsAgainForTheRest) {
    eng::ManualClock clock;
    FakeScreen screen(clock);
    eng::Scene scene;
    std::vector<double> asked;
    FrameLoop loop(scene, screen, clock,
                   [&](double s) {
                       asked.push_back(s);
                       clock.Advance(std::min(s, 0.005));  // a packet every 5 ms
                   },
                   {});
    loop.Step();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_NEAR(asked[0], 1.0 / 60 - 0.002, 1e-9);
    EXPECT_NEAR(asked[2], 1.0 / 60 - 0.012, 1e-9);
    EXPECT_NEAR(clock.NowSeconds(), 1.0 / 60, 1e-9);
}

TEST(FrameLoop, TheSceneFollowsTheClockOrAFixedStep) {
    Fixture f;
    f.Shown(3);
    EXPECT_NEAR(f.scene.Time(), 2.0 / 60, 1e-9);  // the first frame is the start
    f.screen.frameSeconds = 2.0;                  // the step after a stall is cut to a tenth of a second
    f.Shown(2);
    EXPECT_NEAR(f.scene.Time(), 3.0 / 60 + 0.1, 1e-9);

    FrameLoopOptions virtualTime;
    virtualTime.fixedStep = 0.25;
    virtualTime.frameRate = 0;
    Fixture g(virtualTime);
    g.Shown(4);
    EXPECT_NEAR(g.scene.Time(), 1.0, 1e-9);
    EXPECT_TRUE(g.waits.empty());
}

}  // namespace
