/*
 * Cuts a quick message to its length limit, then keeps and shows the result; a tap hands the panel
 * that same cut text, not the longer original.
 */
#include "social/defaultMessageData.h"

#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/TextLimits.h"
#include "social/MessageScreen.h"
#include "social/SocialRecords.h"

namespace qirova {

void defaultMessageData::Setdata(const MessageListItem& item) {
    SetMessage(item.message);
}

void defaultMessageData::SetMessage(const std::string& text) {
    message = eng::CutText(text, limits::kQuickMessage);
    if (txtMessage) txtMessage->SetText(message);
}

void defaultMessageData::sendMessageButtonTap() {
    platform::Log::Debug("selectedMessage +>" + message);
    if (panel) panel->SendMessage(message);
}

}  // namespace qirova
