#pragma once
// A UPI payment address shown as a QR code for the player's phone, with a button that copies
// the address; for devices without a UPI app. It closes by itself when the server says the
// payment is over ("ClosePaymentPage"), and with its close button or the back key.
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace qirova {

class StoreScreen;

class UpiPaymentPanel : public MonoTemplate {
public:
    static constexpr const char* kCopied = "UPI address copied";
    static constexpr std::size_t kShownAddressChars = 120;

    eng::Image* qrImage = nullptr;
    eng::Text* addressText = nullptr;
    eng::Button* btnCopy = nullptr;
    eng::Button* btnClose = nullptr;
    StoreScreen* store = nullptr;
    std::string upiPayload;

    // Draws the address and shows the panel; false (nothing shown) when it cannot be drawn.
    bool SetData(const std::string& upiPayload);
    void CopyAddress();
    void ClosePanel();
    void ResponseOfClosePaymentPage(const std::string& packet);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Listen(bool on);
    std::vector<std::pair<std::string, net::HandlerId>> handlers;
    net::Socket* listened = nullptr;
    eng::Subscription keys;
};

}  // namespace qirova
