#pragma once
// What the terms, privacy and rules pages share: a text fetched from the server the first time the
// page opens, with the page's own spinner while the request is out (one at a time). Once a text has
// arrived it is kept for the rest of the run; a refused answer shows the server's message, and a
// failed request or a server that does not answer (the registry's wait gives up) hides the spinner;
// either way the page asks again at its next opening. An answer that comes late is still shown.
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/SocketGameManager.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Node;
class Text;
class ScrollList;
}  // namespace eng

namespace qirova {

class ContentPage : public MonoTemplate {
public:
    ~ContentPage() override;

    eng::Text* Terms = nullptr;         // the page text
    eng::Node* loader = nullptr;        // the page's own spinner
    eng::ScrollList* scroll = nullptr;  // back to the top when a new text arrives
    bool isContentDownloaded = false;

    // Requests the text when the page has none yet, and opens the page.
    void setDataOpen();
    // Reads the answer to one of the page's requests.
    void ResponseOfDetails(const std::string& packet);
    // Puts a text on the page and keeps it.
    void SetContent(const std::string& text);
    bool IsRequestOut() const { return requestOut; }

protected:
    explicit ContentPage(std::string logPrefix);
    void OnEnable() override;
    // Sends the page's request through the emitter.
    virtual void SendRequest(SocketGameManager& requests, SocketGameManager::Ack ack) = 0;
    virtual const char* RequestName() const = 0;
    virtual void OnTextReceived(const std::string&) {}

private:
    void RequestText();
    // The request numbered `request` is over: the spinner hides unless a newer one is out.
    void EndRequest(std::uint64_t request);

    std::string logPrefix;
    bool requestOut = false;
    std::uint64_t requestsSent = 0;
    // Answers that arrive after the page is gone are dropped.
    std::shared_ptr<ContentPage*> self;
};

}  // namespace qirova
