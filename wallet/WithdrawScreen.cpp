/*
 * Runs the withdrawal form from opening to the server's verdict. Each opening resets the form to
 * UPI and asks for the balances, fee and offered modes; the answer fills the labels and selects
 * the default mode. A tap on the withdraw button checks the inputs, then sends one transfer and
 * blocks further ones until an answer or the end of the wait releases it. Callbacks reach the
 * screen through a weak handle and drop answers meant for another player, since both the screen
 * and the player can change while a request is out.
 */
#include "wallet/WithdrawScreen.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/Button.h"
#include "engine/InputField.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/SocketGameManager.h"
#include "shell/MessagePanel.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"
#include "shell/flow/RemoteConfigData.h"
#include "wallet/HistoryList.h"

namespace qirova {

using platform::Log;

namespace {

// A whole number of digits only; empty for anything else.
std::optional<long long> WholeNumber(const std::string& text) {
    // 18 digits fit a long long whatever they are, so the length test rules out overflow before
    // parsing.
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12a" parses as 12 with ptr short
    // of the end and is refused. It also takes a leading minus, hence the test for negative
    // values.
    if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
    return value;
}

void SetLine(eng::Text* line, const std::string& text) {
    if (line) line->SetText(text);
}

void ShowNode(eng::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

const std::string& TextOf(const eng::InputField* field) {
    // A reference is returned, so the empty text for a missing field has to outlive the call.
    static const std::string kNone;
    return field ? field->GetText() : kNone;
}

// Finite and not negative; anything else is logged and taken as 0.
double Amount(double value, const char* key) {
    if (std::isfinite(value) && value >= 0) return value;
    Log::Warning(std::string("GetWithdrawData: \"") + key + "\" is negative or not a number; shown as 0");
    return 0;
}

}  // namespace

// The shared cell holds the address of this screen, and callbacks keep weak pointers to it. The
// destructor sets it to null, so a callback that arrives later finds either no cell or a null in
// it and leaves the screen alone.
WithdrawScreen::WithdrawScreen() : self(std::make_shared<WithdrawScreen*>(this)) {
    instance = this;
}

WithdrawScreen::~WithdrawScreen() {
    *self = nullptr;
    // A newer screen may have taken over the static pointer; it must not be cleared then.
    if (instance == this) instance = nullptr;
}

// ---- opening and closing ----

void WithdrawScreen::OnEnable() {
    upiToggleButtonTap();
    callEvent();
}

void WithdrawScreen::OnDisable() {
    // the next opening starts on UPI
    SwitchOn(UPI);
    // The second argument keeps the listeners quiet; they would run the mode handlers on a form
    // that is being hidden.
    if (paytm) paytm->SetIsOn(false, false);
    if (bank) bank->SetIsOn(false, false);
    removeAllMessage();
}

void WithdrawScreen::callEvent() {
    const std::string player = HistoryList::CurrentPlayerId();
    // The busy indicator is for a player's first request only. Player A opening the form twice
    // sees it once, and the second time the figures are refreshed in the background; if player B
    // follows, it shows again.
    const bool firstVisit = previousEventCallPlayerId != player;
    previousEventCallPlayerId = player;
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"GetWithdrawData\" not sent: no request emitter");
        return;
    }
    std::weak_ptr<WithdrawScreen*> weak = self;
    // The player id is captured at sending time and compared when the answer comes, so that one
    // player's balances are not shown to another.
    net::AckCallback ack = [weak, player](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) {
            if (reply.Answered()) Log::Debug("GetWithdrawData  : " + platform::MaskSecrets(reply.args));
            return;
        }
        WithdrawScreen& screen = **alive;
        // Comes before the checks below, because the indicator has to go down for a missing or
        // foreign answer too.
        screen.ShowWait(false);
        if (!reply.Answered()) {
            Log::Debug(std::string("GetWithdrawData: no answer (") + net::Describe(reply.failure) + ")");
            return;
        }
        if (player != HistoryList::CurrentPlayerId()) {
            Log::Debug("GetWithdrawData  : " + platform::MaskSecrets(reply.args));
            Log::Debug("GetWithdrawData: the answer was for another player; ignored");
            return;
        }
        screen.ResponseOfGetWithdrawData(reply);
    };
    if (!firstVisit) {
        requests->GetWithdrawData(std::move(ack));
        return;
    }
    ShowWait(true);
    AnswerWait wait;
    // Runs when the wait is given up, and needs the same handle test as the answer, as the screen
    // may be gone by then.
    wait.stop = [weak] {
        if (auto alive = weak.lock(); alive && *alive) (*alive)->ShowWait(false);
    };
    // Tells the waiting code whether the player is still looking at this form.
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    requests->GetWithdrawData(ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void WithdrawScreen::ResponseOfGetWithdrawData(const std::string& packet) {
    Log::Debug("GetWithdrawData  : " + platform::MaskSecrets(packet));
    // The answer callback has already done this; the repeat costs nothing because ShowWait ignores
    // a state it is already in.
    ShowWait(false);
    auto response = PokerEventResponse<GetWithdrawData>::FromPacket(packet);
    if (!response) {
        Log::Warning("GetWithdrawData: " + response.error() + "; the form stays as it is");
        return;
    }
    if (!response->IsSuccess()) {
        if (IsActiveAndEnabled()) ShowMessage(response->message);
        return;
    }
    const GetWithdrawData& data = response->result;
    const double deposit = Amount(data.depositAmount, "depositAmount");
    const double winnings = Amount(data.winAmount, "winAmount");
    SetLine(depositamt, UtilityManager::DecimalFormat(deposit));
    SetLine(depositWin, UtilityManager::DecimalFormat(winnings));
    SetLine(depositTotal, UtilityManager::DecimalFormat(deposit + winnings));
    Pfee = Amount(data.processingFee, "processingFee");
    // Above 100 percent the fee would exceed the amount and the preview would show a negative
    // payout.
    if (Pfee > 100) {
        Log::Warning("GetWithdrawData: a processing fee above 100 percent; held at 100");
        Pfee = 100;
    }
    SetLine(feePercent, "Processing fee " + UtilityManager::ShortestNumber(Pfee) + "%");
    // Brings the form to a known state with UPI lit. EnablePaymentOptions relies on it: if UPI is
    // the default, it finds the toggle on and has nothing left to do.
    upiToggleButtonTap();
    EnablePaymentOptions(data.upiOption, data.bankAccountOption, data.paytmOption, data.defaultOption);
}

// ---- the transfer modes ----

void WithdrawScreen::ShowRows(bool upi, bool phone, bool account, bool ifsc) {
    ShowNode(amountRow, true);
    ShowNode(upiRow, upi);
    ShowNode(phoneRow, phone);
    ShowNode(accountRow, account);
    ShowNode(ifscRow, ifsc);
}

void WithdrawScreen::SwitchOn(eng::Toggle* toggle) {
    if (toggle) toggle->SetIsOn(true, false);
}

// Every mode handler starts here, so the inputs of one mode are emptied before another is shown
// and cannot travel along in a later request.
void WithdrawScreen::Reset() {
    for (eng::Node* row : {amountRow, upiRow, phoneRow, accountRow, ifscRow}) ShowNode(row, false);
    for (eng::InputField* field : {txtAmount, txtUpi, txtphoneNumber, txtAccountNumber, txtifscCode})
        if (field) field->SetText("");
    PaymentType = "upi";
}

void WithdrawScreen::upiToggleButtonTap() {
    Reset();
    PaymentType = "upi";
    SwitchOn(UPI);  // the mode shown and the toggle lit stay the same
    ShowRows(true, false, false, false);
}

void WithdrawScreen::paytmToggleButtonTap() {
    Reset();
    PaymentType = "paytm";
    SwitchOn(paytm);
    ShowRows(false, true, false, false);
}

void WithdrawScreen::bankToggleButtonTap() {
    Reset();
    // This is the name sent with the request and tested in IswithDrawDetailValid; the server's
    // default option calls the same mode "bank".
    PaymentType = "banktransfer";
    SwitchOn(bank);
    ShowRows(false, false, true, true);
}

void WithdrawScreen::EnablePaymentOptions(bool upiOption, bool bankAccountOption, bool paytmOption,
                                          const std::string& defaultOption) {
    if (UPI) UPI->GetNode().SetActive(upiOption);
    if (bank) bank->GetNode().SetActive(bankAccountOption);
    if (paytm) paytm->GetNode().SetActive(paytmOption);
    eng::Toggle* chosen = defaultOption == "bank" ? bank : defaultOption == "paytm" ? paytm : UPI;
    // Compares toggles rather than names, so an unknown default, which falls to UPI above, is
    // checked against the UPI switch.
    const bool chosenOffered = chosen == bank ? bankAccountOption : chosen == paytm ? paytmOption : upiOption;
    if (!chosenOffered) {
        // a default the server does not offer would leave a mode selected that has no toggle
        chosen = upiOption ? UPI : bankAccountOption ? bank : paytmOption ? paytm : UPI;
        Log::Warning("GetWithdrawData: the default mode \"" + defaultOption + "\" is not offered");
    }
    // A toggle that is already on has had its mode set up, so nothing more is needed.
    if (!chosen || chosen->IsOn()) return;
    chosen->SetIsOn(true);  // its listener selects the mode
}

// ---- the amount ----

void WithdrawScreen::AmountValueChanged() {
    const std::string& text = TextOf(txtAmount);
    const std::optional<long long> a = WholeNumber(text);
    if (text.empty() || !a) {
        for (eng::Text* line : {withdrawamt, withdrawFee, withdrawTotal}) SetLine(line, "");
        return;
    }
    const double amount = double(*a);
    // The fee is taken out of the requested amount, not added to it. With 1000 entered and a fee
    // of 2.5 percent, withdrawFee shows 25, withdrawamt shows the 975 left, and withdrawTotal
    // shows the 1000 asked for.
    const double fee = amount * Pfee / 100;
    SetLine(withdrawamt, UtilityManager::ShortestNumber(amount - fee));
    SetLine(withdrawFee, UtilityManager::ShortestNumber(fee));
    SetLine(withdrawTotal, UtilityManager::ShortestNumber(amount));
}

int WithdrawScreen::LowerLimit() {
    RemoteConfigData* remote = RemoteConfigData::instance;
    // Without a remote configuration the normal minimum of 100 applies.
    return remote && remote->WithdrawTestMode() ? kMinTestAmount : kMinAmount;
}

std::string WithdrawScreen::RangeMessage(int lower) {
    return "Amount will be in between " + std::to_string(lower) + " to " + std::to_string(kMaxAmount);
}

bool WithdrawScreen::AmountWithinLimits() {
    const int lower = LowerLimit();
    const std::optional<long long> a = WholeNumber(TextOf(txtAmount));
    // Both ends are included: with the normal minimum, 100 and 9999 pass while 99 and 10000 do
    // not. Text that is not a whole number fails the same way.
    if (a && *a >= lower && *a <= kMaxAmount) return true;
    ShowMessage(RangeMessage(lower));
    if (txtAmount) txtAmount->SetText("");
    return false;
}

void WithdrawScreen::AmountValueEndEdit() {
    // hiding the form takes the focus from the field too; that is no end of editing
    if (!GetNode().ActiveInHierarchy()) return;
    // Leaving the field empty is no mistake at this point, so the preview is cleared without a
    // range message.
    if (TextOf(txtAmount).empty()) {
        for (eng::Text* line : {withdrawamt, withdrawFee, withdrawTotal}) SetLine(line, "");
        return;
    }
    AmountWithinLimits();
}

// ---- the request ----

WithdrawScreen::Form WithdrawScreen::ReadInputs() const {
    return {TextOf(txtAmount), TextOf(txtUpi), TextOf(txtphoneNumber), TextOf(txtAccountNumber),
            TextOf(txtifscCode)};
}

// Looks for the first empty input that the current mode needs, amount first, and names it in the
// inline line. The range of the amount is left to AmountWithinLimits, which WithdrawButtonTap
// calls next.
bool WithdrawScreen::IswithDrawDetailValid() {
    const Form form = ReadInputs();
    const char* problem = nullptr;
    if (form.amount.empty())
        problem = "Amount is empty";
    else if (PaymentType == "upi" && form.upi.empty())
        problem = "UPI is empty";
    else if (PaymentType == "paytm" && form.phone.empty())
        problem = "Phone number is empty";
    else if (PaymentType == "banktransfer" && form.account.empty())
        problem = "Account number is empty";
    else if (PaymentType == "banktransfer" && form.ifsc.empty())
        problem = "IFSC code is empty";
    if (!problem) return true;
    ShowInline(problem);
    return false;
}

void WithdrawScreen::WithdrawButtonTap() {
    if (transferOut) {
        Log::Debug("RequestTransfer: a request is already out; this tap is ignored");
        return;
    }
    if (!IswithDrawDetailValid()) return;
    // the limits hold however the amount got into the field
    if (!AmountWithinLimits()) return;
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"RequestTransfer\" not sent: no request emitter");
        return;
    }
    // A copy, so clearing the inputs later does not touch what is being sent.
    const Form form = ReadInputs();
    removeAllMessage();
    ShowWait(true);
    // The flag and the indicator are set before sending, so that an answer handled inside the call
    // can release them and is not overwritten afterwards.
    SetTransferOut(true);
    const std::string player = HistoryList::CurrentPlayerId();
    std::weak_ptr<WithdrawScreen*> weak = self;
    net::AckCallback ack = [weak, player](const net::AckReply& reply) {
        auto alive = weak.lock();
        if (!alive || !*alive) {
            if (reply.Answered()) Log::Debug("RequestTransfer  : " + platform::MaskSecrets(reply.args));
            return;
        }
        WithdrawScreen& screen = **alive;
        screen.ShowWait(false);
        // Released ahead of every check on the answer; an early return before this would leave the
        // button dead.
        screen.SetTransferOut(false);
        if (!reply.Answered()) {
            Log::Debug(std::string("RequestTransfer: no answer (") + net::Describe(reply.failure) + ")");
            return;
        }
        if (player != HistoryList::CurrentPlayerId()) {
            Log::Debug("RequestTransfer  : " + platform::MaskSecrets(reply.args));
            Log::Debug("RequestTransfer: the answer was for another player; ignored");
            return;
        }
        screen.ResponseOfRequestTransfer(reply);
    };
    AnswerWait wait;
    // If the wait ends without the answer callback, this is what frees the form, so it has to undo
    // the same two things.
    wait.stop = [weak] {
        if (auto alive = weak.lock(); alive && *alive) {
            (*alive)->ShowWait(false);
            (*alive)->SetTransferOut(false);
        }
    };
    wait.playerWaits = [weak] {
        auto alive = weak.lock();
        return alive && *alive && (*alive)->IsActiveAndEnabled();
    };
    // The amount goes out as typed, before the fee, and PaymentType tells which of the other
    // fields counts.
    requests->RequestTransfer(PaymentType, form.phone, form.upi, form.account, form.ifsc, form.amount,
                              ui->AwaitAnswer(std::move(ack), std::move(wait)));
}

