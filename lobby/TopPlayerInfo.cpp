/*
 * Puts the signed-in player's balance, shortened name and picture on a card, reading them from the
 * login data held by the asset object. Without that data SetPlayerData changes nothing. ShortName
 * steps through the name with CharLength, so its cut falls between whole characters.
 */
#include "lobby/TopPlayerInfo.h"

#include "engine/Image.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "shell/AssetOfGame.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

namespace {

// Length in bytes of the UTF-8 character that starts at s[i]; a byte that does not start a
// well-formed character counts as one character of its own.
std::size_t CharLength(const std::string& s, std::size_t i) {
    // The top bits of the first byte give the length: 0xE2 shifted right by 4 is 0xE, so three
    // bytes.
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 1;
    // A character cut off by the end of the string counts as one byte, which keeps ShortName's
    // index within the string.
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

std::string TopPlayerInfo::ShortName(const std::string& username) {
    if (auto space = username.find(' '); space != std::string::npos) return username.substr(0, space);
    std::size_t chars = 0, cut = 0;
    for (std::size_t i = 0; i < username.size(); i += CharLength(username, i)) {
        // The byte offset of the tenth character: "abcdefghijk" gives 9 and becomes
        // "abcdefghi...".
        if (chars == kNameLength) cut = i;
        ++chars;
    }
    if (chars < kNameLength) return username;
    // With exactly nine characters the loop never meets a tenth and cut is still 0, which would
    // leave only the dots.
    if (chars == kNameLength) cut = username.size();
    return username.substr(0, cut) + "...";
}

void TopPlayerInfo::SetPlayerData() {
    UIManager* ui = UIManager::instance;
    AssetOfGame* asset = ui ? ui->assetOfGame : nullptr;
    if (!asset || !asset->SavedLoginData) {
        Log::Warning("TopPlayerInfo: nobody is signed in; the card keeps what it shows");
        return;
    }
    const PlayerDetails& user = *asset->SavedLoginData;
    if (txtCoins) txtCoins->SetText(UtilityManager::DecimalFormat(user.totalBalance));
    if (playerName) playerName->SetText(eng::CutText(ShortName(user.username), limits::kName));
    if (profileImage && !profileImage->GetSprite()) {
        eng::SpriteRef avatar = asset->Avatar(user.avatar);
        profileImage->SetSprite(avatar ? avatar : asset->spDefaultImage);
    }
}

}  // namespace qirova
