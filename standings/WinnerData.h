#pragma once
// One row of a leaderboard list: rank, name, phone text and amount over a background picked by
// the row's place in the list.
#include <vector>

#include "engine/Texture.h"
#include "shell/MonoTemplate.h"
#include "standings/LeaderboardRecords.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace qirova {

class WinnerData : public MonoTemplate {
public:
    // Characters of the phone text a row shows.
    static constexpr std::size_t kMobileChars = 20;

    // ---- layout ----
    std::vector<eng::SpriteRef> ranks;  // backgrounds, used in turn
    eng::Image* Bg = nullptr;
    eng::Text* PlayerRank = nullptr;
    eng::Text* PlayerName = nullptr;
    eng::Text* PlayerMobile = nullptr;
    eng::Text* PlayerChips = nullptr;

    // ---- state ----
    LeaderboardResult Data;

    void SetData(const LeaderboardResult& resData, int i);
    void Reset();
};

}  // namespace qirova
