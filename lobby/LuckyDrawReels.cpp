/*
 * Gives the reel panels their common steps: telling the player's own entry from an opponent's,
 * shortening names, choosing a picture and starting columns. The player's id, the avatars and the
 * default picture come from the asset object of UIManager, so the helpers that need it test for it
 * and fall back when it is absent.
 */
#include "lobby/LuckyDrawReels.h"

#include <algorithm>
#include <optional>

#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "lobby/SlotReel.h"
#include "platform/log/DebugLog.h"
#include "session/Constants.h"
#include "shell/AssetOfGame.h"
#include "shell/AssetPath.h"
#include "shell/MyExtension.h"
#include "shell/TextLimits.h"
#include "shell/UIManager.h"
#include "shell/UtilityManager.h"

namespace qirova {

using platform::Log;

void LuckyDrawReels::OnWinOkButtonTap() {
    if (!IsReelSpinning()) MyExtension::Close(this);
}

// Null when either level above is missing, so callers test the result before using it.
eng::Node* LuckyDrawReels::FrameOf(const eng::Image* picture) {
    eng::Node* above = picture ? picture->GetNode().Parent() : nullptr;
    return above ? above->Parent() : nullptr;
}

bool LuckyDrawReels::IsOwnEntry(const Joinersusers& entry) {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->assetOfGame || !ui->assetOfGame->SavedLoginData) return false;
    const std::string& mine = ui->assetOfGame->SavedLoginData->playerId;
    // An empty saved id matches nobody; otherwise an entry without an id would pass for the
    // player.
    return !mine.empty() && entry.id == mine;
}

bool LuckyDrawReels::HasOwnPicture(const Joinersusers& entry) {
    return !entry.profilePic.empty() && entry.profilePic != "default.png";
}

std::string LuckyDrawReels::ShownName(const std::string& name) {
    return eng::CutText(name, limits::kName);
}

eng::SpriteRef LuckyDrawReels::AvatarPicture(int index) {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->assetOfGame) return nullptr;
    return ui->assetOfGame->Avatar(index);
}

void LuckyDrawReels::ShowPlayerPicture(eng::Image* target, const Joinersusers& entry) {
    if (!target) return;
    if (HasOwnPicture(entry)) {
        // The entry's value is joined to the base address only after SafeAssetPath accepts it; a
        // refused one leads to the avatar below.
        const std::optional<std::string> path = SafeAssetPath(entry.profilePic);
        const std::string origin = path ? Constants::GetBaseUrl() : std::string();
        if (!path)
            Log::Warning(
                "setOpponantData: a picture address that is not a path on the asset origin; the "
                "avatar is shown");
        if (path && !origin.empty() && UtilityManager::Instance) {
            // another player's picture: the user's own picture elsewhere stays as it is
            UtilityManager::Instance->DownloadImage(origin + *path, target, true, true);
            return;
        }
        if (path && !UtilityManager::Instance) Log::Warning("setOpponantData: no picture download service");
    }
    eng::SpriteRef avatar = AvatarPicture(entry.avatar);
    UIManager* ui = UIManager::instance;
    // an avatar number outside the list shows the default picture, not the last player's
    if (!avatar && ui && ui->assetOfGame) avatar = ui->assetOfGame->spDefaultImage;
    // With neither avatar nor default picture the target keeps its present sprite.
    if (avatar) target->SetSprite(avatar);
}

void LuckyDrawReels::StartColumns(size_t count) {
    // The smaller number wins: a count of 1 with three reels starts column 0 alone, and a count
    // above the list's size cannot index past it.
    for (size_t i = 0; i < std::min(count, reels.size()); ++i)
        if (reels[i]) reels[i]->StartReelAnimation(float(kStartWait));
}

}  // namespace qirova
