/*
 * Fills and clears one seat of the private room. setData and ResetData switch the seat between
 * taken and empty, and ShowPicture, which is static and so usable without a seat, picks between
 * download and local avatar. Layout pointers are checked before use, so a seat may lack any of
 * them.
 */
#include "lobby/privateJoiners.h"

#include <optional>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "platform/log/DebugLog.h"
#include "session/Constants.h"
#include "shell/AssetOfGame.h"
#include "shell/AssetPath.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

void privateJoiners::setData(const JoinersItem& item) {
    data = item;
    taken = true;
    if (PlayerName) PlayerName->SetText(eng::CutText(item.playerName, limits::kName));
    if (waitingLine) waitingLine->SetActive(false);
    ShowPicture(ProfilePic, item, "privateJoiners");
}

void privateJoiners::ResetData() {
    data = {};
    taken = false;
    if (PlayerName) PlayerName->SetText("");
    if (waitingLine) waitingLine->SetActive(true);
    if (ProfilePic && DefaultSprite) ProfilePic->SetSprite(DefaultSprite);
}

void privateJoiners::ShowPicture(eng::Image* target, const JoinersItem& item, const char* where) {
    if (!target) return;
    // An empty name and "default.png" both mean no picture of the player's own, so they go to the
    // avatar without a warning.
    if (!item.profilePic.empty() && item.profilePic != "default.png") {
        const std::optional<std::string> path = SafeAssetPath(item.profilePic);
        const std::string origin = path ? Constants::GetBaseUrl() : std::string();
        if (!path)
            Log::Warning(std::string(where) +
                         ": a picture address that is not a path on the asset origin; the avatar is shown");
        else if (!UtilityManager::Instance)
            Log::Warning(std::string(where) + ": no picture download service; the avatar is shown");
        if (path && !origin.empty() && UtilityManager::Instance) {
            // another player's picture: the user's own picture elsewhere stays as it is
            UtilityManager::Instance->DownloadImage(origin + *path, target, true, true);
            // Leaves before the avatar code, which would otherwise set its own sprite on the same
            // image.
            return;
        }
    }
    UIManager* ui = UIManager::instance;
    eng::SpriteRef avatar = ui && ui->assetOfGame ? ui->assetOfGame->Avatar(item.avatar) : nullptr;
    // an avatar number outside the list shows the default picture, not the last player's
    if (!avatar && ui && ui->assetOfGame) avatar = ui->assetOfGame->spDefaultImage;
    // If neither an avatar nor the default picture is found, the target keeps the sprite it had.
    if (avatar) target->SetSprite(avatar);
}

}  // namespace qirova
