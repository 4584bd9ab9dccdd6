/*
 * Puts the withdrawal form and the two wallet history lists into their gallery states. An entry
 * signs in a sample player over a socket that never answers, clears the player id the screen
 * remembers, opens it, and then passes a canned reply to the screen's own handler. Form entries go
 * on to type into the fields, and one of them also taps the withdraw button. The loading entries
 * stop before the reply. The order matters: sign-in and clearing come before opening, and the
 * reply after it.
 */
#include <memory>
#include <string>

#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "engine/InputField.h"
#include "platform/net/FakeConnection.h"
#include "protocol/RequestRoute.h"
#include "protocol/SocketGameManager.h"
#include "shell/AssetOfGame.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"
#include "wallet/HistoryList.h"
#include "wallet/PurchaseHistory.h"
#include "wallet/WithdrawScreen.h"
#include "wallet/WithdrawalHistory.h"

namespace qirova {

namespace {

// Used both as the signed-in id and as the player id passed to OnAnswer, so the two agree when a
// list receives its reply.
constexpr const char* kPlayer = "P-1001";

// A server that has not answered yet: requests wait on a socket that never connects, so a screen
// shows its waiting state; each opening then hands its screen the answer it shows.
class WaitingRoute final : public RequestRoute {
public:
    net::Socket* RootSocket() override { return socket.get(); }
    net::Socket* GameSocket() override { return socket.get(); }
    net::Socket* ComputerSocket() override { return socket.get(); }
    std::string DeviceId() override { return "gallery-device"; }
    // Must run before the getters are of use, since the socket starts out null. Each call replaces
    // the socket, so pointers obtained from the getters earlier must not be kept across it.
    void Reset() {
        if (socket) socket->CloseSession();
        socket = std::make_unique<net::FakeSocket>("/");
    }

private:
    std::unique_ptr<net::FakeSocket> socket;
};

void SignInWaiting(AppScene& a) {
    // Lives for the rest of the program because the socket manager is left holding its address.
    static WaitingRoute route;
    route.Reset();
    UIManager& ui = a.Registry();
    if (ui.socketManager) ui.socketManager->route = &route;
    PlayerDetails user;
    user.username = "Rahul Sharma";
    user.playerId = kPlayer;
    user.totalBalance = 1250.5;
    user.isWalletEnable = true;
    if (ui.assetOfGame) ui.assetOfGame->SavedLoginData = user;
}

// The result argument is raw JSON, such as "[]" or a whole object, while status and message are
// plain text that gets its quotes here. Nothing is escaped. Note that result comes before message.
std::string Answer(const std::string& status, const std::string& result, const std::string& message = "") {
    return R"([{"status":")" + status + R"(","result":)" + result + R"(,"message":")" + message + R"("}])";
}

// ---- the form ----

std::string WithdrawData(const std::string& defaultOption, bool paytm = true) {
    // The flags say which payout options are offered and defaultOption names one of them, as in
    // "upi", "paytm" or "bank". OpenWithdraw passes no second argument, so paytmOption is true in
    // its replies.
    return Answer("success",
                  R"({"depositAmount":350,"winAmount":1280.5,"processingFee":2.5,"upiOption":true,)"
                  R"("bankAccountOption":true,"paytmOption":)" +
                      std::string(paytm ? "true" : "false") + R"(,"defaultOption":")" + defaultOption +
                      R"("})");
}

WithdrawScreen* OpenWithdraw(AppScene& a, const std::string& defaultOption) {
    SignInWaiting(a);
    WithdrawScreen* form = a.Registry().withdrawScreen;
    if (!form) return nullptr;
    // Cleared before Open, so an earlier entry that used this form for the same player does not
    // affect how it opens.
    form->previousEventCallPlayerId.clear();
    MyExtension::Open(form);
    // The reply is delivered before the caller types, so the fields are filled in a form that
    // already has its balances and default option.
    form->ResponseOfGetWithdrawData(WithdrawData(defaultOption));
    return form;
}

// A field the form does not have is skipped, so an entry still shows the rest.
void Type(eng::InputField* field, const std::string& text) {
    if (field) field->InsertText(text);
}

// ---- the lists ----

std::string Withdrawals() {
    // Rows run from newest to oldest, one for each outcome: pending, confirmed and rejected. The
    // letter case of adminstatus varies between rows while bankstatus is in capitals.
    return Answer(
        "success",
        R"([{"_id":"w3","transactionId":"WD00000003","createdAt":"2026-03-14T09:21:07.000Z","adminstatus":"pending",)"
        R"("bankstatus":"PENDING","amount":500},)"
        R"({"_id":"w2","transactionId":"WD00000002","createdAt":"2026-03-02T18:40:55.000Z","adminstatus":"Confirmed",)"
        R"("bankstatus":"SUCCESS","amount":1200},)"
        R"({"_id":"w1","transactionId":"WD00000001","createdAt":"2026-02-21T11:05:12.000Z","adminstatus":"Rejected",)"
        R"("bankstatus":"REVERSED","amount":250.5}])");
}

