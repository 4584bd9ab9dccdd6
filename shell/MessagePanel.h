#pragma once
// The one message popup: plain messages with "Ok" and yes/no confirmations. A new message
// replaces the text and the button actions of the one on display.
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
    void DisplayConfirmationMessage(const std::string& text, std::function<void(bool)> callback);
    void DisplayConfirmationMessage(const std::string& titleText, const std::string& text, const std::string& positiveText,
                                    const std::string& negativeText, std::function<void(bool)> callback);

    void SetActionForOkButton(std::function<void()> callback);
    void SetNormalMessageButtons();
    void SetConfirmationButtons();
    void SetTitleHeight(float newHeight);
    void RebuildLayout();
    static eng::Text* GetButtonTextComponent(eng::Button* b);

protected:
    void OnEnable() override;
};

}  // namespace qirova