void WithdrawScreen::ResponseOfRequestTransfer(const std::string& packet) {
    Log::Debug("RequestTransfer  : " + platform::MaskSecrets(packet));
    ShowWait(false);
    // The result is taken as raw JSON since just the status and the message are used.
    auto response = PokerEventResponse<nlohmann::json>::FromPacket(packet);
    if (!response) {
        Log::Warning("RequestTransfer: " + response.error() + "; the form stays as it is");
        return;
    }
    if (!response->IsSuccess()) {
        ShowMessage(response->message);
        return;
    }
    MessagePanel* panel = GetMessagePanel();
    const std::string text = eng::CutText(response->message, limits::kMessage);
    // "Ok" leads home only from this screen; a player who has gone elsewhere just reads it
    if (panel && IsActiveAndEnabled()) {
        // The message can stay open longer than this screen lives, so "Ok" goes through the weak
        // handle as well.
        std::weak_ptr<WithdrawScreen*> weak = self;
        panel->DisplayMessage(text, [weak] {
            if (auto alive = weak.lock(); alive && *alive && (*alive)->IsActiveAndEnabled())
                (*alive)->movetohomeScreen();
        });
    } else if (panel) {
        panel->DisplayMessage(text);
    }
    // Empties the form after a successful request; another tap then stops at "Amount is empty"
    // instead of sending the same transfer again.
    upiToggleButtonTap();
}

