#pragma once
// The quick-message panel of the online match: lists the server's predefined messages; a tap on
// one sends it to the match, and every device shows it in a bubble on the sender's seat.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/MonoTemplate.h"
#include "social/PanelSend.h"

namespace eng {
class Node;
class Text;
}  // namespace eng

namespace net {
struct AckReply;
}

namespace qirova {

class defaultMessageData;

class MessageScreen : public MonoTemplate {
public:
    // Rows shown at most; a longer list is cut with a log line.
    static constexpr std::size_t kMaxRows = 50;

    MessageScreen();
    ~MessageScreen() override;

    // ---- layout ----
    eng::Node* Parent = nullptr;  // holds the rows
    std::function<defaultMessageData*(eng::Node& parent)> rowTemplate;
    eng::Node* loader = nullptr;     // the panel's own, over the rows; optional
    eng::Text* emptyText = nullptr;  // the one line of an empty list; optional

    // ---- state ----
    std::string previousEventResponse;  // the raw text of the last list answer shown

    // Asks for the list and opens the panel at once.
    void SetAndOpen();
    void CloseButtonTap();
    // Destroys every row.
    void Reset();
    // Sends one message to the match; the panel closes once the server took it.
    void SendMessage(const std::string& message);

    void ResponseOfmessageList(const net::AckReply& reply);

    std::vector<defaultMessageData*> Rows() const;
    bool IsSending() const { return send.Sending(); }

protected:
    void OnDisable() override;

private:
    void ShowLoader(bool shown);
    void RefreshEmptyLine();

    PanelSend send;
    bool loading = false;
    std::shared_ptr<MessageScreen*> self;
};

}  // namespace qirova
