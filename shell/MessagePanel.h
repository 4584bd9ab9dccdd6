#pragma once
// The one message popup: plain messages with "Ok" and yes/no confirmations. A new message
// replaces the text and the button actions of the one on display. Texts are shown as plain text
// and cut to the popup's limits (they are often the server's); only DisplayStyledMessage, for
// text our own code writes, reads rich-text tags.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Component.h"

namespace eng {
class Node;
class Text;
class Button;
}  // namespace eng

namespace qirova {

class MessagePanel : public eng::Component {
public:
    eng::Node* container = nullptr;
    eng::Text* title = nullptr;
    eng::Text* message = nullptr;
    eng::Button* btnYes = nullptr;
    eng::Button* btnNo = nullptr;
    eng::Button* btnCancel = nullptr;
    float normalTitleHeight = 105;
    float hiddenTitleHeight = 20;

    void DisplayMessage(const std::string& text);
    void DisplayMessage(const std::string& text, std::function<void()> callback);
    // A null text shows as empty.
    void DisplayMessage(const char* text) { DisplayMessage(std::string(text ? text : "")); }
    void DisplayMessage(const char* text, std::function<void()> callback) {
        DisplayMessage(std::string(text ? text : ""), std::move(callback));
    }
    // Our own text with rich-text tags (<color=...>, <b>); never text from outside.
    void DisplayStyledMessage(const std::string& markup, std::function<void()> callback = nullptr);
    void DisplayConfirmationMessage(const std::string& text, std::function<void(bool)> callback);
    void DisplayConfirmationMessage(const std::string& titleText, const std::string& text,
                                    const std::string& positiveText, const std::string& negativeText,
                                    std::function<void(bool)> callback);

    void SetActionForOkButton(std::function<void()> callback);
    void SetNormalMessageButtons();
    void SetConfirmationButtons();
    void SetTitleHeight(float newHeight);
    void RebuildLayout();
    static eng::Text* GetButtonTextComponent(eng::Button* b);

    void Hide();
    bool IsShown() const;

protected:
    void OnEnable() override;

private:
    // Runs a button's action and hides the panel, unless the action put up a new message.
    void RunThenHide(const std::function<void()>& action);
    void PrepareButtons(const std::string& yes, const std::string& no);
    void ShowMessage(const std::string& text, bool rich, std::function<void()> callback);
    void SetMessage(const std::string& text, bool rich);
    void BringToFront();
    uint64_t generation = 0;  // counts the messages put up
};

}  // namespace qirova
