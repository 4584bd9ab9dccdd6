#pragma once
// A short notice near the bottom of the screen ("Copied to clipboard"): it fades in, stays two
// seconds and fades out. A new notice replaces the one on display.
#include <string>

#include "engine/Component.h"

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

private:
    eng::Sequence Run();
    eng::SequenceHandle running;
    std::string current;
};

// The toast on the scene root, in front of every screen (hidden until a notice comes).
NoticeToast* BuildNoticeToast(eng::Node& sceneRoot);

}  // namespace qirova
