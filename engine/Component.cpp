/*
 * Connects a component to its scene's sequence runner and frame time. Sequences are registered
 * under the component that starts them, so StopAllSequences can end them together.
 */
#include "engine/Component.h"

#include <cstdio>

#include "engine/Node.h"
#include "engine/Scene.h"

namespace eng {

// Needs a node that is in a scene; the other methods check this first or rely on live.
Scene& Component::GetScene() const {
    return *node->GetScene();
}

SequenceHandle Component::StartSequence(Sequence sequence) {
    if (!live) {
        // a hidden component cannot run sequences; they would stop at once anyway
        std::fprintf(stderr, "sequence not started: %s is not shown\n", node ? node->Path().c_str() : "?");
        return {};
    }
    return GetScene().Sequences().Start(this, std::move(sequence));
}

void Component::StopSequence(SequenceHandle& handle) {
    if (handle && node && node->GetScene()) GetScene().Sequences().Stop(handle);
    // Cleared even when there was no scene to stop it in.
    handle = {};
}

void Component::StopAllSequences() {
    if (node && node->GetScene()) GetScene().Sequences().StopAll(this);
}

bool Component::IsSequenceRunning(SequenceHandle handle) const {
    return handle && node && node->GetScene() && GetScene().Sequences().IsRunning(handle);
}

namespace {
// fn is taken by value so that the coroutine keeps it through the wait.
Sequence InvokeAfter(std::function<void()> fn, double delay) {
    co_await Wait{delay};
    fn();
}
}  // namespace

SequenceHandle Component::Invoke(std::function<void()> fn, double delay) {
    return StartSequence(InvokeAfter(std::move(fn), delay));
}

float Component::DeltaTime() const {
    return node && node->GetScene() ? GetScene().DeltaTime() : 0.0f;
}

}  // namespace eng
