#pragma once
// One row of the quick-message panel: shows a message and sends it when tapped.
#include <string>

#include "shell/MonoTemplate.h"

namespace eng {
class Text;
}

namespace qirova {

struct MessageListItem;
class MessageScreen;

class defaultMessageData : public MonoTemplate {
public:
    // ---- layout ----
    eng::Text* txtMessage = nullptr;
    MessageScreen* panel = nullptr;

    // The message text, as the server sent it (shown cut, plain).
    const std::string& Message() const { return message; }
    void Setdata(const MessageListItem& item);
    void SetMessage(const std::string& text);
    void sendMessageButtonTap();

private:
    std::string message;
};

}  // namespace qirova
