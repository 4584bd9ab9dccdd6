/*
 * Lists the chip plans the server offers and takes an order from tap to payment. Enabling the
 * screen asks for the plans, and the answer passes through OnPlans to ResponseOfGetShopDetails,
 * which rebuilds the rows. CreateOrder opens the options sheet and sends the order; its answer
 * either gives the sheet its addresses or closes it. Plans and orders each have a counter, and a
 * callback carries the number it was sent with, so late answers can be told from the current one.
 * Callbacks reach the screen through a weak handle, as they may outlive it.
 */
#include "wallet/StoreScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ScrollList.h"
#include "engine/Text.h"
#include "platform/interfaces/SystemShell.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "session/BackgroundEventManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "wallet/StorePaymentOptionsPanel.h"
#include "wallet/UpiPaymentPanel.h"
#include "wallet/storeItem.h"

namespace qirova {

using platform::Log;

namespace {

using PlansAnswer = PokerEventListResponse<ShopDetailsData>;
using OrderAnswer = PokerEventResponse<ShopResultData>;

// Cuts the text to the message limit, since it may come straight from a server answer. Without a
// panel nothing is shown.
void Say(MessagePanel* panel, const std::string& text) {
    if (panel) panel->DisplayMessage(eng::CutText(text, limits::kMessage));
}

}  // namespace

// The shared cell holds a plain pointer to this screen. Callbacks keep a weak reference to the
// cell and must check both that it still exists and that its pointer is not null.
StoreScreen::StoreScreen() : self(std::make_shared<StoreScreen*>(this)) {}

// Someone may hold a locked handle at this moment, which keeps the cell alive; the null tells them
// the screen is gone.
StoreScreen::~StoreScreen() {
    *self = nullptr;
}

void StoreScreen::Awake() {
    // The loader goes up before Reset, so the empty line stays hidden while no plans have been
    // asked for.
    ShowLoader(true);
    Reset();
    ShowBlocker(false);
}

void StoreScreen::Reset() {
    for (storeItem* row : items) row->GetNode().Destroy();
    items.clear();
    RefreshEmptyLine();
}

// Each opening starts with both payment panels closed and no order pending. Rows from an earlier
// visit stay visible while CallEvent asks again.
void StoreScreen::OnEnable() {
    if (scroll) scroll->ScrollToStart();
    if (storePaymentOptionsPanel) MyExtension::Close(storePaymentOptionsPanel);
    if (upiPaymentPanel) MyExtension::Close(upiPaymentPanel);
    ShowBlocker(false);
    orderPending = false;
    ShowBalance();
    CallEvent();
}

void StoreScreen::OnDisable() {
    // an order still out is given up with the screen
    AbandonOrder();
    ShowLoader(false);
}

std::string StoreScreen::PlayerId() const {
    UIManager* ui = GetUIManager();
    return ui ? ui->SignedInPlayerId() : std::string();
}

void StoreScreen::ShowBalance() {
    UIManager* ui = GetUIManager();
    if (!balanceText || !ui || !ui->assetOfGame || !ui->assetOfGame->SavedLoginData) return;
    balanceText->SetText(UtilityManager::DecimalFormat(ui->assetOfGame->SavedLoginData->totalBalance));
}

// ---- the plans ----

void StoreScreen::CallEvent() {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"GetShopDetails\" not sent: no request emitter");
        return;
    }
    // rows of another player are never shown to this one
    if (PlayerId() != shownTo) {
        previousEventResponse.Clear();
        Reset();
    }
    // Marks the latest request. If request 1 is still out when the screen asks again, request 2
    // takes over: answer 1 is dropped and does not hide the loader.
    const std::uint64_t request = ++plansAsked;
    std::weak_ptr<StoreScreen*> weak = self;
    net::AckCallback ack = [weak, request](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->OnPlans(request, reply);
    };
    UIManager* ui = GetUIManager();
    // With rows on screen the refresh runs quietly, without loader or wait.
    if (!ui || !items.empty()) {
        requests->GetShopDetails(std::move(ack));
        return;
    }
    // the first look waits behind the screen's own loader
    ShowLoader(true);
    AnswerWait wait;
    // Hides the loader only if no newer request has been sent, because a newer one still needs it.
    wait.stop = [weak, request] {
        auto alive = weak.lock();
        if (alive && *alive && (*alive)->plansAsked == request) (*alive)->ShowLoader(false);
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->GetShopDetails(ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

// A missing answer takes down the loader but leaves the rows shown. An answer is applied only if
// it belongs to the latest request and the screen is still enabled.
void StoreScreen::OnPlans(std::uint64_t request, const net::AckReply& reply) {
    if (request == plansAsked) ShowLoader(false);
    if (!reply.Answered()) {
        Log::Debug(std::string("GetShopDetails: no answer (") + net::Describe(reply.failure) + ")");
        return;
    }
    if (request != plansAsked || !IsActiveAndEnabled()) {
        Log::Debug(
            "GetShopDetails  : a later request is out or the screen is closed; this answer is dropped");
        return;
    }
    ResponseOfGetShopDetails(reply);
}

void StoreScreen::ResponseOfGetShopDetails(const std::string& packet) {
    Log::Debug("GetShopDetails  : " + platform::MaskSecrets(packet));
    ShowLoader(false);
    const std::string player = PlayerId();
    // An identical answer for the same player keeps the existing rows instead of destroying and
    // rebuilding them.
    if (previousEventResponse.Same(player, packet) && player == shownTo) return;
    auto response = PlansAnswer::FromPacket(packet);
    if (!response) {
        Log::Warning("GetShopDetails: " + response.error() + "; the plans stay as shown");
        return;
    }
    // A refusal from the server clears the rows and the remembered answer, unlike an unreadable
    // packet, which leaves both alone.
    if (!response->IsSuccess()) {
        previousEventResponse.Clear();
        Reset();
        Say(GetMessagePanel(), response->message);
        return;
    }
    previousEventResponse.Keep(player, packet);
    shownTo = player;
    Reset();
    if (!StoreObj || !Parent) {
        Log::Error("Custom Error: StoreScreen has no row template");
        return;
    }
    std::size_t index = 0;
    for (const ShopDetailsData& plan : response->result) {
        // The index counts every plan in the answer, skipped ones too, so the log gives its place
        // there. If plan 0 is skipped, the next one is still plan 1 although items is empty.
        const std::string where = "GetShopDetails: plan " + std::to_string(index++);
        if (plan._id.empty() || plan.amount <= 0 || plan.coin <= 0) {
            Log::Warning(where + " has no \"_id\" or no positive coin and amount; skipped");
            continue;
        }
        if (items.size() == kMaxPlans) {
            Log::Warning("GetShopDetails: more than " + std::to_string(kMaxPlans) +
                         " plans; the rest are left out");
            break;
        }
        storeItem* row = StoreObj(*Parent);
        if (!row) break;
        row->screen = this;
        row->SetData(plan);
        items.push_back(row);
    }
    // Reset has just refreshed the empty line for a list without rows, so it is set again now that
    // rows may exist.
    RefreshEmptyLine();
}

// ---- ordering ----

void StoreScreen::CreateOrder(const ShopDetailsData& plan, double sentAt) {
    SocketGameManager* requests = GetSocketManager();
    net::Socket* root = requests ? requests->GetRootSocket() : nullptr;
    // no internet check exists here: a closed socket is what offline means
    if (!root || !root->IsConnected()) {
        Log::Debug("CashfreeCreateOrder: not connected; nothing sent");
        Say(GetMessagePanel(), kOffline);
        return;
    }
    UIManager* ui = GetUIManager();
    // Number, pending flag and blocker are in place before the request goes out, because the
    // answer is checked against the first two. OpenPanel also wipes the addresses of the order
    // before.
    const std::uint64_t order = ++ordersSent;
    orderPending = true;
    ShowBlocker(true);
    if (storePaymentOptionsPanel) storePaymentOptionsPanel->OpenPanel();
    std::weak_ptr<StoreScreen*> weak = self;
    net::AckCallback ack = [weak, order, sentAt](const net::AckReply& reply) {
        if (auto alive = weak.lock(); alive && *alive)
            (*alive)->ResponseOfCashfreeCreateOrder(order, sentAt, reply);
    };
    if (!ui) {
        requests->CashfreeCreateOrder(plan.amount, plan._id, std::move(ack));
        return;
    }
    AnswerWait wait;
    // Undoes the order's waiting state. It does nothing once the number has moved on, or it would
    // close the sheet of a newer order.
    wait.stop = [weak, order] {
        auto alive = weak.lock();
        if (!alive || !*alive || (*alive)->ordersSent != order) return;
        StoreScreen& screen = **alive;
        screen.orderPending = false;
        screen.ShowBlocker(false);
        if (screen.storePaymentOptionsPanel) screen.storePaymentOptionsPanel->ClosePanel(true);
    };
    // AbandonOrder raises ordersSent, so this turns false as soon as the player gives the order
    // up.
    wait.playerWaits = [weak, order] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled() && (*alive)->ordersSent == order;
    };
    requests->CashfreeCreateOrder(plan.amount, plan._id, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void StoreScreen::ResponseOfCashfreeCreateOrder(std::uint64_t order, double sentAt,
                                                const net::AckReply& reply) {
    // Without a scene the send time stands in, and the logged duration becomes 0.
    const double now = GetNode().GetScene() ? GetNode().GetScene()->Time() : sentAt;
    if (!reply.Answered()) {
        Log::Debug(std::string("CashfreeCreateOrder: no answer (") + net::Describe(reply.failure) + ")");
        return;  // the wait has already closed the sheet and told the player
    }
    Log::Debug("CashfreeCreateOrder response: " + platform::MaskSecrets(reply.args));
    // Scene times are in seconds and the log is in milliseconds: sent at 12.50 and answered at
    // 12.85 gives 350.
    Log::Debug("event call duration: " + std::to_string(std::llround((now - sentAt) * 1000)));
    if (order != ordersSent || !orderPending || !IsActiveAndEnabled()) {
        Log::Debug("CashfreeCreateOrder: the answer of an order given up or replaced; not applied");
        return;
    }
    orderPending = false;
    ShowBlocker(false);
    auto response = OrderAnswer::FromPacket(reply);
    if (response && response->IsSuccess()) {
        // The sheet stays open here; SetData enables the choices whose address can be used.
        if (storePaymentOptionsPanel)
            storePaymentOptionsPanel->SetData(response->result.paymentLink, response->result.upiPayload);
        return;
    }
    // Forced, because the answer can arrive before the sheet has finished sliding in.
    if (storePaymentOptionsPanel) storePaymentOptionsPanel->ClosePanel(true);
    if (response)
        Say(GetMessagePanel(), response->message);
    else
        Log::Warning("CashfreeCreateOrder: " + response.error());
}

// Raising the counter invalidates the order: with order 3 out it becomes 4, and the answer
// carrying 3 is dropped. With nothing pending the call has no effect, so it can be made on every
// close.
void StoreScreen::AbandonOrder() {
    if (!orderPending) return;
    ++ordersSent;  // its answer no longer matches
    orderPending = false;
    ShowBlocker(false);
}

// Hands the address to a UPI app where that service exists, otherwise to the QR panel. The scheme
// is checked here because callers such as OpenUPIPayload pass it on unchecked.
void StoreScreen::PayWithUpi(const std::string& upiPayload) {
    UIManager* ui = GetUIManager();
    if (!StorePaymentOptionsPanel::IsUpiAddress(upiPayload)) {
        Log::Warning("StoreScreen: the order's UPI address is not a \"upi:\" address; not opened");
        Say(GetMessagePanel(), "UPI payment is not available for this order.");
        return;
    }
    if (ui && ui->services.upiApps && ui->services.system) {
        // If no app takes the address, the store stays open and the player can order again.
        if (!ui->services.system->OpenUrl(upiPayload)) {
            Say(GetMessagePanel(), "No UPI app could take this payment.");
            return;
        }
        ui->ShowHomeScreen();
        MyExtension::Close(this);
        return;
    }
    // no UPI app here: the player scans the code with a phone
    if (!upiPaymentPanel || !upiPaymentPanel->SetData(upiPayload))
        Say(GetMessagePanel(), "UPI payment is not available for this order.");
}

void StoreScreen::CloseButtonTap() {
    MyExtension::Close(this);
    UIManager* ui = GetUIManager();
    // When the playOnline screen is showing, closing the store is enough; the profile request and
    // the home screen are skipped.
    if (ui && ui->playOnline && ui->IsSlotShown(ui->playOnline)) return;
    if (BackgroundEventManager::instance) BackgroundEventManager::instance->GetProfileEventCall();
    if (ui) ui->ShowHomeScreen();
}

// ---- indicators ----

void StoreScreen::ShowLoader(bool shown) {
    // The flag has to change before RefreshEmptyLine, which reads it.
    loading = shown;
    if (loader) loader->SetActive(shown);
    RefreshEmptyLine();
}

void StoreScreen::ShowBlocker(bool shown) {
    if (blockerPanel) blockerPanel->SetActive(shown);
}

// The empty line needs both no rows and no loading, so an unanswered first request does not look
// like an empty shop.
void StoreScreen::RefreshEmptyLine() {
    if (emptyText) emptyText->GetNode().SetActive(!loading && items.empty());
}

}  // namespace qirova
