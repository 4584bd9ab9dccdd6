/*
 * Fills the picture list at construction, then keeps the user's record and answers avatar lookups
 * against that list's current size.
 */
#include "shell/AssetOfGame.h"

#include "platform/log/DebugLog.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/Art.h"
#include "shell/UIManager.h"

namespace qirova {

AssetOfGame::AssetOfGame() {
    profileAvatarList.profileAvatarSprite = art::Avatars();
    spDefaultImage = art::DefaultProfilePicture();
    spDefaultBannerImage = art::DefaultBanner();
}

void AssetOfGame::SetPlayerDetails(PlayerDetails details) {
    // Copied before the move below, which leaves details.phno with an unspecified value.
    std::string phno = details.phno;
    SavedLoginData = std::move(details);
    platform::PreferenceStore* store = prefs;
    if (!store && UIManager::instance) store = UIManager::instance->services.prefs;
    if (store)
        store->SetString("player_number", phno);
    else
        platform::Log::Warning("AssetOfGame: no preference store, \"player_number\" not stored");
}

eng::SpriteRef AssetOfGame::Avatar(int index) const {
    const auto& list = profileAvatarList.profileAvatarSprite;
    // Negatives are caught before the cast, which would turn -1 into a huge size_t. With 8
    // pictures, 7 is the last index served.
    if (index < 0 || size_t(index) >= list.size()) {
        platform::Log::Warning("AssetOfGame: avatar " + std::to_string(index) + " is outside the list of " +
                               std::to_string(list.size()));
        return nullptr;
    }
    return list[size_t(index)];
}

}  // namespace qirova
