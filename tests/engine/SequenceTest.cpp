/*
 * Steps a scene by hand to check how coroutine sequences owned by a component wait, nest and stop,
 * and how event subscriptions end. Fixture gives every sequence test a new scene with one Owner;
 * sequences write to the owner's lists or to captured locals, which the test compares after
 * Advance or Frame. Scene time moves only in those calls, so the expected numbers follow from the
 * frame steps passed in. The Events tests use no scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"

using namespace eng;

namespace {

struct Owner : Component {
    std::vector<std::string> log;
    std::vector<double> times;
    void Update() override { log.push_back("update"); }
};

Sequence Ticker(Owner* o, double step, int count) {
    for (int i = 0; i < count; ++i) {
        co_await Wait{step};
        o->times.push_back(o->GetScene().Time());
    }
}

struct Fixture : ::testing::Test {
    // Members initialise in declaration order: the scene must exist before the node, and the node
    // before its component.
    Scene scene;
    Node* node = scene.Root().AddChild("owner");
    Owner* owner = node->AddComponent<Owner>();
    void SetUp() override { scene.Start(); }
};

}  // namespace

TEST_F(Fixture, WaitsResumeOnTheFirstFrameAtOrPastTheirTime) {
    owner->StartSequence(Ticker(owner, 0.25, 3));
    scene.Advance(1.0, 0.1);
    ASSERT_EQ(owner->times.size(), 3u);
    EXPECT_NEAR(owner->times[0], 0.3, 1e-6);  // 0.25 is first passed at the 0.3 frame
    // Each wait counts from the frame that resumed the one before, so lateness adds up: 0.3 + 0.25
    // = 0.55 resumes at 0.6, and 0.85 at 0.9. Counting from the start would make the waits due at
    // 0.5 and 0.75.
    EXPECT_NEAR(owner->times[1], 0.6, 1e-6);
    EXPECT_NEAR(owner->times[2], 0.9, 1e-6);
}

TEST_F(Fixture, ZeroWaitAndNextFrameNeverResumeInTheFrameTheyStarted) {
    int steps = 0;
    // The lambda needs a name: a coroutine reads its captures through the closure object, so a
    // temporary closure would be gone by the time a frame resumes the body.
    auto seq = [&]() -> Sequence {
        co_await Wait{0};
        ++steps;
        co_await NextFrame{};
        ++steps;
    };
    owner->StartSequence(seq());
    EXPECT_EQ(steps, 0);
    scene.Frame(0.016);
    EXPECT_EQ(steps, 1);
    scene.Frame(0.016);
    EXPECT_EQ(steps, 2);
}

TEST_F(Fixture, StartRunsSynchronouslyToTheFirstWait) {
    bool started = false;
    auto seq = [&]() -> Sequence {
        started = true;
        co_await Wait{1};
    };
    owner->StartSequence(seq());
    EXPECT_TRUE(started);
}

TEST_F(Fixture, EndOfFrameRunsAfterUpdate) {
    auto seq = [](Owner* o) -> Sequence {
        for (int i = 0; i < 2; ++i) {
            co_await EndOfFrame{};
            o->log.push_back("eof");
        }
    };
    owner->StartSequence(seq(owner));
    scene.Frame(0.016);
    scene.Frame(0.016);
    // A wait begun at the end of a frame belongs to the next frame; otherwise both "eof" entries
    // would follow the first "update".
    EXPECT_EQ(owner->log, (std::vector<std::string>{"update", "eof", "update", "eof"}));
}

TEST_F(Fixture, UntilWaitsForItsCondition) {
    bool flag = false, done = false;
    auto seq = [&]() -> Sequence {
        co_await Until{[&] { return flag; }};
        done = true;
    };
    owner->StartSequence(seq());
    scene.Advance(0.5);
    EXPECT_FALSE(done);
    flag = true;
    scene.Frame(0.016);
    EXPECT_TRUE(done);
}

TEST_F(Fixture, HidingTheOwnerStopsItsSequences) {
    owner->StartSequence(Ticker(owner, 0.1, 100));
    // Due at 0.5, after the hide at 0.35, so the zero count below shows that hiding drops delayed
    // calls too.
    owner->Invoke([this] { owner->log.push_back("invoked"); }, 0.5);
    scene.Advance(0.35, 0.05);
    size_t before = owner->times.size();
    node->SetActive(false);
    EXPECT_EQ(scene.Sequences().RunningCount(owner), 0u);
    node->SetActive(true);  // showing again does not revive them
    scene.Advance(1.0, 0.05);
    EXPECT_EQ(owner->times.size(), before);
    EXPECT_EQ(std::count(owner->log.begin(), owner->log.end(), "invoked"), 0);
}

TEST_F(Fixture, AHiddenOwnerCannotStartASequence) {
    node->SetActive(false);
    SequenceHandle h = owner->StartSequence(Ticker(owner, 0.1, 3));
    EXPECT_FALSE(h);
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(Fixture, NestedSequencesRunToTheirEndBeforeTheParentGoesOn) {
    std::vector<int> order;
    auto inner = [&](int id) -> Sequence {
        order.push_back(id);
        co_await Wait{0.1};
        order.push_back(id + 1);
    };
    auto outer = [&]() -> Sequence {
        // Awaiting a sequence holds the parent until the child returns, not just until its first
        // wait; otherwise 20 would come before 11.
        co_await inner(10);
        co_await inner(20);
        order.push_back(99);
    };
    owner->StartSequence(outer());
    scene.Advance(1.0, 0.05);
    EXPECT_EQ(order, (std::vector<int>{10, 11, 20, 21, 99}));
}

TEST_F(Fixture, StoppingByHandleFromOutsideAndFromInside) {
    SequenceHandle h = owner->StartSequence(Ticker(owner, 0.1, 100));
    scene.Advance(0.25, 0.05);
    owner->StopSequence(h);
    EXPECT_FALSE(h);
    size_t n = owner->times.size();
    scene.Advance(0.5, 0.05);
    EXPECT_EQ(owner->times.size(), n);

    // a sequence that hides its own owner mid-step must end cleanly (ASan watches)
    auto selfStop = [](Owner* o) -> Sequence {
        co_await Wait{0.1};
        // A coroutine can only be suspended at a co_await, so the step in progress still logs
        // "after-hide"; the stop takes effect at the wait that follows.
        o->GetNode().SetActive(false);
        o->log.push_back("after-hide");
        co_await Wait{0.1};
        o->log.push_back("never");
    };
    owner->StartSequence(selfStop(owner));
    scene.Advance(0.5, 0.05);
    EXPECT_EQ(std::count(owner->log.begin(), owner->log.end(), "after-hide"), 1);
    EXPECT_EQ(std::count(owner->log.begin(), owner->log.end(), "never"), 0);
}

TEST_F(Fixture, DestroyingTheOwnerMidSequenceIsSafe) {
    owner->StartSequence(Ticker(owner, 0.1, 100));
    scene.Advance(0.2);
    node->Destroy();
    // Ticker keeps a raw Owner pointer, so these frames would expose a resume after the node is
    // gone.
    scene.Advance(0.5);
    EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST(Events, SubscriptionsEndWithTheirToken) {
    Event<int> ev;
    int sum = 0;
    {
        Subscription s = ev.Subscribe([&](int v) { sum += v; });
        ev.Invoke(2);
    }
    ev.Invoke(5);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(ev.HandlerCount(), 0u);
}

TEST(Events, AHandlerRemovedDuringARaiseIsSkippedAndOneAddedWaits) {
    Event<> ev;
    std::vector<std::string> calls;
    Subscription second;
    Subscription late;
    Subscription first = ev.Subscribe([&] {
        calls.push_back("first");
        second.Reset();
        // On the first raise this handler drops "second" before its turn and adds "late", which
        // has to wait for the next raise. The Active check keeps the second raise from subscribing
        // again.
        if (!late.Active()) late = ev.Subscribe([&] { calls.push_back("late"); });
    });
    second = ev.Subscribe([&] { calls.push_back("second"); });
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(Events, ASubscriptionMayOutliveItsEvent) {
    Subscription s;
    {
        Event<int> ev;
        s = ev.Subscribe([](int) {});
    }
    s.Reset();  // must not touch freed memory
    SUCCEED();
}
