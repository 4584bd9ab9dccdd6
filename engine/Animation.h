#pragma once
// Keyframed animation clips, played by name (Animation) or through named states (Animator).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace eng {

enum class AnimProperty { PositionX, PositionY, Scale, ScaleX, ScaleY, RotationZ, RotationY, Alpha, Active };

struct Keyframe {
    float time;
    float value;
};

struct AnimationTrack {
    std::string path;  // child path from the animated node; empty for the node itself
    AnimProperty property = AnimProperty::Scale;
    std::vector<Keyframe> keys;
    float Sample(float t) const;
};

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    // Optional procedural part, given the node and the clip time.
    std::function<void(Node&, float)> custom;
    void Apply(Node& root, float t) const;
};

using ClipRef = std::shared_ptr<const AnimationClip>;

class Animation : public Component {
public:
    void AddClip(ClipRef clip) { clips.push_back(std::move(clip)); }
    bool Play(const std::string& name);  // from the start; false when unknown
    bool Play() { return !clips.empty() && Play(clips.front()->name); }
    void Stop();
    bool IsPlaying() const { return current != nullptr; }
    const std::string& PlayingName() const;
    bool playAutomatically = false;

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::vector<ClipRef> clips;
    const AnimationClip* current = nullptr;
    float time = 0;
};

class Animator : public Component {
public:
    void AddState(const std::string& state, ClipRef clip);
    // Switches to the state; playing the state already current does not restart it.
    bool Play(const std::string& state);
    const std::string& CurrentState() const { return currentState; }
    float StateTime() const { return time; }
    std::string defaultState;

protected:
    void OnEnable() override;
    void Update() override;

private:
    std::vector<std::pair<std::string, ClipRef>> states;
    std::string currentState;
    const AnimationClip* current = nullptr;
    float time = 0;
};

}  // namespace eng
