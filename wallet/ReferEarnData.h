#pragma once
// One row of the referral list: when the user joined, their name, games played and the
// commission earned from them.
#include "shell/MonoTemplate.h"
#include "wallet/ReferAndEarnRecords.h"

namespace eng {
class Text;
}

namespace qirova {

class ReferEarnData : public MonoTemplate {
public:
    static constexpr std::size_t kDateChars = 32;

    eng::Text* date = nullptr;
    eng::Text* PlayerName = nullptr;
    eng::Text* totalGames = nullptr;
    eng::Text* totalCommission = nullptr;
    referResultItemData ReferData;

    void SetData(const referResultItemData& data);
};

}  // namespace qirova
