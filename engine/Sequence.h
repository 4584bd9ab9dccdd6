/*
 * Defines the coroutine type and the record through which a suspended coroutine and its scheduler
 * communicate. A Sequence owns its coroutine until Release hands it to a scheduler task or, when
 * another sequence awaits it, to a NestedAwaiter. await_transform turns an awaited value into an
 * awaiter that holds the promise, whose task pointer must be set before the body first runs. The
 * waiting awaiters write into SequenceTask, and the final one continues the parent or marks the
 * task finished.
 */
#pragma once
// Timed sequences: C++20 coroutines owned by a component and driven by the frame loop.
//   co_await Wait{0.2};  co_await NextFrame{};  co_await EndOfFrame{};  co_await Until{pred};
//   co_await OtherSequence(...);   // runs a nested sequence to its end
// Hiding or destroying the owner stops every sequence it runs.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

class Scheduler;
struct SequenceTask;

struct Wait {
    double seconds;
};
struct NextFrame {};
struct EndOfFrame {};
struct Until {
    std::function<bool()> condition;
};

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    template <class Kind>
    struct SimpleAwaiter {
        Kind kind;
        promise_type* promise;
        bool await_ready() noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept;
        void await_resume() noexcept {}
    };

    // Owns the nested coroutine while the parent waits for it.
    struct NestedAwaiter {
        Handle child;
        promise_type* promise;
        NestedAwaiter(Handle c, promise_type* p) : child(c), promise(p) {}
        NestedAwaiter(NestedAwaiter&& o) noexcept : child(std::exchange(o.child, {})), promise(o.promise) {}
        NestedAwaiter(const NestedAwaiter&) = delete;
        // Destroying a parent's frame while it waits runs this, so destroying the root frees the
        // whole chain of nested coroutines.
        ~NestedAwaiter() {
            if (child) child.destroy();
        }
        // An empty or already finished child does not suspend the parent.
        bool await_ready() noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        SequenceTask* task = nullptr;
        std::coroutine_handle<> parent;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        // Starts suspended, so that the promise's task can be set before a co_await in the body
        // needs it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept;

        SimpleAwaiter<Wait> await_transform(Wait w) { return {w, this}; }
        SimpleAwaiter<NextFrame> await_transform(NextFrame f) { return {f, this}; }
        SimpleAwaiter<EndOfFrame> await_transform(EndOfFrame f) { return {f, this}; }
        SimpleAwaiter<Until> await_transform(Until u) { return {std::move(u), this}; }
        NestedAwaiter await_transform(Sequence&& s);
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle(h) {}
    Sequence(Sequence&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() {
        if (handle) handle.destroy();
    }

    // The caller takes over the duty to destroy the coroutine.
    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    Handle handle;
};

inline Sequence::NestedAwaiter Sequence::promise_type::await_transform(Sequence&& s) {
    return NestedAwaiter(s.Release(), this);
}

// Identifies a running sequence; stays valid (and harmless) after the sequence ended.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

enum class WaitKind { Ready, Time, Frame, EndOfFrame, Until };

struct SequenceTask {
    uint64_t id = 0;
    const void* owner = nullptr;
    Scheduler* scheduler = nullptr;
    // Owned by the task: Finish or the scheduler's destructor destroys it, while leaf only marks
    // where to resume.
    std::coroutine_handle<> root;
    std::coroutine_handle<> leaf;  // innermost suspended coroutine
    WaitKind wait = WaitKind::Ready;
    double wakeTime = 0;
    // The frame in which the wait began, not the one in which it ends.
    uint64_t wakeFrame = 0;
    std::function<bool()> condition;
    // True while the coroutine executes. Its frame must not be destroyed during that time, so Stop
    // sets stopRequested instead.
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

}  // namespace eng
