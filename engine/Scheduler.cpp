/*
 * Drives coroutines through their waits. When a coroutine awaits, its awaiter records in the
 * shared SequenceTask what it waits for and which coroutine to continue; the phase methods test
 * that record later and call Resume on tasks whose wait is over. Finish takes a task out of the
 * map and destroys its frames, once its body has ended or it is stopped. BeginFrame has to run
 * before the phases, which compare waits with the time and frame number it sets.
 */
#include "engine/Scheduler.h"

#include <cstdio>
#include <exception>

namespace eng {

// ---- awaiters -------------------------------------------------------------------------------

template <>
void Sequence::SimpleAwaiter<Wait>::await_suspend(std::coroutine_handle<> h) noexcept {
    SequenceTask* t = promise->task;
    // Resume continues this innermost coroutine, not the root, so a wait inside a nested sequence
    // picks up where it left off.
    t->leaf = h;
    t->wait = WaitKind::Time;
    t->wakeTime = t->scheduler->Now() + kind.seconds;
    t->wakeFrame = t->scheduler->Frame();  // never resumes in the frame it started waiting
}

template <>
void Sequence::SimpleAwaiter<NextFrame>::await_suspend(std::coroutine_handle<> h) noexcept {
    SequenceTask* t = promise->task;
    t->leaf = h;
    t->wait = WaitKind::Frame;
    t->wakeFrame = t->scheduler->Frame();
}

template <>
void Sequence::SimpleAwaiter<EndOfFrame>::await_suspend(std::coroutine_handle<> h) noexcept {
    SequenceTask* t = promise->task;
    t->leaf = h;
    t->wait = WaitKind::EndOfFrame;
    t->wakeFrame = t->scheduler->Frame();
}

template <>
void Sequence::SimpleAwaiter<Until>::await_suspend(std::coroutine_handle<> h) noexcept {
    SequenceTask* t = promise->task;
    t->leaf = h;
    t->wait = WaitKind::Until;
    t->condition = std::move(kind.condition);
    t->wakeFrame = t->scheduler->Frame();
}

// The child shares the parent's task, so its waits hold up the whole chain, and it keeps the
// parent's handle for FinalAwaiter to continue.
std::coroutine_handle<> Sequence::NestedAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
    auto& childPromise = child.promise();
    childPromise.task = promise->task;
    childPromise.parent = h;
    return child;  // run the child at once
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    if (p.parent) return p.parent;  // the parent owns this frame and destroys it
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sequence stopped by exception: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "sequence stopped by unknown exception\n");
    }
    // The coroutine is still executing, so its frame cannot be destroyed here; Resume acts on the
    // flag once control is back.
    if (task) task->stopRequested = true;
}

// ---- scheduler ------------------------------------------------------------------------------

Scheduler::~Scheduler() {
    for (auto& [id, task] : tasks) {
        if (task->root) task->root.destroy();
    }
}

SequenceHandle Scheduler::Start(const void* owner, Sequence sequence) {
    if (!sequence.Valid()) return {};
    auto handle = sequence.Release();
    auto task = std::make_unique<SequenceTask>();
    task->id = ++nextId;
    task->owner = owner;
    task->scheduler = this;
    task->root = handle;
    task->leaf = handle;
    handle.promise().task = task.get();
    uint64_t id = task->id;
    SequenceTask& ref = *task;
    // Has to be in the map before Resume, which looks the task up by id after the coroutine
    // returns control.
    tasks.emplace(id, std::move(task));
    Resume(ref);
    if (tasks.count(id)) return {id};
    return {id};
}

void Scheduler::Resume(SequenceTask& task) {
    uint64_t id = task.id;
    task.wait = WaitKind::Ready;
    task.condition = nullptr;
    task.running = true;
    task.leaf.resume();
    auto it = tasks.find(id);
    if (it == tasks.end()) return;
    it->second->running = false;
    if (it->second->finished || it->second->stopRequested) Finish(id);
}

void Scheduler::Finish(uint64_t id) {
    auto it = tasks.find(id);
    if (it == tasks.end()) return;
    auto task = std::move(it->second);
    // Erased before the frame is destroyed, so a destructor in that frame that stops this same
    // handle finds nothing and cannot destroy it twice.
    tasks.erase(it);
    if (task->root) task->root.destroy();
}

void Scheduler::Stop(SequenceHandle handle) {
    auto it = tasks.find(handle.id);
    if (it == tasks.end()) return;
    if (it->second->running) {
        it->second->stopRequested = true;  // destroyed once it suspends
        return;
    }
    Finish(handle.id);
}

void Scheduler::StopAll(const void* owner) {
    // Collected first, because Stop may erase entries from the map being walked.
    std::vector<uint64_t> ids;
    for (auto& [id, task] : tasks)
        if (task->owner == owner) ids.push_back(id);
    for (uint64_t id : ids) Stop({id});
}

bool Scheduler::IsRunning(SequenceHandle handle) const {
    auto it = tasks.find(handle.id);
    return it != tasks.end() && !it->second->stopRequested;
}

size_t Scheduler::RunningCount(const void* owner) const {
    size_t n = 0;
    for (auto& [id, task] : tasks)
        if (task->owner == owner && !task->stopRequested) ++n;
    return n;
}

template <class Pred>
void Scheduler::RunPhase(Pred ready) {
    // A snapshot of ids: sequences started during the phase are not visited in it, and those that
    // ended meanwhile are skipped by the lookup.
    std::vector<uint64_t> ids;
    ids.reserve(tasks.size());
    for (auto& [id, task] : tasks) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = tasks.find(id);
        if (it == tasks.end()) continue;
        SequenceTask& task = *it->second;
        if (task.stopRequested || task.running) continue;
        if (ready(task)) Resume(task);
    }
}

void Scheduler::RunUpdatePhase() {
    RunPhase([this](SequenceTask& t) {
        // A wait begun in frame 10 is first considered in frame 11, so even Wait{0} or an Until
        // that is already true costs a frame.
        if (t.wakeFrame >= frameNumber) return false;
        switch (t.wait) {
            case WaitKind::Time:
                // The tolerance absorbs rounding: 0.1 + 0.2 comes out slightly above 0.3 and would
                // otherwise miss a frame at exactly 0.3.
                return now + 1e-9 >= t.wakeTime;
            case WaitKind::Frame:
                return true;
            case WaitKind::Until:
                return !t.condition || t.condition();
            default:
                return false;
        }
    });
}

// Accepts the current frame, unlike the update phase, so EndOfFrame awaited during frame 10's
// update resumes at the end of frame 10. Awaited within this phase, it lasts until the next
// frame's.
void Scheduler::RunEndOfFramePhase() {
    RunPhase(
        [this](SequenceTask& t) { return t.wait == WaitKind::EndOfFrame && t.wakeFrame <= frameNumber; });
}

}  // namespace eng
