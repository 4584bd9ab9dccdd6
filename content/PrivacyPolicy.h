#pragma once
// The privacy policy page, reached from the settings screen.
#include "content/ContentPage.h"

namespace qirova {

class PrivacyPolicy : public ContentPage {
public:
    PrivacyPolicy() : ContentPage("PrivacyPolicyDetails  : ") {}
    // Back to the settings screen.
    void CloseWindow();

protected:
    void SendRequest(SocketGameManager& requests, SocketGameManager::Ack ack) override;
    const char* RequestName() const override { return "PrivacyPolicyDetails"; }
    void OnTextReceived(const std::string& text) override;
};

}  // namespace qirova
