/*
 * Sends the privacy policy request for ContentPage, logs an excerpt of the text that arrives, and
 * returns to settings on closing.
 */
#include "content/PrivacyPolicy.h"

#include "platform/json/JsonReader.h"
#include "platform/log/DebugLog.h"
#include "shell/MyExtension.h"

namespace qirova {

void PrivacyPolicy::CloseWindow() {
    // Without a registry, settings cannot open but the page still closes.
    if (UIManager* ui = GetUIManager()) ui->OpenSlot(ui->settings);
    MyExtension::Close(this);
}

void PrivacyPolicy::SendRequest(SocketGameManager& requests, SocketGameManager::Ack ack) {
    requests.PrivacyPolicyDetails(std::move(ack));
}

void PrivacyPolicy::OnTextReceived(const std::string& text) {
    platform::Log::Debug(platform::LogExcerpt(text));
}

}  // namespace qirova
