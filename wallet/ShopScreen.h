#pragma once
// The payment page of an order. The gateway's page opens in the system browser; this sheet says
// so until the server closes it with "ClosePaymentPage", or the player closes it (button or back
// key). Only http and https addresses are handed to the browser.
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "platform/net/Socket.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace qirova {

class ShopScreen : public MonoTemplate {
public:
    static constexpr double kOpenDelay = 0.2;
    static constexpr const char* kOpened = "The payment page is open in your browser.";
    static constexpr const char* kNotOpened = "The payment page could not be opened.";

    std::string Url;
    eng::Text* statusText = nullptr;
    eng::Button* btnOpenAgain = nullptr;
    eng::Button* btnClose = nullptr;

    void SetData(const std::string& url);
    void ResponseOfClosePaymentPage(const std::string& packet);
    void CloseWindow();
    // Hands Url to the browser; false when it is no web address or nothing opened it.
    bool OpenInBrowser();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Sequence webviewcall();
    void Listen(bool on);
    std::vector<std::pair<std::string, net::HandlerId>> handlers;
    net::Socket* listened = nullptr;
    eng::Subscription keys;
    eng::SequenceHandle opening;
};

}  // namespace qirova
