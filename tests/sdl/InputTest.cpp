// SDL events to engine input on the headless front end (canvas-sized view, so window points
// are canvas units with y down; the letterbox math has its own table test).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "platform/sdl/SdlFrontend.h"

using namespace platform::sdl;
using eng::InputType;

namespace {

// Pushes hand-made SDL events into SDL's queue and checks the engine events that PollEvents turns
// them into. The static helpers fill just the fields a test needs; Poll then drains the queue, so
// what was pushed before it acts as one frame's input. Expected positions come from a 720x1280
// canvas with y turned up: window point (360, 320) becomes (360, 1280 - 320 = 960). Press state
// lives in the front end between polls and the queue belongs to the whole process, so SetUp gives
// each test a new front end and an emptied queue.
class Input : public ::testing::Test {
protected:
    void SetUp() override {
        FrontendOptions o;
        o.headless = true;
        frontend = SdlFrontend::Create(o);
        ASSERT_TRUE(frontend);
        // Has to follow Create: events that SDL queued while starting up, or that an earlier test
        // left behind, would otherwise be counted with the test's own.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    std::vector<eng::InputEvent> Poll(bool* running = nullptr) {
        std::vector<eng::InputEvent> out;
        bool r = frontend->PollEvents(out);
        if (running) *running = r;
        return out;
    }
    // SDL_Event is a union, so the type decides whether the motion or the button member is filled.
    // Motions carry the left-button mask even when nothing was pressed, so a dropped move shows
    // that the mask alone does not count as a press.
    static void Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.which = which;
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Finger coordinates are fractions of the window: (0.5, 0.25) is window point (360, 320). The
    // default touch id is an arbitrary device, chosen to differ from SDL_MOUSE_TOUCHID, which
    // marks touches that SDL makes out of mouse input.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void KeyDown(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    std::unique_ptr<SdlFrontend> frontend;
};

TEST_F(Input, MouseButtonsBecomePointerEventsWithYUp) {
    Mouse(SDL_MOUSEMOTION, 10, 10);  // no button held yet: nothing
    Mouse(SDL_MOUSEBUTTONDOWN, 360, 320);
    Mouse(SDL_MOUSEMOTION, 370, 330);
    Mouse(SDL_MOUSEBUTTONUP, 380, 340);
    Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, 0, SDL_BUTTON_RIGHT);  // other buttons are not taps
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, InputType::PointerDown);
    EXPECT_EQ(ev[0].position, (eng::Vec2{360, 960}));
    EXPECT_EQ(ev[1].type, InputType::PointerMove);
    EXPECT_EQ(ev[1].position, (eng::Vec2{370, 950}));
    EXPECT_EQ(ev[2].type, InputType::PointerUp);
    EXPECT_EQ(ev[2].position, (eng::Vec2{380, 940}));
    Mouse(SDL_MOUSEMOTION, 100, 100);  // released: moves are not reported
    EXPECT_TRUE(Poll().empty());
}

// Seven events go in and three come out. The mouse copies are told apart by their which field and
// the touch copy by its touchId, not by position or timing, so the real finger 1 alone drives the
// pointer.
TEST_F(Input, ATouchIsOneTapNotTwo) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    Mouse(SDL_MOUSEBUTTONDOWN, 360, 320, SDL_TOUCH_MOUSEID);  // SDL's mouse copy of the touch
    Finger(SDL_FINGERMOTION, 1, 0.5f, 0.5f);
    Mouse(SDL_MOUSEMOTION, 360, 640, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    Mouse(SDL_MOUSEBUTTONUP, 360, 640, SDL_TOUCH_MOUSEID);
    Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f, SDL_MOUSE_TOUCHID);  // a touch copy of a mouse press
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].type, InputType::PointerDown);
    EXPECT_EQ(ev[0].position, (eng::Vec2{360, 960}));
    EXPECT_EQ(ev[1].type, InputType::PointerMove);
    EXPECT_EQ(ev[1].position, (eng::Vec2{360, 640}));
    EXPECT_EQ(ev[2].type, InputType::PointerUp);
}

TEST_F(Input, SecondFingerDoesNotMoveThePointer) {
    Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f);
    Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f);
    Finger(SDL_FINGERUP, 2, 0.2f, 0.2f);
    Finger(SDL_FINGERUP, 1, 0.5f, 0.5f);
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].type, InputType::PointerDown);
    EXPECT_EQ(ev[1].type, InputType::PointerUp);
    // Finger 1's own place, 0.5 of each side. Had finger 2 taken over the pointer, its last place
    // (0.2, 0.2) would give (144, 1024).
    EXPECT_EQ(ev[1].position, (eng::Vec2{360, 640}));
}

