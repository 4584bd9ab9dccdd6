/*
 * Runs the quick-message panel: SetAndOpen opens it and asks the server for the list,
 * ResponseOfmessageList turns the answer into rows, and SendMessage sends one text and closes the
 * panel once it is accepted. Answers can arrive after the panel is gone, so the callbacks hold a
 * weak pointer to the `self` cell and check it before touching the panel. The raw text of the last
 * list shown is kept, so an equal answer leaves the rows alone. The loader and the empty line
 * follow `loading`, so the two are not shown together.
 */
#include "social/MessageScreen.h"

#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/Ludo.h"
#include "protocol/SocketGameManager.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "social/SocialRecords.h"
#include "social/defaultMessageData.h"

namespace qirova {

using platform::Log;

MessageScreen::MessageScreen() : self(std::make_shared<MessageScreen*>(this)) {}

// A callback that has already locked the cell keeps it alive past this point; the null tells it
// the panel is gone.
MessageScreen::~MessageScreen() {
    *self = nullptr;
}

// Clears `loading` too, so a panel closed in mid-request does not come back with a stale loader.
void MessageScreen::OnDisable() {
    ShowLoader(false);
}

void MessageScreen::SetAndOpen() {
    SocketGameManager* requests = GetSocketManager();
    MyExtension::Open(this);
    if (!requests) {
        Log::Error("Custom Error: \"messageList\" not sent: no request emitter");
        return;
    }
    // rows already shown stay while the list is asked for again
    ShowLoader(Rows().empty());
    std::weak_ptr<MessageScreen*> weak = self;
    net::AckCallback ack = [weak](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->ResponseOfmessageList(reply);
    };
    UIManager* ui = GetUIManager();
    if (!ui) {
        requests->messageList(Ludo::boardId, std::move(ack));
        return;
    }
    AnswerWait wait;
    wait.stop = [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->ShowLoader(false);
    };
    // The panel counts as waiting only while it exists and is still open.
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->messageList(Ludo::boardId, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void MessageScreen::ResponseOfmessageList(const net::AckReply& reply) {
    // the loader goes whatever the answer: an unchanged empty list must not leave it spinning
    ShowLoader(false);
    if (!reply.Answered()) return;  // the wait has told the player
    Log::Debug("messageList  : " + platform::MaskSecrets(reply.args));
    // Compared as raw text, before any parsing, so this must stay ahead of Reset or the kept rows
    // would be lost.
    if (reply.args == previousEventResponse) return;  // the same list: the rows stay
    Reset();
    auto response = EventResponse<MessageListResult>::FromPacket(reply.args);
    if (!response || !response->IsSuccess()) {
        // the rows it stood for are gone: the same list next time is built again
        previousEventResponse.clear();
        // An answer that cannot be parsed has no message of its own, so the panel gets an empty
        // string.
        if (MessagePanel* panel = GetMessagePanel())
            panel->DisplayMessage(response ? response->message : std::string());
        RefreshEmptyLine();
        return;
    }
    const auto& items = response->result.messageList;
    if (items.size() > kMaxRows)
        Log::Warning("messageList: " + std::to_string(items.size()) + " messages; the first " +
                     std::to_string(kMaxRows) + " are shown");
    // The cap counts list positions, not rows built: with 60 messages of which 2 in the first 50
    // are empty, 48 rows appear.
    for (size_t i = 0; i < items.size() && i < kMaxRows; ++i) {
        if (!Parent || !rowTemplate) break;
        if (items[i].message.empty()) {
            Log::Warning("messageList: message " + std::to_string(i) + " is empty; skipped");
            continue;
        }
        defaultMessageData* row = rowTemplate(*Parent);
        if (!row) continue;
        row->panel = this;
        row->Setdata(items[i]);
    }
    previousEventResponse = reply.args;
    RefreshEmptyLine();
}

void MessageScreen::SendMessage(const std::string& message) {
    if (send.Sending()) return;  // one at a time: a second tap while the first is out sends nothing
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"sendMessage\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<MessageScreen*> weak = self;
    // Begin returns null when nothing can be sent, and then the request is not made.
    net::AckCallback ack = send.Begin("sendMessage", "sendMessage  : ", [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->CloseButtonTap();
    });
    if (ack) requests->sendMessage(Ludo::boardId, message, std::move(ack));
}

void MessageScreen::CloseButtonTap() {
    MyExtension::Close(this);
}

void MessageScreen::Reset() {
    if (!Parent) return;
    for (const auto& child : Parent->Children())
        if (child->GetComponent<defaultMessageData>()) child->Destroy();
}

// Rows already marked destroyed are left out, so those Reset has just removed do not keep the
// empty line hidden.
std::vector<defaultMessageData*> MessageScreen::Rows() const {
    std::vector<defaultMessageData*> out;
    if (!Parent) return out;
    for (const auto& child : Parent->Children())
        if (!child->IsDestroyed())
            if (auto* row = child->GetComponent<defaultMessageData>()) out.push_back(row);
    return out;
}

void MessageScreen::ShowLoader(bool shown) {
    loading = shown;
    if (loader) loader->SetActive(shown);
    RefreshEmptyLine();
}

void MessageScreen::RefreshEmptyLine() {
    if (emptyText) emptyText->GetNode().SetActive(!loading && Rows().empty());
}

}  // namespace qirova
