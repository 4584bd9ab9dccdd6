#include "app/AutoPlayer.h"

#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shell/MyExtension.h"

namespace qirova {

void AutoPlayer::LateUpdate() {
    GameController* game = GameController::instance;
    if (!game || !MyExtension::IsShown(game)) return;
    GamePlayController* engine = game->gamePlayController;
    if (engine && engine->gameComplete) {
        finished = true;
        return;
    }
    double now = GetScene().Time();
    if (now < nextTapAt) return;
    for (PlayerData* seat : game->GetGamePlayers()) {
        if (!seat || !seat->GetNode().ActiveInHierarchy()) continue;
        for (PawnControl* pawn : seat->pawns) {
            if (pawn && pawn->button && pawn->button->interactable && pawn->GetNode().ActiveInHierarchy()) {
                pawn->button->Click();
                ++taps;
                nextTapAt = now + 0.05;
                return;
            }
        }
        if (seat->die && seat->die->button && seat->die->button->interactable) {
            seat->die->button->Click();
            ++taps;
            nextTapAt = now + 0.05;
            return;
        }
    }
}

}  // namespace qirova
