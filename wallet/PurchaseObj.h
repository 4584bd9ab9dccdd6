#pragma once
// One row of the purchase history: the order's identifier, date, amount and outcome, green when
// the payment went through and red otherwise.
#include <cstddef>

#include "engine/Math.h"
#include "shell/MonoTemplate.h"
#include "wallet/WithdrawRecords.h"

namespace eng {
class Text;
}

namespace qirova {

class PurchaseObj : public MonoTemplate {
public:
    static constexpr eng::Color kSucceeded{0, 255, 0};
    static constexpr eng::Color kFailed{255, 0, 0};
    // Server text in a row is cut to this many characters.
    static constexpr std::size_t kCellChars = 40;

    eng::Text* ID = nullptr;
    eng::Text* date = nullptr;
    eng::Text* amount = nullptr;
    eng::Text* Status = nullptr;
    getPurchaseListData Data;

    void Reset();
    void SetData(const getPurchaseListData& record);
    static eng::Color StatusColor(const std::string& status);
};

}  // namespace qirova
