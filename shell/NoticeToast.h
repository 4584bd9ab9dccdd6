#pragma once
// A short notice near the bottom of the screen ("Copied to clipboard"): it fades in, stays two
// seconds and fades out. A new notice replaces the one on display. A notice belongs to the screen
// that was on top when it came: it goes at once when that screen closes, so it never hangs over the
// next one. A dark pill with white text, rimmed so that it reads on the dark screens and on light
// popups alike.
#include <string>

#include "engine/Component.h"
#include "shell/NodeRef.h"

namespace eng {
class Node;
class Text;
class CanvasGroup;
}  // namespace eng

namespace qirova {

class NoticeToast : public eng::Component {
public:
    static constexpr double kShownSeconds = 2.0;
    static constexpr double kFadeSeconds = 0.2;

    void Show(const std::string& text);
    bool IsShowing() const;
    const std::string& Text() const { return current; }

    eng::Node* pill = nullptr;
    eng::Text* label = nullptr;
    eng::CanvasGroup* fade = nullptr;
    // The screens a notice can belong to (the last shown child is the one on top); none when null.
    eng::Node* screens = nullptr;
    // The screen the notice on display belongs to; null when none was shown.
    eng::Node* Owner() const { return owner.Get(); }

protected:
    void Update() override;

private:
    eng::Sequence Run();
    void Hide();
    NodeRef owner;
    bool owned = false;
    eng::SequenceHandle running;
    std::string current;
};

// The toast on the scene root, in front of every screen (hidden until a notice comes).
NoticeToast* BuildNoticeToast(eng::Node& sceneRoot);

}  // namespace qirova
