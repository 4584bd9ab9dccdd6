#pragma once
// The terms and conditions page, reached from the settings screen.
#include "content/ContentPage.h"

namespace qirova {

class TermsAndConditions : public ContentPage {
public:
    TermsAndConditions() : ContentPage("TermsDetails  : ") {}
    // Back to the settings screen.
    void CloseWindow();

protected:
    void SendRequest(SocketGameManager& requests, SocketGameManager::Ack ack) override;
    const char* RequestName() const override { return "TermsDetails"; }
};

}  // namespace qirova
