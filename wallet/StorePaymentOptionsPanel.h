#pragma once
// The sheet with the two ways to pay an order: UPI, and card or bank on the gateway's payment
// page. It slides in while the order is created; both choices stay inert until their address is
// known. The back key closes it like its close button.
#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Node;
class Text;
}  // namespace eng

namespace qirova {

class StoreScreen;

class StorePaymentOptionsPanel : public MonoTemplate {
public:
    static constexpr const char* kPreparing = "Preparing your order...";
    static constexpr const char* kChoose = "Choose how you want to pay";

    eng::Button* btnClosePopup = nullptr;
    eng::Button* btnUpi = nullptr;
    eng::Button* btnCardBank = nullptr;
    eng::Node* sheet = nullptr;
    eng::Text* statusText = nullptr;
    StoreScreen* store = nullptr;

    bool isPopupOpened = false;
    eng::Vec2 popupPositionClose{};
    eng::Vec2 popupPositionOpen{};
    double animationTime = 0.25;
    std::string upiPayload;
    std::string paymentLink;

    void ResetPopup();
    void OpenPanel();
    void SetData(const std::string& paymentLink, const std::string& upiPayload);
    void ClosePanel(bool forcefully);
    void OpenUpiOption();
    void OpenCardBankOption();
    void OpenUPIPayload();
    void OpenPaymentLink();
    // The close button and the back key: the order is given up.
    void CloseByPlayer();

    bool Sliding() const { return IsSequenceRunning(slide); }
    // Whether a payment page address may be handed to the browser (http and https only).
    static bool IsWebAddress(const std::string& url);
    // Whether an address is a UPI payment address ("upi:").
    static bool IsUpiAddress(const std::string& url);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Sequence Slide(eng::Vec2 from, eng::Vec2 to, bool opening);
    void RefreshChoices();
    void SheetAt(eng::Vec2 position);

    eng::SequenceHandle slide;
    eng::Subscription keys;
};

}  // namespace qirova
