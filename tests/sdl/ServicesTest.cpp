// Audio, vibration and the system shell.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlFrontend.h"
#include "platform/sdl/SdlSystemShell.h"
#include "platform/sdl/SdlVibrator.h"

using namespace platform::sdl;

namespace {

std::vector<float> Tone(double seconds, int rate = 22050) {
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * float(std::sin(double(i) * 0.05));
    return s;
}

// The expected values follow from a full scale of 32767 with rounding: 0.5 becomes 16383.5 and so
// 16384. Going from rate 1 to 2 reads the input at 0, 0.5, 1 and 1.5, and the last position holds
// the final sample. Going from 2 to 1 reads positions 0 and 2.
TEST(ConvertToS16, ResamplesClipsAndFillsEveryChannel) {
    struct Case {
        std::vector<float> in;
        int from, to, channels;
        std::vector<int16_t> out;
    } cases[] = {
        {{0.0f, 1.0f}, 1, 1, 1, {0, 32767}},
        {{-1.0f, 2.0f, -7.0f}, 1, 1, 1, {-32767, 32767, -32767}},  // clipped
        {{0.5f, NAN, INFINITY}, 1, 1, 1, {16384, 0, 0}},           // non-finite is silence
        {{0.0f, 1.0f}, 1, 1, 2, {0, 0, 32767, 32767}},             // stereo duplicates
        {{0.0f, 1.0f}, 1, 2, 1, {0, 16384, 32767, 32767}},         // upsampled, interpolated
        {{0.0f, 0.25f, 0.5f, 0.75f}, 2, 1, 1, {0, 16384}},         // downsampled
        {{}, 22050, 44100, 2, {}},
    };
    for (auto& c : cases) EXPECT_EQ(ConvertToS16(c.in, c.from, c.to, c.channels), c.out);
    // One second is 22050 samples, which become 44100 frames of two interleaved values each.
    EXPECT_EQ(ConvertToS16(Tone(1.0), 22050, 44100, 2).size(), 44100u * 2);
    // A source rate of 0 has no usable ratio, so the result must be empty even though there is a
    // sample.
    EXPECT_TRUE(ConvertToS16({0.1f}, 0, 44100, 2).empty());
}

// Without a device the manual clock alone decides when a clip is over, so the test steps through
// time without sleeping.
TEST(SdlAudioSilent, TracksPlayingByTheClipsDuration) {
    sdltest::LogRecorder logs;
    eng::ManualClock clock;
    AudioOptions o;
    o.openDevice = false;
    o.clock = &clock;
    o.log = logs.Sink();
    SdlAudio audio(o);
    EXPECT_FALSE(audio.HasDevice());

    auto dice = audio.Load("dice", Tone(0.5), 22050);
    auto step = audio.Load("step", Tone(0.1), 22050);
    EXPECT_GE(dice, 1);
    EXPECT_NE(dice, step);
    EXPECT_NEAR(audio.Duration(dice), 0.5, 1e-6);
    EXPECT_FALSE(audio.IsPlaying(dice));

    audio.Play(dice, 0.8f);
    audio.Play(step, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(dice));
    // At 0.2 s the 0.5 s clip still has 0.3 s to go, while the 0.1 s clip has ended without a call
    // to Stop.
    clock.Advance(0.2);
    EXPECT_TRUE(audio.IsPlaying(dice));
    EXPECT_FALSE(audio.IsPlaying(step));  // 0.1 s is over
    audio.Stop(dice);
    EXPECT_FALSE(audio.IsPlaying(dice));

    audio.Play(dice, 1.0f);
    clock.Advance(0.4);
    // The second Play comes 0.4 s after the first and moves the end from 0.5 to 0.9. At 0.8 the
    // clip therefore still plays, and at 1.0 it is over.
    audio.Play(dice, 1.0f);  // restarts
    clock.Advance(0.4);
    EXPECT_TRUE(audio.IsPlaying(dice));
    clock.Advance(0.2);
    EXPECT_FALSE(audio.IsPlaying(dice));

    EXPECT_EQ(audio.Load("dice", Tone(1.0), 22050), dice);  // same name, same id, new sound
    EXPECT_NEAR(audio.Duration(dice), 1.0, 1e-6);
    // A clip with rate 0 is refused with id 0, which is why valid ids start at 1. The refusal must
    // leave exactly one log line naming the clip, counted at the end.
    EXPECT_EQ(audio.Load("broken", Tone(0.1), 0), 0);
    // A clip without samples lasts no time, so it must not count as playing even right after Play.
    auto empty = audio.Load("empty", {}, 22050);
    audio.Play(empty, 1);
    EXPECT_FALSE(audio.IsPlaying(empty));
    for (platform::ClipId bad : {0, -3, 999}) {  // unknown ids are ignored
        audio.Play(bad, 1);
        audio.Stop(bad);
        audio.SetVolume(bad, 0.5f);
        EXPECT_FALSE(audio.IsPlaying(bad));
    }
    EXPECT_EQ(logs.Count("broken"), 1u);
}

TEST(SdlAudioDevice, EachClipHasItsOwnChannel) {
    sdltest::LogRecorder logs;
    AudioOptions o;
    o.log = logs.Sink();
    SdlAudio audio(o);  // SDL_AUDIODRIVER=dummy plays in real time without a sound card
    // A machine without a usable audio driver skips the test, giving the first logged line as the
    // reason.
    if (!audio.HasDevice()) GTEST_SKIP() << (logs.lines->empty() ? "no audio device" : logs.lines->front());
    EXPECT_GT(audio.DeviceFrequency(), 0);
    auto a = audio.Load("a", Tone(3.0), 22050);
    auto b = audio.Load("b", Tone(3.0), 22050);
    auto shortClip = audio.Load("short", Tone(0.05), 22050);
    audio.Play(a, 1);
    audio.Play(b, 0.5f);
    audio.Play(shortClip, 1);
    EXPECT_TRUE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    audio.Stop(a);
    EXPECT_FALSE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    audio.Play(a, 1);
    EXPECT_TRUE(audio.IsPlaying(a));
    // The short clip ends by itself while the long ones go on.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Playback runs in real time here, so the test polls instead of assuming an exact end. The
    // limit of 2 s is shorter than the 3 s tones, so the second one must still be playing after
    // the wait.
    while (audio.IsPlaying(shortClip) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(audio.IsPlaying(shortClip));
    EXPECT_TRUE(audio.IsPlaying(b));
}

// Passing false keeps the vibrator off any real device. Durations of zero or less leave no line,
// so four calls give two.
TEST(SdlVibrator, WithoutAMotorEachRequestIsALogLine) {
    sdltest::LogRecorder logs;
    SdlVibrator vibrator(logs.Sink(), false);
    EXPECT_FALSE(vibrator.HasDevice());
    vibrator.Vibrate(40);
    vibrator.Vibrate(0);
    vibrator.Vibrate(-5);
    vibrator.Vibrate(300);
    ASSERT_EQ(logs.lines->size(), 2u);
    EXPECT_EQ((*logs.lines)[0], "vibrate 40 ms");
    EXPECT_EQ((*logs.lines)[1], "vibrate 300 ms");
}

TEST(SdlSystemShell, OpensOnlyAddressesAndSaysSoForPhoneNumbers) {
    sdltest::LogRecorder logs;
    std::vector<std::string> opened;
    bool openerSucceeds = true;
    // The opener is injected, so no browser starts. It records each address it is given and
    // returns a result the test can switch later.
    SdlSystemShell shell(logs.Sink(), [&](const std::string& url) {
        opened.push_back(url);
        return openerSucceeds;
    });
    EXPECT_TRUE(shell.OpenUrl("https://example.com/terms?x=1"));
    EXPECT_TRUE(logs.lines->empty());
    // A phone address still goes to the opener and succeeds, but it also leaves one log line,
    // unlike the web address before it.
    EXPECT_TRUE(shell.OpenUrl("tel://+911234567890"));
    EXPECT_EQ(logs.Count("tel://+911234567890"), 1u);
    EXPECT_TRUE(shell.OpenUrl("upi://pay?pa=someone@bank&am=10"));
    // These must be turned down before the opener is called: empty, no scheme, empty scheme,
    // scheme starting with a digit, a line break inside, nothing after the colon. The count of
    // three below proves that only the good addresses got through.
    for (const char* bad : {"", "no scheme here", "://x", "1http://x", "https://a\nb", "mailto:"}) {
        EXPECT_FALSE(shell.OpenUrl(bad)) << bad;
    }
    EXPECT_EQ(opened.size(), 3u);
    openerSucceeds = false;
    EXPECT_FALSE(shell.OpenUrl("https://example.com"));
    EXPECT_EQ(logs.Count("nothing opened https://example.com"), 1u);
}

TEST(SdlSystemShell, SaysWhenTheDesktopCannotOpenAnything) {
    const std::string bin = ::testing::TempDir() + "/qirova-opener-bin";
    std::filesystem::create_directories(bin);
    const std::string tool = bin + "/xdg-open";
    { std::ofstream(tool) << "#!/bin/sh\n"; }
    // A newly written file has no execute bit, and the lookup should find a program that can be
    // run. The stream above is a temporary, already closed by now.
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    struct Case {
        const char* name;
        const char* display;
        const char* wayland;
        std::string path;
        bool opens;
    } cases[] = {
        {"X session with xdg-open", ":0", nullptr, "/nonexistent:" + bin, true},
        {"Wayland session with xdg-open", nullptr, "wayland-0", bin, true},
        {"no session", nullptr, nullptr, bin, false},
        {"empty DISPLAY", "", nullptr, bin, false},
        {"no xdg-open", ":0", nullptr, "/nonexistent", false},
        {"no PATH", ":0", nullptr, "", false},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, with null for an unset variable. An empty DISPLAY is passed on as
        // an empty string, so unset and empty are separate cases, while an empty path in the table
        // means PATH is unset.
        auto env = [&](const char* name) -> const char* {
            if (std::string(name) == "DISPLAY") return c.display;
            if (std::string(name) == "WAYLAND_DISPLAY") return c.wayland;
            if (std::string(name) == "PATH") return c.path.empty() ? nullptr : c.path.c_str();
            return nullptr;
        };
        // The function returns the reason why nothing can open, so an empty answer means that
        // opening works.
        EXPECT_EQ(platform::sdl::WhyNothingOpens(env).empty(), c.opens) << c.name;
    }
}

TEST(SdlSystemShell, ShareCopiesAndNotifiesEvenWithoutAVideoSubsystem) {
    // An earlier test that left the video subsystem running would make this one check a different
    // situation, so it stops here.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    // The recorder is a temporary, but its sink shares ownership of the line list and stays valid
    // after the recorder is gone.
    SdlSystemShell shell(sdltest::LogRecorder{}.Sink(), [](const std::string&) { return true; });
    std::vector<std::string> notices;
    shell.onNotice = [&](const std::string& s) { notices.push_back(s); };
    shell.ShareText("Join me", "Room code 12345678");
    EXPECT_EQ(shell.GetClipboardText(), "Room code 12345678");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Copied to clipboard");
    shell.onNotice = nullptr;
    shell.ShareText("", "again");  // no notice set: still copies, does not crash
    EXPECT_EQ(shell.GetClipboardText(), "again");
}

TEST(SdlSystemShell, ClipboardRoundTripWithTheHeadlessFrontend) {
    FrontendOptions o;
    o.headless = true;
    // The front end has to stay alive in this scope while the shell uses the clipboard. The rupee
    // sign takes several bytes in UTF-8, so the round trip also covers text beyond ASCII.
    auto frontend = SdlFrontend::Create(o);
    ASSERT_TRUE(frontend);
    SdlSystemShell shell;
    EXPECT_TRUE(shell.SetClipboardText("₹ 500 bonus"));
    EXPECT_EQ(shell.GetClipboardText(), "₹ 500 bonus");
}

}  // namespace
