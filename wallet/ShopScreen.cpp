/*
 * Shows the state of a payment page that runs in the system browser. SetData stores the address
 * and opens the sheet, OnEnable starts a short delay, and OpenInBrowser then hands the address
 * over and writes the outcome to the status line. While enabled, the sheet listens for the
 * server's close event and for the back keys, both of which end in CloseWindow.
 */
#include "wallet/ShopScreen.h"

#include "engine/Button.h"
#include "engine/InputEvent.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "protocol/SocketGameManager.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "wallet/StorePaymentOptionsPanel.h"
#include "wallet/StoreScreen.h"

namespace qirova {

using platform::Log;

// Url has to be stored before the sheet opens, because the sequence started by OnEnable reads it
// once kOpenDelay has passed.
void ShopScreen::SetData(const std::string& url) {
    UIManager* ui = GetUIManager();
    MyExtension::Close(GetStoreScreen());
    if (ui) ui->HideHomeScreen();
    Url = url;
    if (IsActiveAndEnabled()) {
        // already shown: the new address goes to the browser as the page opens it
        StopSequence(opening);
        // OnEnable does not run again for a sheet already shown, so the delayed opening is
        // restarted by hand.
        opening = StartSequence(webviewcall());
        return;
    }
    MyExtension::Open(this);
}

void ShopScreen::OnEnable() {
    Listen(true);
    if (statusText) statusText->SetText("");
    opening = StartSequence(webviewcall());
    keys = GetScene().onKey.Subscribe([this](eng::Key key) {
        if ((key == eng::Key::Back || key == eng::Key::Escape) && IsActiveAndEnabled()) CloseWindow();
    });
}

void ShopScreen::OnDisable() {
    keys = {};
    Listen(false);
}

eng::Sequence ShopScreen::webviewcall() {
    co_await eng::Wait{kOpenDelay};
    OpenInBrowser();
}

// The address is checked before the browser service is looked up. A failed check and a refused
// OpenUrl both leave kNotOpened on the sheet.
bool ShopScreen::OpenInBrowser() {
    UIManager* ui = GetUIManager();
    bool opened = false;
    if (!StorePaymentOptionsPanel::IsWebAddress(Url))
        Log::Warning("ShopScreen: the payment page address is no http or https address; not opened");
    else if (!ui || !ui->services.system)
        Log::Warning("ShopScreen: no system browser to open the payment page");
    else
        opened = ui->services.system->OpenUrl(Url);
    if (statusText) statusText->SetText(opened ? kOpened : kNotOpened);
    return opened;
}

void ShopScreen::Listen(bool on) {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    if (!on) {
        // Handler ids belong to the socket that issued them, so they are returned only if that
        // socket is still the root. The old pointer is compared, never followed.
        if (root && root == listened)
            for (const auto& [event, id] : handlers) root->Off(event, id);
        handlers.clear();
        listened = nullptr;
        return;
    }
    // A second call while registered changes nothing; otherwise one broadcast would be handled
    // twice.
    if (!handlers.empty()) return;
    if (!root) {
        Log::Debug("ShopScreen: no root socket; the page is closed by hand only");
        return;
    }
    listened = root;
    handlers.emplace_back("ClosePaymentPage", root->On("ClosePaymentPage", [this](const std::string& packet) {
        if (IsActiveAndEnabled()) ResponseOfClosePaymentPage(packet);
    }));
}

void ShopScreen::ResponseOfClosePaymentPage(const std::string&) {
    Log::Debug("ClosePaymentPage Broadcast");
    CloseWindow();
}

// Brings back the home screen that SetData hid.
void ShopScreen::CloseWindow() {
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
    MyExtension::Close(this);
}

}  // namespace qirova
