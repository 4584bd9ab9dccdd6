/*
 * Guards a panel's request: Begin marks it as sending, opens the loader and returns the callback
 * to pass along with the request. The answer or the end of the wait undoes both through `done`;
 * after that a success runs `onSuccess`, and a refusal or unreadable answer shows a message.
 */
#include "social/PanelSend.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "shell/AnswerWait.h"
#include "shell/MessagePanel.h"
#include "shell/UIManager.h"

namespace qirova {

net::AckCallback PanelSend::Begin(const char* event, const char* logPrefix, std::function<void()> onSuccess) {
    UIManager* ui = UIManager::instance;
    if (*sending || !ui) {
        if (!ui)
            platform::Log::Error(std::string("Custom Error: \"") + event + "\" not sent: no request emitter");
        return nullptr;
    }
    *sending = true;
    ui->OpenLoader(true, "");
    // Holds the shared flag rather than the PanelSend, so it still works after the panel is
    // destroyed.
    auto done = [flag = sending] {
        *flag = false;
        if (UIManager* u = UIManager::instance) u->OpenLoader(false, "");
    };
    AnswerWait wait;
    wait.stop = done;
    return ui->AwaitAnswer(
        [done, prefix = std::string(logPrefix),
         onSuccess = std::move(onSuccess)](const net::AckReply& reply) {
            // Freed before the answer is examined, so each way out below leaves the panel usable.
            done();
            if (!reply.Answered()) return;
            platform::Log::Debug(prefix + platform::MaskSecrets(reply.args));
            auto response = EventResponse<nlohmann::json>::FromPacket(reply.args);
            if (response && response->IsSuccess()) {
                if (onSuccess) onSuccess();
                return;
            }
            if (MessagePanel* panel = UIManager::instance ? UIManager::instance->messagePanel : nullptr)
                panel->DisplayMessage(response ? response->message : std::string());
        },
        std::move(wait));
}

}  // namespace qirova
