#pragma once
// The small player card at the top of the home screen and the tournament list: the signed-in
// player's picture, short name and balance.
#include <string>

#include "engine/Component.h"

namespace eng {
class Text;
class Image;
}  // namespace eng

namespace qirova {

class TopPlayerInfo : public eng::Component {
public:
    static constexpr std::size_t kNameLength = 9;  // characters kept of a name without a space

    eng::Text* playerName = nullptr;
    eng::Image* profileImage = nullptr;
    eng::Text* txtCoins = nullptr;

    // Name and balance from the signed-in record; the picture is the registry's, and gets the
    // avatar of the record only while it shows nothing.
    void SetPlayerData();

    // The part before the first space; otherwise the first 9 characters and "..." for a name of 9
    // or more characters; otherwise the name. Counts characters, not bytes, of UTF-8 text.
    static std::string ShortName(const std::string& username);
};

}  // namespace qirova
