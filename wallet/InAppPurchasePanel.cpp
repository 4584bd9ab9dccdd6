/*
 * Builds the product rows at each enabling, from the catalogue entries the store also lists, and
 * passes a buy tap on to the store. Buy returns no result: a bought product comes in separately
 * through CallInAppPurchaseEvent, which shows the loader, sends it through PendingStorePurchases
 * and displays the server's message. The waiting flag joins the two halves, since Buy does nothing
 * while it is set. Callbacks hold a weak handle to the panel, because an answer can arrive after
 * the panel is destroyed.
 */
#include "wallet/InAppPurchasePanel.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/interfaces/StorePurchase.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "wallet/InAppPurchaseObject.h"
#include "wallet/PendingStorePurchases.h"

namespace qirova {

using platform::Log;

const std::vector<InAppPurchasePanel::Product>& InAppPurchasePanel::Catalogue() {
    static const std::vector<Product> products = {{"qirova.chips.50", 50},
                                                  {"qirova.chips.120", 120},
                                                  {"qirova.chips.300", 300},
                                                  {"qirova.chips.750", 750}};
    return products;
}

// An id outside the catalogue gives 0, so 0 means "not sold by this app" and no real product may
// carry it.
double InAppPurchasePanel::ValueOf(const std::string& productId) {
    for (const Product& p : Catalogue())
        if (productId == p.id) return p.chips;
    return 0;
}

std::string InAppPurchasePanel::Unavailable() {
    UIManager* ui = UIManager::instance;
    return ui && ui->services.store ? "" : kNoStore;
}

// The panel alone owns this shared cell with its address. The destructor also nulls the content,
// so code that has already locked the cell still sees that the panel is gone.
InAppPurchasePanel::InAppPurchasePanel() : self(std::make_shared<InAppPurchasePanel*>(this)) {}

InAppPurchasePanel::~InAppPurchasePanel() {
    *self = nullptr;
}

void InAppPurchasePanel::OnEnable() {
    BuildRows();
    ShowLoader(false);
}

void InAppPurchasePanel::OnDisable() {
    ShowLoader(false);
}

void InAppPurchasePanel::BuildRows() {
    for (InAppPurchaseObject* row : items) row->GetNode().Destroy();
    items.clear();
    UIManager* ui = GetUIManager();
    platform::StorePurchase* store = ui ? ui->services.store : nullptr;
    if (store && rowTemplate && Parent) {
        const std::vector<platform::StoreProduct> onSale = store->Products();
        // The catalogue sets the order of the rows and the chips; the store contributes only the
        // price, and a product it doesn't list gets no row.
        for (const Product& product : Catalogue()) {
            auto sold = std::find_if(onSale.begin(), onSale.end(),
                                     [&](const platform::StoreProduct& p) { return p.id == product.id; });
            if (sold == onSale.end()) continue;
            InAppPurchaseObject* row = rowTemplate(*Parent);
            if (!row) break;
            row->panel = this;
            row->productId = product.id;
            row->productValue = product.chips;
            row->price = eng::CutText(sold->price, 16);
            // Switching off and on makes OnEnable run after the fields above are filled, even when
            // the template returned a row that was already active.
            row->GetNode().SetActive(false);
            row->GetNode().SetActive(true);  // shown: its texts are set
            items.push_back(row);
        }
    }
    if (emptyText) {
        emptyText->SetText(store ? kNoProducts : kNoStore);
        emptyText->GetNode().SetActive(items.empty());
    }
}

InAppPurchaseObject* InAppPurchasePanel::RowOf(const std::string& productId) const {
    for (InAppPurchaseObject* row : items)
        if (row->productId == productId) return row;
    return nullptr;
}

void InAppPurchasePanel::OnCloseButtonTap() {
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
    MyExtension::Close(this);
}

void InAppPurchasePanel::Buy(const std::string& productId) {
    UIManager* ui = GetUIManager();
    platform::StorePurchase* store = ui ? ui->services.store : nullptr;
    if (!store) {
        if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(kNoStore);
        return;
    }
    // A tap is dropped while an earlier purchase is still being told to the server.
    if (waiting) return;
    store->Buy(productId);
}

void InAppPurchasePanel::CallInAppPurchaseEvent(const PendingStorePurchase& purchase) {
    PendingStorePurchases* pending = PendingStorePurchases::instance;
    UIManager* ui = GetUIManager();
    if (!pending || !ui) {
        Log::Error("Custom Error: \"InAppPurchase\" not sent: no purchase keeper");
        return;
    }
    // Comes after the early return, which would leave the loader on, and before Send, which can
    // report a failure at once; shown later, the loader could outlast that reply.
    ShowLoader(true);
    std::weak_ptr<InAppPurchasePanel*> weak = self;
    net::AckCallback ack = [weak](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        InAppPurchasePanel& panel = **alive;
        panel.ShowLoader(false);
        if (!reply.Answered()) return;  // the wait has told the player
        Log::Debug("InAppPurchaseResponse response: " + platform::MaskSecrets(reply.args));
        auto response = PokerEventResponse<>::FromPacket(reply);
        if (!response) {
            Log::Warning("InAppPurchase: " + response.error());
            return;
        }
        if (MessagePanel* message = GetMessagePanel())
            message->DisplayMessage(eng::CutText(response->message, limits::kMessage));
    };
    AnswerWait wait;
    wait.stop = [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->ShowLoader(false);
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    pending->Send(purchase, ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

// The flag changes even without a loader node, so Buy stays blocked during a wait in a layout that
// has none.
void InAppPurchasePanel::ShowLoader(bool shown) {
    waiting = shown;
    if (loader) loader->SetActive(shown);
}

}  // namespace qirova
