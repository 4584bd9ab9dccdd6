/*
 * Shows a short notice that fades in, stays and fades out, tied to the screen that was on top when
 * it appeared. Show records that screen and starts the timed sequence; Update ends the notice
 * early when the screen goes away. Both endings meet in Hide, which clears the owner and the
 * alpha.
 */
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
    eng::Node* top = nullptr;
    // The loop runs to the end and keeps the last active child, since later siblings are drawn
    // over earlier ones.
    if (screens)
        for (const auto& child : screens->Children())
            if (child->ActiveSelf() && !child->IsDestroyed()) top = child.get();
    owner = NodeRef(top);
    // A NodeRef reads as null both when it was never set and when its node has died. This flag
    // tells them apart: without an owner the notice runs its full time, with a dead one it is
    // hidden.
    owned = top != nullptr;
    pill->SetActive(true);
    // A notice shown during another restarts the timing; two sequences at once would both write
    // the alpha, and the older would hide the newer text early.
    StopSequence(running);
    running = StartSequence(Run());
}

void NoticeToast::Update() {
    if (!owned || !IsShowing()) return;
    eng::Node* screen = owner.Get();
    if (!screen || !screen->ActiveInHierarchy()) Hide();
}

void NoticeToast::Hide() {
    StopSequence(running);
    owned = false;
    owner = NodeRef();
    if (fade) fade->alpha = 0;
    if (pill) pill->SetActive(false);
}

bool NoticeToast::IsShowing() const {
    return pill && pill->ActiveInHierarchy();
}

eng::Sequence NoticeToast::Run() {
    for (double t = 0; t < kFadeSeconds; t += DeltaTime()) {
        if (fade) fade->alpha = float(t / kFadeSeconds);
        co_await eng::NextFrame{};
    }
    // The loop ends once t reaches kFadeSeconds, so its last step leaves the alpha below 1.
    if (fade) fade->alpha = 1;
    co_await eng::Wait{kShownSeconds};
    for (double t = 0; t < kFadeSeconds; t += DeltaTime()) {
        if (fade) fade->alpha = float(1 - t / kFadeSeconds);
        co_await eng::NextFrame{};
    }
    Hide();
}

// The toast's screens field is not set here; while it is null, notices have no owner and end by
// time alone.
NoticeToast* BuildNoticeToast(eng::Node& sceneRoot) {
    eng::Node* root = sceneRoot.AddChild("NoticeToast");
    root->Stretch();
    auto* toast = root->AddComponent<NoticeToast>();
    eng::Node* pill = root->AddChild("Pill");
    pill->SetAnchors({0.5f, 0}, {0.5f, 0}).SetPivot({0.5f, 0}).SetSize({520, 72}).SetPosition({0, 140});
    auto* bg = pill->AddComponent<eng::Image>(art::RoundedRect(36), eng::Color(17, 24, 39, 245));
    bg->type = eng::Image::Type::Sliced;
    bg->raycastTarget = false;  // a notice never takes a tap
    // Sits on the pill, so one alpha fades the background, rim and label together.
    toast->fade = pill->AddComponent<eng::CanvasGroup>();
    // the rim parts the dark pill from a dark screen
    eng::Node* rim = pill->AddChild("Rim");
    rim->Stretch(0);
    auto* rimImage = rim->AddComponent<eng::Image>(art::RoundedOutline(36, 2), eng::Color(255, 255, 255, 90));
    rimImage->type = eng::Image::Type::Sliced;
    rimImage->raycastTarget = false;
    eng::Node* labelNode = pill->AddChild("Label");
    labelNode->Stretch(12);
    toast->label = labelNode->AddComponent<eng::Text>("", theme::kCaption, theme::kTextOnDark);
    toast->label->bold = true;
    toast->label->bestFit = true;
    toast->pill = pill;
    pill->SetActive(false);
    return toast;
}

}  // namespace qirova
