#pragma once
// The popup over the table listing when the server refuses a seat for lack of balance: it offers
// the deposit screen.
#include "shell/MonoTemplate.h"

namespace qirova {

class PlayOnlineInsufficientBalancePopup : public MonoTemplate {
public:
    // Opens the deposit screen and closes the popup.
    void OpenAddCash();
    void ClosePanel();
};

}  // namespace qirova
