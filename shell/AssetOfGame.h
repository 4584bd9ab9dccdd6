#pragma once
// The persistent holder of the signed-in user's record, the avatar pictures, the default pictures
// and the seat identifier of the last room entry. One instance for the life of the process.
#include <optional>
#include <string>
#include <vector>

#include "engine/Texture.h"
#include "shell/PlayerDetails.h"

namespace platform {
class PreferenceStore;
}

namespace qirova {

struct ProfileAvatarList {
    std::vector<eng::SpriteRef> profileAvatarSprite;  // an `avatar` index points into this
};

class AssetOfGame {
public:
    // Fills the avatar list and the default pictures with the pictures drawn by code.
    AssetOfGame();
    explicit AssetOfGame(platform::PreferenceStore* prefs) : AssetOfGame() { this->prefs = prefs; }

    // Empty before sign-in and after a forced logout.
    std::optional<PlayerDetails> SavedLoginData;
    ProfileAvatarList profileAvatarList;
    std::string uniqueId;
    eng::SpriteRef spDefaultImage;
    eng::SpriteRef spDefaultBannerImage;
    // Where "player_number" goes; the registry's store when null.
    platform::PreferenceStore* prefs = nullptr;

    // Keeps the record and stores its phone number under "player_number".
    void SetPlayerDetails(PlayerDetails details);

    // The avatar picture for an index; null (and a log line) outside the list.
    eng::SpriteRef Avatar(int index) const;
};

}  // namespace qirova
