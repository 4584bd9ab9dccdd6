#pragma once
// Runs timed sequences: resumes each one when its wait is over, in start order.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/Sequence.h"

namespace eng {

class Scheduler {
public:
    Scheduler() = default;
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the sequence at once up to its first wait.
    SequenceHandle Start(const void* owner, Sequence sequence);
    void Stop(SequenceHandle handle);
    void StopAll(const void* owner);
    bool IsRunning(SequenceHandle handle) const;
    size_t RunningCount() const { return tasks.size(); }
    size_t RunningCount(const void* owner) const;

    // Frame phases, called by the scene.
    void BeginFrame(double time, uint64_t frame) {
        now = time;
        frameNumber = frame;
    }
    void RunUpdatePhase();      // time, next-frame and condition waits
    void RunEndOfFramePhase();  // end-of-frame waits

    double Now() const { return now; }
    uint64_t Frame() const { return frameNumber; }

private:
    void Resume(SequenceTask& task);
    void Finish(uint64_t id);
    template <class Pred>
    void RunPhase(Pred ready);

    std::map<uint64_t, std::unique_ptr<SequenceTask>> tasks;  // ordered by start
    uint64_t nextId = 0;
    double now = 0;
    uint64_t frameNumber = 0;
};

}  // namespace eng
