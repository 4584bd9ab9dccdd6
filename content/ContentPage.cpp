/*
 * Fetches a page's text over the socket and keeps it. Both setDataOpen and OnEnable lead to
 * RequestText, which sends through the subclass's SendRequest; the reply goes to EndRequest and
 * then to ResponseOfDetails, where a usable text ends in SetContent. The flag requestOut stops a
 * second request while one is out, and the counter requestsSent tells a late reply from the newest
 * one.
 */
#include "content/ContentPage.h"

#include "content/CmsResult.h"
#include "engine/Node.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"

namespace qirova {

using platform::Log;

ContentPage::ContentPage(std::string logPrefix)
    : logPrefix(std::move(logPrefix)), self(std::make_shared<ContentPage*>(this)) {}

ContentPage::~ContentPage() {
    *self = nullptr;
}

void ContentPage::OnEnable() {
    if (!isContentDownloaded) RequestText();
}

void ContentPage::setDataOpen() {
    if (!isContentDownloaded) RequestText();
    MyExtension::Open(this);
}

void ContentPage::RequestText() {
    if (requestOut) return;  // the answer to the one already out fills the page
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error(std::string("Custom Error: \"") + RequestName() + "\" not sent: no request emitter");
        return;
    }
    // Set before SendRequest, so a reply that came during the call would still find the state it
    // has to clear.
    requestOut = true;
    const std::uint64_t request = ++requestsSent;
    MyExtension::Open(loader);
    std::weak_ptr<ContentPage*> weak = self;
    net::AckCallback ack = [weak, request](const net::AckReply& reply) {
        // The lock fails once the page is gone; the inner null covers a callback that still holds
        // the shared pointer while the page is destroyed.
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        (*alive)->EndRequest(request);
        if (reply.Answered()) (*alive)->ResponseOfDetails(reply);
    };
    UIManager* ui = GetUIManager();
    // Without the registry nothing limits the wait, so only the reply itself ends the request.
    if (!ui) {
        SendRequest(*requests, std::move(ack));
        return;
    }
    AnswerWait wait;
    wait.stop = [weak, request] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->EndRequest(request);
    };
    // a player who has left the page is not told
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    SendRequest(*requests, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void ContentPage::EndRequest(std::uint64_t request) {
    // If request 1 was given up and request 2 is out, a late reply to 1 leaves the spinner and
    // requestOut alone.
    if (request != requestsSent) return;
    requestOut = false;
    MyExtension::Close(loader);
}

void ContentPage::ResponseOfDetails(const std::string& packet) {
    Log::Debug(logPrefix + platform::LogExcerpt(packet));
    auto response = CmsResult::FromPacket(packet);
    if (!response) {
        Log::Warning(std::string(RequestName()) + ": " + response.error() + "; the page keeps its text");
        return;
    }
    if (!response->IsSuccess()) {
        if (MessagePanel* panel = GetMessagePanel())
            panel->DisplayMessage(response->message);
        else
            Log::Warning(std::string(RequestName()) + ": no message popup for \"" + response->message + "\"");
        return;
    }
    if (!response->hasResult) {
        Log::Warning(std::string(RequestName()) + ": the answer has no text; the page keeps its text");
        return;
    }
    // The hook gets the whole text; SetContent cuts it to the page limit afterwards.
    OnTextReceived(response->result);
    SetContent(response->result);
}

void ContentPage::SetContent(const std::string& text) {
    if (Terms) Terms->SetText(eng::CutText(text, limits::kContentPage));
    // Set even when there is no Terms, and it stops further requests from both opening paths.
    isContentDownloaded = true;
    if (scroll) scroll->ScrollToStart();
}

}  // namespace qirova
