/*
 * Runs the sheet on which the player picks UPI or card and bank for an order. OpenPanel slides it
 * in with both choices disabled, SetData brings the addresses, and RefreshChoices enables the
 * choices whose address has the right scheme. Picking one schedules the payment step on the store
 * screen and slides the sheet out. A single sequence handle drives both directions, so each new
 * slide first stops the one before.
 */
#include "wallet/StorePaymentOptionsPanel.h"

#include <algorithm>
#include <cctype>

#include "engine/Button.h"
#include "engine/InputEvent.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/MyExtension.h"
#include "wallet/ShopScreen.h"
#include "wallet/StoreScreen.h"

namespace qirova {

using platform::Log;

namespace {

// Only text is lowered, so prefix must be given in lower case. The cast matters because tolower is
// undefined for negative char values.
bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

void Enable(eng::Button* button, bool on) {
    if (!button) return;
    button->interactable = on;
    if (auto* fade = button->GetNode().GetComponent<eng::CanvasGroup>()) fade->alpha = on ? 1.0f : 0.45f;
}

}  // namespace

bool StorePaymentOptionsPanel::IsWebAddress(const std::string& url) {
    return (StartsWithNoCase(url, "https://") && url.size() > 8) ||
           (StartsWithNoCase(url, "http://") && url.size() > 7);
}

bool StorePaymentOptionsPanel::IsUpiAddress(const std::string& url) {
    return StartsWithNoCase(url, "upi:") && url.size() > 4;
}

void StorePaymentOptionsPanel::Awake() {
    if (!sheet) return;
    const float height = sheet->sizeDelta.y;
    popupPositionOpen = {0, 0};
    // The closed position lies one sheet height below the open one: a height of 600 gives y =
    // -600.
    popupPositionClose = {0, -height};
}

void StorePaymentOptionsPanel::OnEnable() {
    ResetPopup();
    keys = GetScene().onKey.Subscribe([this](eng::Key key) {
        if ((key == eng::Key::Back || key == eng::Key::Escape) && IsActiveAndEnabled()) CloseByPlayer();
    });
}

void StorePaymentOptionsPanel::OnDisable() {
    keys = {};
    ResetPopup();
}

void StorePaymentOptionsPanel::ResetPopup() {
    StopSequence(slide);
    isPopupOpened = false;
    SheetAt(popupPositionClose);
}

void StorePaymentOptionsPanel::SheetAt(eng::Vec2 position) {
    if (sheet) sheet->SetPosition(position);
}

void StorePaymentOptionsPanel::OpenPanel() {
    // Opening comes first because OnEnable calls ResetPopup, which would stop a slide already
    // started. The addresses are then cleared so that those of an earlier order cannot be chosen.
    MyExtension::Open(this);
    upiPayload.clear();
    paymentLink.clear();
    RefreshChoices();
    StopSequence(slide);
    slide = StartSequence(Slide(popupPositionClose, popupPositionOpen, true));
}

void StorePaymentOptionsPanel::SetData(const std::string& link, const std::string& upi) {
    paymentLink = link;
    upiPayload = upi;
    RefreshChoices();
}

void StorePaymentOptionsPanel::RefreshChoices() {
    // a choice works only once its address has come, and only for an address it may open
    Enable(btnUpi, IsUpiAddress(upiPayload));
    Enable(btnCardBank, IsWebAddress(paymentLink));
    const bool any = IsUpiAddress(upiPayload) || IsWebAddress(paymentLink);
    if (statusText) statusText->SetText(any ? kChoose : kPreparing);
}

// Without force, a sheet that has not finished sliding in stays open.
void StorePaymentOptionsPanel::ClosePanel(bool forcefully) {
    if (!isPopupOpened && !forcefully) return;
    if (!IsActiveAndEnabled()) return;
    Enable(btnUpi, false);
    Enable(btnCardBank, false);
    // Starting from the present position avoids a jump when the slide in is cut short.
    const eng::Vec2 from = sheet ? sheet->anchoredPosition : popupPositionOpen;
    StopSequence(slide);
    slide = StartSequence(Slide(from, popupPositionClose, false));
}

eng::Sequence StorePaymentOptionsPanel::Slide(eng::Vec2 from, eng::Vec2 to, bool opening) {
    double p = 0;
    // The lower bound keeps an animationTime of zero from dividing by zero.
    const double time = std::max(animationTime, 1e-3);
    while (p < 1) {
        co_await eng::NextFrame{};
        p += DeltaTime() / time;
        // The last step usually overshoots: at 0.25 s and frames of 0.1 s, p goes 0.4, 0.8, 1.2,
        // and the cap lands the sheet exactly on its target.
        const float t = float(std::min(p, 1.0));
        SheetAt(from + (to - from) * t);
    }
    co_await eng::NextFrame{};
    if (opening)
        isPopupOpened = true;
    else
        MyExtension::Close(this);
}

void StorePaymentOptionsPanel::OpenUpiOption() {
    if (!IsUpiAddress(upiPayload)) return;
    const std::string upi = upiPayload;
    StoreScreen* screen = store;
    // the store stays shown, so the call outlives the sheet's slide out
    if (screen) screen->Invoke([screen, upi] { screen->PayWithUpi(upi); }, animationTime);
    // Lets ClosePanel(false) pass even if the choice was tapped while the sheet was still sliding
    // in.
    isPopupOpened = true;
    ClosePanel(false);
}

void StorePaymentOptionsPanel::OpenCardBankOption() {
    if (!IsWebAddress(paymentLink)) return;
    const std::string link = paymentLink;
    StoreScreen* screen = store;
    if (screen)
        screen->Invoke(
            [link] {
                if (ShopScreen* page = GetShopScreen()) page->SetData(link);
            },
            animationTime);
    isPopupOpened = true;
    ClosePanel(false);
}

// Acts at once and leaves the sheet as it is; PayWithUpi checks the address itself.
void StorePaymentOptionsPanel::OpenUPIPayload() {
    if (store) store->PayWithUpi(upiPayload);
}

void StorePaymentOptionsPanel::OpenPaymentLink() {
    if (ShopScreen* page = GetShopScreen()) page->SetData(paymentLink);
}

void StorePaymentOptionsPanel::CloseByPlayer() {
    // Giving up the order first makes a late answer miss its match, so it cannot fill the closing
    // sheet. Once the answer has been applied, AbandonOrder does nothing and only the sheet
    // closes.
    if (store) store->AbandonOrder();
    ClosePanel(true);
}

}  // namespace qirova