// ---- messages and navigation ----

void WithdrawScreen::ShowInline(const std::string& text) {
    SetLine(txtMessage, text);
    // The timer of an earlier message must go first. With one message at 0 s and another at 3 s,
    // the old timer would wipe the second at 5 s; this way it stays until 8 s.
    StopSequence(messageRoutine);
    if (IsActiveAndEnabled()) messageRoutine = StartSequence(ClearMessageLater());
}

eng::Sequence WithdrawScreen::ClearMessageLater() {
    co_await eng::Wait{kMessageSeconds};
    SetLine(txtMessage, "");
}

void WithdrawScreen::removeAllMessage() {
    StopSequence(messageRoutine);
    SetLine(txtMessage, "");
}

void WithdrawScreen::ShowMessage(const std::string& text) {
    if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(eng::CutText(text, limits::kMessage));
}

// Passes on changes only, so repeated calls are harmless and this screen never closes a loader it
// did not open itself.
void WithdrawScreen::ShowWait(bool shown) {
    if (shown == loaderShown) return;
    loaderShown = shown;
    if (UIManager* ui = GetUIManager()) ui->OpenLoader(shown, "");
}

// The flag is what WithdrawButtonTap tests; the button's state follows it and may be absent from
// the layout.
void WithdrawScreen::SetTransferOut(bool out) {
    transferOut = out;
    if (withdrawButton) withdrawButton->interactable = !out;
}

void WithdrawScreen::CloseButtonTap() {
    MyExtension::Close(this);
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
}

void WithdrawScreen::movetohomeScreen() {
    if (UIManager* ui = GetUIManager()) ui->ShowHomeScreen();
    MyExtension::Close(this);
}

}  // namespace qirova