// The fourth finger down triggers the MultiTap, and the fifth adds neither a second one nor a
// higher count. The press that finger 1 began is closed first, so a PointerDown is not left
// without its PointerUp. The second round passes only if lifting the fingers has reset the count.
TEST_F(Input, FourFingersMakeOneMultiTapAndCancelTheFirstFingersPress) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        for (SDL_FingerID f = 1; f <= 5; ++f) Finger(SDL_FINGERDOWN, f, 0.1f * float(f), 0.5f);
        for (SDL_FingerID f = 1; f <= 5; ++f) Finger(SDL_FINGERUP, f, 0.1f * float(f), 0.5f);
        auto ev = Poll();
        ASSERT_EQ(ev.size(), 3u);
        EXPECT_EQ(ev[0].type, InputType::PointerDown);
        EXPECT_EQ(ev[1].type, InputType::PointerUp);
        EXPECT_LT(ev[1].position.x, -1000.0f);  // released off the canvas: no click
        EXPECT_EQ(ev[2].type, InputType::MultiTap);
        EXPECT_EQ(ev[2].fingers, 4);
    }
}

TEST_F(Input, MultiGestureWithFourFingersIsAMultiTapOnce) {
    SDL_Event e{};
    e.type = SDL_MULTIGESTURE;
    e.mgesture.numFingers = 4;
    e.mgesture.x = 0.5f;
    e.mgesture.y = 0.5f;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so the same variable can be pushed again and then altered.
    // The repeat stands for a gesture still going on, and the two-finger one is below the limit;
    // neither may add an event.
    SDL_PushEvent(&e);
    e.mgesture.numFingers = 2;
    SDL_PushEvent(&e);
    auto ev = Poll();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, InputType::MultiTap);
    EXPECT_EQ(ev[0].fingers, 4);
    EXPECT_EQ(ev[0].position, (eng::Vec2{360, 640}));
}

TEST_F(Input, KeysTextAndWheel) {
    const std::pair<SDL_Keycode, eng::Key> keys[] = {
        {SDLK_BACKSPACE, eng::Key::Backspace},
        {SDLK_DELETE, eng::Key::Delete},
        {SDLK_RETURN, eng::Key::Enter},
        {SDLK_KP_ENTER, eng::Key::Enter},
        {SDLK_ESCAPE, eng::Key::Escape},
        {SDLK_LEFT, eng::Key::Left},
        {SDLK_RIGHT, eng::Key::Right},
        {SDLK_HOME, eng::Key::Home},
        {SDLK_END, eng::Key::End},
        {SDLK_TAB, eng::Key::Tab},
        {SDLK_F1, eng::Key::F1},
        {SDLK_F12, eng::Key::F12},
        {SDLK_AC_BACK, eng::Key::Back},
    };
    for (auto& [sdlKey, key] : keys) KeyDown(sdlKey);
    KeyDown(SDLK_a);  // letters arrive as text, not keys
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    std::strcpy(t.text.text, "9₹");
    SDL_PushEvent(&t);
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = 1.5f;
    w.wheel.y = 1;
    w.wheel.mouseX = 100;
    w.wheel.mouseY = 200;
    SDL_PushEvent(&w);
    w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    SDL_PushEvent(&w);

    auto ev = Poll();
    // The 13 table entries give one event each, followed by one text and two wheel events, 16 in
    // all. An event for the letter key would break this count.
    ASSERT_EQ(ev.size(), std::size(keys) + 3);
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(ev[i].type, InputType::Key);
        EXPECT_EQ(ev[i].key, keys[i].second) << i;
    }
    auto& text = ev[std::size(keys)];
    EXPECT_EQ(text.type, InputType::Text);
    EXPECT_EQ(text.text, "9₹");
    auto& wheel = ev[std::size(keys) + 1];
    EXPECT_EQ(wheel.type, InputType::Wheel);
    // The precise value wins over the whole-step y of 1, so fractions of a wheel step survive.
    EXPECT_FLOAT_EQ(wheel.wheel, 1.5f);
    EXPECT_EQ(wheel.position, (eng::Vec2{100, 1080}));
    EXPECT_FLOAT_EQ(ev.back().wheel, -1.5f);
}

TEST_F(Input, QuitEndsTheLoopAndStaysButTheFramesInputStillArrives) {
    Mouse(SDL_MOUSEBUTTONDOWN, 1, 1);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    bool running = true;
    auto ev = Poll(&running);
    EXPECT_FALSE(running);
    EXPECT_EQ(ev.size(), 1u);
    // The queue is empty now, so the false can come only from state kept since the first poll.
    Poll(&running);
    EXPECT_FALSE(running);  // the request stays
}

TEST_F(Input, TextInputBoxIsHandedOverInWindowPoints) {
    auto& host = frontend->TextInput();
    host.StartTextInput({40, 700, 640, 80}, eng::KeyboardKind::Digits);
    EXPECT_TRUE(host.Active());
    EXPECT_EQ(host.Kind(), eng::KeyboardKind::Digits);
    EXPECT_EQ(host.WindowArea(), (eng::Rect{40, 500, 640, 80}));  // top edge 780 up is 500 down
    EXPECT_TRUE(SDL_IsTextInputActive());
    host.StopTextInput();
    EXPECT_FALSE(host.Active());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

}  // namespace