std::string Purchases() {
    // Four orders, newest first. The successful ones spell status as "Success" in one row and
    // "success" in the other, so code that reads it meets both forms.
    return Answer(
        "success",
        R"([{"_id":"o4","orderId":"ORD00000004","createdAt":"2026-03-15T08:00:31.000Z","status":"Success",)"
        R"("bankstatus":"SUCCESS","amount":1000},)"
        R"({"_id":"o3","orderId":"ORD00000003","createdAt":"2026-03-10T20:12:44.000Z","status":"Pending",)"
        R"("bankstatus":"PENDING","amount":250},)"
        R"({"_id":"o2","orderId":"ORD00000002","createdAt":"2026-03-01T13:45:09.000Z","status":"Failed",)"
        R"("bankstatus":"FAILED","amount":500},)"
        R"({"_id":"o1","orderId":"IAP00000001","createdAt":"2026-02-27T07:30:00.000Z","status":"success",)"
        R"("bankstatus":"SUCCESS","amount":99.5}])");
}

// The list opened for a player it has not shown before; the answer given, when there is one.
template <class Screen>
void OpenHistory(AppScene& a, Screen* screen, const std::string& answer) {
    // Works for a screen type that has previousEventCallPlayerId and an OnAnswer taking a player
    // id and an AckReply.
    SignInWaiting(a);
    if (!screen) return;
    screen->previousEventCallPlayerId.clear();
    MyExtension::Open(screen);
    // An empty string means no reply at all and leaves the list loading. An empty list is a
    // different case: it is a full reply whose result is "[]".
    if (!answer.empty()) screen->OnAnswer(kPlayer, net::AckReply{answer});
}

}  // namespace

std::vector<GalleryEntry> WithdrawGallery() {
    return {
        {"withdrawScreen", "upi filled",
         [](AppScene& a) {
             if (WithdrawScreen* form = OpenWithdraw(a, "upi")) {
                 Type(form->txtAmount, "1000");
                 Type(form->txtUpi, "rahul.sharma@okbank");
             }
         }},
        {"withdrawScreen", "paytm",
         [](AppScene& a) {
             if (WithdrawScreen* form = OpenWithdraw(a, "paytm")) {
                 Type(form->txtAmount, "250");
                 Type(form->txtphoneNumber, "9876543210");
             }
         }},
        {"withdrawScreen", "bank",
         [](AppScene& a) {
             if (WithdrawScreen* form = OpenWithdraw(a, "bank")) {
                 Type(form->txtAmount, "5000");
                 Type(form->txtAccountNumber, "001234567890");
                 Type(form->txtifscCode, "HDFC0001234");
             }
         }},
        {"withdrawScreen", "validation error",
         [](AppScene& a) {
             // The account number is typed but the IFSC code is not, unlike in the bank entry
             // above, so the tap meets an incomplete bank form.
             if (WithdrawScreen* form = OpenWithdraw(a, "bank")) {
                 Type(form->txtAmount, "750");
                 Type(form->txtAccountNumber, "001234567890");
                 form->WithdrawButtonTap();
             }
         }},
        {"withdrawScreen", "loading",
         [](AppScene& a) {
             // Repeats the opening steps of OpenWithdraw by hand, because that function goes on to
             // deliver a reply and would end the loading state.
             SignInWaiting(a);
             if (WithdrawScreen* form = a.Registry().withdrawScreen) {
                 form->previousEventCallPlayerId.clear();
                 MyExtension::Open(form);
             }
         }},
        {"withdrawalHistory", "empty",
         [](AppScene& a) { OpenHistory(a, a.Registry().withdrawalHistory, Answer("success", "[]")); }},
        {"withdrawalHistory", "loading",
         [](AppScene& a) { OpenHistory(a, a.Registry().withdrawalHistory, ""); }},
        {"withdrawalHistory", "filled",
         [](AppScene& a) { OpenHistory(a, a.Registry().withdrawalHistory, Withdrawals()); }},
        {"withdrawalHistory", "error",
         [](AppScene& a) {
             OpenHistory(a, a.Registry().withdrawalHistory,
                         Answer("fail", "[]", "Could not load your withdrawals. Please try again."));
         }},
        {"purchaseHistory", "empty",
         [](AppScene& a) { OpenHistory(a, a.Registry().purchaseHistory, Answer("success", "[]")); }},
        {"purchaseHistory", "loading", [](AppScene& a) { OpenHistory(a, a.Registry().purchaseHistory, ""); }},
        {"purchaseHistory", "filled",
         [](AppScene& a) { OpenHistory(a, a.Registry().purchaseHistory, Purchases()); }},
        {"purchaseHistory", "error",
         [](AppScene& a) {
             OpenHistory(a, a.Registry().purchaseHistory,
                         Answer("fail", "[]", "Could not load your purchases. Please try again."));
         }},
    };
}

}  // namespace qirova
