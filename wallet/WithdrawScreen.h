#pragma once
// The withdrawal form: the balances and processing fee the server announces, a transfer mode (UPI
// address, paytm phone number or bank account with IFSC code), the amount with a preview of what
// the player receives, and one "RequestTransfer" at a time behind the busy indicator.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "engine/Sequence.h"
#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"
#include "wallet/WithdrawRecords.h"

namespace eng {
class Button;
class InputField;
class Node;
class Text;
class Toggle;
}  // namespace eng

namespace qirova {

class WithdrawScreen : public MonoTemplate {
public:
    static inline WithdrawScreen* instance = nullptr;

    static constexpr int kMaxAmount = 9999;
    static constexpr int kMinAmount = 100;
    static constexpr int kMinTestAmount = 1;  // with the remote "withdrawTest" switch on
    static constexpr double kMessageSeconds = 5;
    // Longest text each input takes.
    static constexpr int kAmountDigits = 5;
    static constexpr int kUpiChars = 50;
    static constexpr int kPhoneDigits = 10;
    static constexpr int kAccountDigits = 18;
    static constexpr int kIfscChars = 11;

    WithdrawScreen();
    ~WithdrawScreen() override;

    // ---- layout ----
    eng::Toggle* UPI = nullptr;
    eng::Toggle* paytm = nullptr;
    eng::Toggle* bank = nullptr;
    eng::Text* depositamt = nullptr;
    eng::Text* depositWin = nullptr;
    eng::Text* depositTotal = nullptr;
    eng::Text* withdrawamt = nullptr;
    eng::Text* withdrawFee = nullptr;
    eng::Text* withdrawTotal = nullptr;
    eng::Text* feePercent = nullptr;  // the announced fee in percent; optional
    eng::InputField* txtAmount = nullptr;
    eng::InputField* txtUpi = nullptr;
    eng::InputField* txtphoneNumber = nullptr;
    eng::InputField* txtAccountNumber = nullptr;
    eng::InputField* txtifscCode = nullptr;
    // the rows holding each input, shown only for the fields of the current mode
    eng::Node* amountRow = nullptr;
    eng::Node* upiRow = nullptr;
    eng::Node* phoneRow = nullptr;
    eng::Node* accountRow = nullptr;
    eng::Node* ifscRow = nullptr;
    eng::Text* txtMessage = nullptr;
    eng::Button* withdrawButton = nullptr;
    eng::Button* closeButton = nullptr;  // the title bar's back button

    // ---- state ----
    std::string PaymentType = "upi";
    double Pfee = 0;
    std::string previousEventCallPlayerId;

    void callEvent();
    void Reset();
    void upiToggleButtonTap();
    void paytmToggleButtonTap();
    void bankToggleButtonTap();
    void EnablePaymentOptions(bool upiOption, bool bankAccountOption, bool paytmOption,
                              const std::string& defaultOption);
    void AmountValueChanged();
    void AmountValueEndEdit();
    void WithdrawButtonTap();
    bool IswithDrawDetailValid();
    void removeAllMessage();
    void CloseButtonTap();
    void movetohomeScreen();

    void ResponseOfGetWithdrawData(const std::string& packet);
    void ResponseOfRequestTransfer(const std::string& packet);

    // The smallest amount accepted now: 1 with the remote test switch on, else 100.
    static int LowerLimit();
    // "Amount will be in between <lower> to 9999"
    static std::string RangeMessage(int lower);
    bool IsTransferOut() const { return transferOut; }
    bool IsWaiting() const { return loaderShown; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Form {
        std::string amount, upi, phone, account, ifsc;
    };
    Form ReadInputs() const;
    // The amount as a whole number within the limits; otherwise the range message, the input emptied.
    bool AmountWithinLimits();
    void ShowInline(const std::string& text);
    eng::Sequence ClearMessageLater();
    void ShowWait(bool shown);
    void SetTransferOut(bool out);
    void ShowMessage(const std::string& text);
    void ShowRows(bool upi, bool phone, bool account, bool ifsc);
    static void SwitchOn(eng::Toggle* toggle);

    bool loaderShown = false;
    bool transferOut = false;
    eng::SequenceHandle messageRoutine;
    std::shared_ptr<WithdrawScreen*> self;
};

}  // namespace qirova
