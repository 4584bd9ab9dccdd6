/*
 * Turns clip time into node properties. AnimationClip::Apply samples each track and writes the
 * value to the node found by its path, then runs the custom part. Animation and Animator both
 * advance their own time in Update and apply the current clip; Animation drops a finished clip,
 * while Animator holds its last pose.
 */
#include "engine/Animation.h"

#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Text.h"

namespace eng {

// Interpolates linearly and holds the end values outside the keys, which must be in time order.
// Keys (0, 0) and (1, 10) give 2.5 at 0.25. Two keys at one time make a jump: the earlier value at
// that time, the later one just after it.
float AnimationTrack::Sample(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            float span = b.time - a.time;
            float f = span > 0 ? (t - a.time) / span : 1.0f;
            return a.value + (b.value - a.value) * f;
        }
    }
    return keys.back().value;
}

void AnimationClip::Apply(Node& root, float t) const {
    for (const AnimationTrack& track : tracks) {
        Node* target = track.path.empty() ? &root : root.Find(track.path);
        // A path that finds no node skips its track and the other tracks still run.
        if (!target) continue;
        float v = track.Sample(t);
        switch (track.property) {
            case AnimProperty::PositionX:
                target->anchoredPosition.x = v;
                break;
            case AnimProperty::PositionY:
                target->anchoredPosition.y = v;
                break;
            case AnimProperty::Scale:
                target->localScale = {v, v, v};
                break;
            case AnimProperty::ScaleX:
                target->localScale.x = v;
                break;
            case AnimProperty::ScaleY:
                target->localScale.y = v;
                break;
            case AnimProperty::RotationZ:
                target->localRotation.z = v;
                break;
            case AnimProperty::RotationY:
                target->localRotation.y = v;
                break;
            case AnimProperty::Alpha:
                // Only the first of group, image and text found on the node is faded.
                if (auto* g = target->GetComponent<CanvasGroup>())
                    g->alpha = v;
                else if (auto* img = target->GetComponent<Image>())
                    img->color = img->color.WithAlphaF(v);
                else if (auto* txt = target->GetComponent<Text>())
                    txt->color = txt->color.WithAlphaF(v);
                break;
            case AnimProperty::Active:
                // A track from 0 to 1 switches the node on halfway between its keys.
                target->SetActive(v >= 0.5f);
                break;
        }
    }
    // Runs last, so it can override what the tracks wrote.
    if (custom) custom(root, t);
}

bool Animation::Play(const std::string& name) {
    for (auto& c : clips) {
        if (c->name == name) {
            current = c.get();
            time = 0;
            // Poses the node at once instead of leaving the old pose until the next Update. The
            // raw pointer stays valid because clips keeps a reference and is only added to.
            current->Apply(GetNode(), 0);
            return true;
        }
    }
    return false;
}

// The node keeps the pose it had.
void Animation::Stop() {
    current = nullptr;
}

const std::string& Animation::PlayingName() const {
    static const std::string none;
    return current ? current->name : none;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::Update() {
    if (!current) return;
    time += DeltaTime();
    if (time >= current->length) {
        // Wrapping keeps the overshoot: with length 1, a time of 2.3 becomes 0.3. A looping clip
        // of length 0 ends instead, since subtracting 0 would never finish.
        if (current->loop && current->length > 0) {
            while (time >= current->length) time -= current->length;
        } else {
            current->Apply(GetNode(), current->length);
            current = nullptr;
            return;
        }
    }
    current->Apply(GetNode(), time);
}

void Animator::AddState(const std::string& state, ClipRef clip) {
    states.emplace_back(state, std::move(clip));
    if (defaultState.empty()) defaultState = state;
}

bool Animator::Play(const std::string& state) {
    if (state == currentState && current) return true;
    for (auto& [name, clip] : states) {
        if (name == state) {
            currentState = state;
            current = clip.get();
            time = 0;
            if (current) current->Apply(GetNode(), 0);
            return true;
        }
    }
    return false;
}

void Animator::OnEnable() {
    // like a state machine re-entering its default state when shown again
    currentState.clear();
    current = nullptr;
    // With currentState and current cleared, Play cannot return early as already current, so the
    // state restarts from 0.
    if (!defaultState.empty()) Play(defaultState);
}

void Animator::Update() {
    if (!current) return;
    time += DeltaTime();
    // Only the local copy is wrapped or clamped; time itself, and so StateTime, keeps growing past
    // the clip's length.
    float t = time;
    if (current->length > 0) {
        if (current->loop) {
            while (t >= current->length) t -= current->length;
        } else if (t > current->length) {
            t = current->length;
        }
    }
    current->Apply(GetNode(), t);
}

}  // namespace eng
