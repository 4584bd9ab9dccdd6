/*
 * Shows one payment address as a QR code and as text, and closes when the server ends the payment.
 * SetData fills the panel and opens it; OnEnable then subscribes to the back key and the server
 * event, and OnDisable undoes both. Listen keeps each handler id together with the socket it came
 * from, so that ids are removed from that socket alone.
 */
#include "wallet/UpiPaymentPanel.h"

#include "engine/Image.h"
#include "engine/InputEvent.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "protocol/SocketGameManager.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "wallet/StoreScreen.h"
#include "wallet/UpiQrCode.h"

namespace qirova {

using platform::Log;

bool UpiPaymentPanel::SetData(const std::string& upi) {
    // Drawn before anything is stored, so a text that gives no code leaves the panel and the last
    // payload as they were.
    eng::TexturePtr code = UpiQrCode::Draw(upi);
    if (!code) return false;
    upiPayload = upi;
    if (qrImage) qrImage->SetSprite(eng::MakeSprite(code, "UpiQrCode"));
    // Just the label is cut; upiPayload keeps the whole address, which is what CopyAddress copies.
    if (addressText) addressText->SetText(eng::CutText(upi, kShownAddressChars));
    MyExtension::Open(this);
    return true;
}

void UpiPaymentPanel::CopyAddress() {
    UIManager* ui = GetUIManager();
    platform::SystemShell* system = ui ? ui->services.system : nullptr;
    if (!system || !system->SetClipboardText(upiPayload)) {
        Log::Warning("UpiPaymentPanel: the address could not be copied");
        return;
    }
    if (system->onNotice) system->onNotice(kCopied);
}

void UpiPaymentPanel::ClosePanel() {
    MyExtension::Close(this);
}

void UpiPaymentPanel::OnEnable() {
    Listen(true);
    keys = GetScene().onKey.Subscribe([this](eng::Key key) {
        if ((key == eng::Key::Back || key == eng::Key::Escape) && IsActiveAndEnabled()) ClosePanel();
    });
}

void UpiPaymentPanel::OnDisable() {
    keys = {};
    Listen(false);
}

void UpiPaymentPanel::Listen(bool on) {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    if (!on) {
        // The stored socket is compared, not used: if the root socket is another one by now, the
        // old ids mean nothing to it and are simply dropped.
        if (root && root == listened)
            for (const auto& [event, id] : handlers) root->Off(event, id);
        handlers.clear();
        listened = nullptr;
        return;
    }
    // Without the first test a second Listen(true) would register the handler twice.
    if (!handlers.empty() || !root) return;
    listened = root;
    handlers.emplace_back("ClosePaymentPage", root->On("ClosePaymentPage", [this](const std::string& packet) {
        if (IsActiveAndEnabled()) ResponseOfClosePaymentPage(packet);
    }));
}

// The scanned payment is over: back to the home screen, which shows the new balance.
void UpiPaymentPanel::ResponseOfClosePaymentPage(const std::string&) {
    Log::Debug("ClosePaymentPage Broadcast");
    ClosePanel();
    if (store) store->CloseButtonTap();
}

}  // namespace qirova
