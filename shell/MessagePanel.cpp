/*
 * Fills one reusable popup with either a plain message or a yes/no question. Both paths raise the
 * generation counter, set the texts, replace the button listeners, size the card to its text and
 * bring the panel to the front. A pressed button goes through RunThenHide, which compares the
 * counter before and after the action to decide whether the panel may close. Nothing is queued, so
 * a second message takes the place of the first at once.
 */
#include "shell/MessagePanel.h"

#include <algorithm>

#include "engine/Button.h"
#include "engine/LayoutGroup.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/TextLimits.h"

namespace qirova {

namespace {
void Show(eng::Component* c, bool shown) {
    if (c) c->GetNode().SetActive(shown);
}
}  // namespace

void MessagePanel::OnEnable() {
    BringToFront();
}

void MessagePanel::BringToFront() {
    GetNode().SetAsLastSibling();
}

bool MessagePanel::IsShown() const {
    return GetNode().ActiveSelf();
}

void MessagePanel::Hide() {
    GetNode().SetActive(false);
}

// The label is looked for on the button's first child only, so a button built with another child
// in front gives null and keeps its old wording.
eng::Text* MessagePanel::GetButtonTextComponent(eng::Button* b) {
    if (!b || b->GetNode().ChildCount() == 0) return nullptr;
    return b->GetNode().Child(0)->GetComponent<eng::Text>();
}

void MessagePanel::RunThenHide(const std::function<void()>& action) {
    // If the action puts up another message, the counter moves, say from 4 to 5, and the panel
    // stays open for it. Hiding without this check would close the new message before it could be
    // read.
    uint64_t before = generation;
    if (action) action();
    if (generation == before) Hide();
}

void MessagePanel::SetActionForOkButton(std::function<void()> callback) {
    if (!btnYes) return;
    // The button is reused by each message; without the removal, a press would also run the action
    // of an earlier one.
    btnYes->RemoveAllListeners();
    btnYes->AddListener([this, callback = std::move(callback)] { RunThenHide(callback); });
}

void MessagePanel::SetNormalMessageButtons() {
    Show(btnYes, true);
    Show(btnNo, false);
    Show(btnCancel, false);
}

void MessagePanel::SetConfirmationButtons() {
    Show(btnYes, true);
    Show(btnNo, true);
    Show(btnCancel, false);
}

void MessagePanel::SetTitleHeight(float newHeight) {
    if (!title) return;
    eng::Node& node = title->GetNode();
    node.SetSize({node.sizeDelta.x, newHeight});
    auto* element = node.GetComponent<eng::LayoutElement>();
    // The height goes to both the node and its LayoutElement, which is added on first use, so the
    // rectangle and the preferred height agree.
    if (!element) element = node.AddComponent<eng::LayoutElement>();
    element->preferredHeight = newHeight;
}

void MessagePanel::RebuildLayout() {
    if (message) {
        eng::Node& node = message->GetNode();
        float width = node.RectSize().x;
        if (container) {
            // The text is measured at the width the column leaves for it: a container 600 wide
            // with 40 of padding on both sides gives 520. A wrong width here would give a wrong
            // count of wrapped lines and so a wrong height.
            if (auto* group = container->GetComponent<eng::VerticalLayoutGroup>())
                width = container->RectSize().x - group->padding.left - group->padding.right;
        }
        // The floor of 1.4 times the font size keeps one row for an empty text; at size 30 that is
        // 42.
        float height = std::max(message->fontSize * 1.4f, message->PreferredSize(width).y);
        // a very long text shrinks to fit instead of pushing the card off the screen
        float most = node.GetScene() ? node.GetScene()->CanvasSize().y * 0.55f : height;
        // On a canvas 1000 high the limit is 550, so a text needing 700 gets 550 and best fit. The
        // flag is written on each rebuild, so a short message after a long one returns to its
        // normal size. Without a scene the limit equals the height and nothing shrinks.
        message->bestFit = height > most;
        height = std::min(height, most);
        auto* element = node.GetComponent<eng::LayoutElement>();
        if (!element) element = node.AddComponent<eng::LayoutElement>();
        element->preferredHeight = height;
        node.SetSize({node.sizeDelta.x, height});
    }
    if (!container) return;
    if (auto* fitter = container->GetComponent<eng::ContentSizeFitter>())
        fitter->ApplyLayout();
    else if (auto* group = container->GetComponent<eng::LayoutGroup>())
        group->Rebuild();
}

void MessagePanel::DisplayMessage(const std::string& text) {
    DisplayMessage(text, nullptr);
}

void MessagePanel::DisplayMessage(const std::string& text, std::function<void()> callback) {
    ShowMessage(text, false, std::move(callback));
}

void MessagePanel::DisplayStyledMessage(const std::string& markup, std::function<void()> callback) {
    ShowMessage(markup, true, std::move(callback));
}

void MessagePanel::SetMessage(const std::string& text, bool rich) {
    if (!message) return;
    message->richText = rich;
    // Markup goes in whole, since a cut could fall inside a tag; plain text is cut to the limit.
    message->SetText(rich ? text : eng::CutText(text, limits::kMessage));
}

void MessagePanel::ShowMessage(const std::string& text, bool rich, std::function<void()> callback) {
    ++generation;
    // A confirmation writes its own wording on this same button, so the label has to be put back
    // for a plain message.
    if (auto* label = GetButtonTextComponent(btnYes)) label->SetText("Ok");
    GetNode().SetActive(true);
    SetMessage(text, rich);
    if (title) title->SetText("");
    SetNormalMessageButtons();
    SetActionForOkButton(std::move(callback));
    SetTitleHeight(hiddenTitleHeight);
    RebuildLayout();
    GetNode().SetActive(true);
    // OnEnable does this only when the panel becomes active; a message that replaces one already
    // on display needs the explicit call.
    BringToFront();
}

void MessagePanel::PrepareButtons(const std::string& yes, const std::string& no) {
    if (auto* label = GetButtonTextComponent(btnYes)) label->SetText(yes);
    if (auto* label = GetButtonTextComponent(btnNo)) label->SetText(no);
}

void MessagePanel::DisplayConfirmationMessage(const std::string& text, std::function<void(bool)> callback) {
    DisplayConfirmationMessage("Are You Sure?", text, "Yes", "No", std::move(callback));
}

void MessagePanel::DisplayConfirmationMessage(const std::string& titleText, const std::string& text,
                                              const std::string& positiveText,
                                              const std::string& negativeText,
                                              std::function<void(bool)> callback) {
    ++generation;
    if (!callback)
        platform::Log::Warning("DisplayConfirmationMessage: no callback; the answer only closes the popup");
    if (title) title->SetText(eng::CutText(titleText, limits::kTitle));
    SetMessage(text, false);
    PrepareButtons(eng::CutText(positiveText, limits::kTitle), eng::CutText(negativeText, limits::kTitle));
    SetTitleHeight(normalTitleHeight);
    // Each button's listener keeps its own copy of the callback. The inner lambda may capture by
    // reference because RunThenHide calls it before returning.
    auto answer = [this, callback](bool yes) {
        RunThenHide([&] {
            if (callback) callback(yes);
        });
    };
    if (btnYes) {
        btnYes->RemoveAllListeners();
        btnYes->AddListener([answer] { answer(true); });
    }
    if (btnNo) {
        btnNo->RemoveAllListeners();
        btnNo->AddListener([answer] { answer(false); });
    }
    RebuildLayout();
    SetConfirmationButtons();
    GetNode().SetActive(true);
    BringToFront();
}

}  // namespace qirova
