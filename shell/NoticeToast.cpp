#include "shell/NoticeToast.h"

#include "engine/Image.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "shell/Art.h"
#include "shell/TextLimits.h"
#include "shell/Theme.h"

namespace qirova {

void NoticeToast::Show(const std::string& text) {
    current = eng::CutText(text, limits::kToast);
    if (label) label->SetText(current);
    if (!pill) return;
    pill->SetActive(true);
    StopSequence(running);
    running = StartSequence(Run());
}

bool NoticeToast::IsShowing() const {
    return pill && pill->ActiveInHierarchy();
}

eng::Sequence NoticeToast::Run() {
    for (double t = 0; t < kFadeSeconds; t += DeltaTime()) {
        if (fade) fade->alpha = float(t / kFadeSeconds);
        co_await eng::NextFrame{};
    }
    if (fade) fade->alpha = 1;
    co_await eng::Wait{kShownSeconds};
    for (double t = 0; t < kFadeSeconds; t += DeltaTime()) {
        if (fade) fade->alpha = float(1 - t / kFadeSeconds);
        co_await eng::NextFrame{};
    }
    if (pill) pill->SetActive(false);
}

NoticeToast* BuildNoticeToast(eng::Node& sceneRoot) {
    eng::Node* root = sceneRoot.AddChild("NoticeToast");
    root->Stretch();
    auto* toast = root->AddComponent<NoticeToast>();
    eng::Node* pill = root->AddChild("Pill");
    pill->SetAnchors({0.5f, 0}, {0.5f, 0}).SetPivot({0.5f, 0}).SetSize({520, 72}).SetPosition({0, 140});
    auto* bg = pill->AddComponent<eng::Image>(art::RoundedRect(36), eng::Color(17, 24, 39, 235));
    bg->type = eng::Image::Type::Sliced;
    bg->raycastTarget = false;  // a notice never takes a tap
    toast->fade = pill->AddComponent<eng::CanvasGroup>();
    eng::Node* labelNode = pill->AddChild("Label");
    labelNode->Stretch(12);
    toast->label = labelNode->AddComponent<eng::Text>("", theme::kCaption, theme::kTextOnDark);
    toast->label->bestFit = true;
    toast->pill = pill;
    pill->SetActive(false);
    return toast;
}

}  // namespace qirova
