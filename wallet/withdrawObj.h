#pragma once
// One row of the withdrawal history: the request's identifier, date, amount and approval status,
// the status coloured by how the request ended.
#include <cstddef>

#include "engine/Math.h"
#include "shell/MonoTemplate.h"
#include "wallet/WithdrawRecords.h"

namespace eng {
class Text;
}

namespace qirova {

class withdrawObj : public MonoTemplate {
public:
    static constexpr eng::Color kConfirmed{0, 255, 0};
    static constexpr eng::Color kRejected{255, 0, 0};
    static constexpr eng::Color kPending{255, 235, 4};  // (1, 0.92, 0.016)
    // Server text in a row is cut to this many characters.
    static constexpr std::size_t kCellChars = 40;

    eng::Text* ID = nullptr;
    eng::Text* date = nullptr;
    eng::Text* amount = nullptr;
    eng::Text* Status = nullptr;
    getUserWithdrawListData Data;

    void Reset();
    void SetData(const getUserWithdrawListData& record);
    static eng::Color StatusColor(const std::string& adminstatus);
};

}  // namespace qirova
