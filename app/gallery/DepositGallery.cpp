/*
 * Shows the deposit screens in their states without a live server or store. OpenStore points the
 * socket manager at a socket that nothing answers, signs a player in, opens the store screen and
 * hands a canned JSON answer directly to its response handler; the payment entries build on that.
 * The in-app purchase entry puts in a store object with fixed products. The route and that store
 * are static, because pointers to them are kept after the entry's function returns.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/Text.h"
#include "platform/interfaces/StorePurchase.h"
#include "platform/net/FakeConnection.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "wallet/InAppPurchasePanel.h"
#include "wallet/ShopScreen.h"
#include "wallet/StorePaymentOptionsPanel.h"
#include "wallet/StoreScreen.h"
#include "wallet/UpiPaymentPanel.h"

namespace qirova {

namespace {

void SignIn(AppScene& a, bool wallet) {
    UIManager& ui = a.Registry();
    PlayerDetails user;
    user.username = "Rahul Sharma";
    user.playerId = "P-1001";
    user.totalBalance = 1250.5;
    user.isWalletEnable = wallet;
    user.avatar = 2;
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
}

// A server that has not answered yet: the screen shows its waiting state.
class WaitingRoute final : public RequestRoute {
public:
    // One socket serves all three connections. It is null until the first Reset, so Reset must run
    // before the route is handed out.
    net::Socket* RootSocket() override { return socket.get(); }
    net::Socket* GameSocket() override { return socket.get(); }
    net::Socket* ComputerSocket() override { return socket.get(); }
    std::string DeviceId() override { return "gallery-device"; }
    void Reset() {
        // The old session is closed before the assignment below destroys its socket.
        if (socket) socket->CloseSession();
        socket = std::make_unique<net::FakeSocket>("/");
    }

private:
    std::unique_ptr<net::FakeSocket> socket;
};

// A store with a few of the catalogue's products on sale that never completes a purchase.
struct ShowcaseStore final : platform::StorePurchase {
    std::vector<platform::StoreProduct> Products() const override {
        return {{"qirova.chips.50", "Rs. 49"},
                {"qirova.chips.120", "Rs. 109"},
                {"qirova.chips.300", "Rs. 269"},
                {"qirova.chips.750", "Rs. 649"}};
    }
    void Buy(const std::string&) override {}
    void Finish(const std::string&) override {}
};

StoreScreen* OpenStore(AppScene& a, const std::string& answer) {
    static WaitingRoute route;
    route.Reset();
    // The route is in place before the screen opens, so a request made while opening goes to the
    // silent socket.
    if (a.Registry().socketManager) a.Registry().socketManager->route = &route;
    SignIn(a, true);
    StoreScreen* store = a.Registry().storeScreen;
    MyExtension::Open(store);
    // An empty string means no answer at all, and the screen keeps waiting. A successful answer
    // with an empty result is another case, shown by the "empty" entry.
    if (store && !answer.empty()) store->ResponseOfGetShopDetails(answer);
    return store;
}

// The first plan gives no extra coins, 100 for 100; the larger ones do, such as 275 for 250 and
// 2400 for 2000.
const std::string kPlans =
    R"([{"status":"success","message":"","statusCode":"200","result":[)"
    R"({"_id":"plan-100","coin":100,"amount":100},{"_id":"plan-250","coin":275,"amount":250},)"
    R"({"_id":"plan-500","coin":550,"amount":500},{"_id":"plan-1000","coin":1150,"amount":1000},)"
    R"({"_id":"plan-2000","coin":2400,"amount":2000}]}])";
const char* const kUpi =
    "upi://pay?pa=qirova@devbank&pn=Qirova&am=500.00&cu=INR&tn=ORD00000001&tr=ORD00000001";

}  // namespace

std::vector<GalleryEntry> DepositGallery() {
    return {
        {"storeScreen", "loading", [](AppScene& a) { OpenStore(a, ""); }},
        {"storeScreen", "filled", [](AppScene& a) { OpenStore(a, kPlans); }},
        {"storeScreen", "empty",
         [](AppScene& a) { OpenStore(a, R"([{"status":"success","message":"","result":[]}])"); }},
        {"storeScreen", "error",
         [](AppScene& a) {
             OpenStore(
                 a, R"([{"status":"fail","message":"Deposits are paused for a few minutes.","result":[]}])");
         }},
        {"storeScreen", "payment options",
         [](AppScene& a) {
             StoreScreen* store = OpenStore(a, kPlans);
             // Without the panel the entry ends here and shows the filled store.
             if (!store || !store->storePaymentOptionsPanel) return;
             store->storePaymentOptionsPanel->OpenPanel();
             store->storePaymentOptionsPanel->SetData("https://pay.example/ORD00000001", kUpi);
         }},
        {"storeScreen", "UPI QR code",
         [](AppScene& a) {
             StoreScreen* store = OpenStore(a, kPlans);
             if (store && store->upiPaymentPanel) store->upiPaymentPanel->SetData(kUpi);
         }},
        {"shopScreen", "open in browser",
         [](AppScene& a) {
             SignIn(a, true);
             ShopScreen* page = a.Registry().shopScreen;
             if (!page) return;
             // no address, so that the gallery opens no browser; the text is the opened one
             page->SetData("");
             // Half a second falls well inside the default four seconds of settling, so the text
             // is in place by the time the screen is looked at.
             page->Invoke([page] { page->statusText->SetText(ShopScreen::kOpened); }, 0.5);
         }},
        {"inAppPurchasePanel", "store products",
         [](AppScene& a) {
             static ShowcaseStore store;
             a.Registry().services.store = &store;
             // The one entry here whose player has no wallet.
             SignIn(a, false);
             MyExtension::Open(a.Registry().inAppPurchasePanel);
         }},
    };
}

}  // namespace qirova
