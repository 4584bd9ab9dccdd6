/*
 * Taps a match forward one press at a time from the frame callback. LateUpdate waits out the gap
 * since the last tap, then tries the local match; only when none is shown does it turn to the
 * online screen. Each press goes through the button's Click and is booked in Tapped, which sets
 * when the next may come. Online play also keeps the times of its last roll and last pawn tap,
 * which decide whether an offered pawn may be taken.
 */
#include "app/AutoPlayer.h"

#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/PartOfBoard.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {

bool Offered(const eng::Button* button) {
    return button && button->interactable && button->IsActiveAndEnabled();
}

}  // namespace

void AutoPlayer::Tapped(double now) {
    ++taps;
    nextTapAt = now + kTapGap;
}

void AutoPlayer::LateUpdate() {
    const double now = GetScene().Time();
    if (now < nextTapAt) return;
    if (!PlayLocal(now)) PlayOnline(now);
}

// False when no pass-and-play match is shown.
bool AutoPlayer::PlayLocal(double now) {
    GameController* game = GameController::instance;
    if (!game || !MyExtension::IsShown(game)) return false;
    GamePlayController* engine = game->gamePlayController;
    if (engine && engine->gameComplete) {
        finished = true;
        return true;
    }
    // Within a seat the pawns come before the die, so an offered move is taken before another
    // roll.
    for (PlayerData* seat : game->GetGamePlayers()) {
        if (!seat || !seat->GetNode().ActiveInHierarchy()) continue;
        for (PawnControl* pawn : seat->pawns) {
            if (pawn && pawn->button && pawn->button->interactable && pawn->GetNode().ActiveInHierarchy()) {
                pawn->button->Click();
                Tapped(now);
                return true;
            }
        }
        if (seat->die && seat->die->button && seat->die->button->interactable) {
            seat->die->button->Click();
            Tapped(now);
            return true;
        }
    }
    // A shown match with nothing to press still counts as handled, which keeps LateUpdate off the
    // online screen.
    return true;
}

void AutoPlayer::PlayOnline(double now) {
    UIManager* registry = UIManager::instance;
    const void* slot = registry ? static_cast<const void*>(registry->gamePlayScreen) : nullptr;
    // screens live as long as the app, so the slot's component is looked up once
    if (slot != screenSlot) {
        screenSlot = slot;
        screen = slot ? registry->FindSlotComponent(slot) : nullptr;
    }
    if (!screen || !screen->GetNode().ActiveInHierarchy()) {
        // Times from a match no longer shown must not hold back a pawn, or claim one, in the next.
        rolledAt = pawnTappedAt = -1;
        return;
    }
    eng::Node& root = screen->GetNode();
    dice.clear();
    root.GetComponentsInChildren(dice);
    for (DiceController* die : dice) {
        if (die->GetNode().ActiveInHierarchy() && Offered(die->button)) {
            die->button->Click();
            rolledAt = now;
            // A new roll ends the retry wait: with a pawn tapped at 10.0 and a roll at 11.0, the
            // next pawn need not wait until 12.0.
            pawnTappedAt = -1;
            Tapped(now);
            return;
        }
    }
    if (pawnTappedAt >= 0 && now - pawnTappedAt < kPawnRetrySeconds) return;
    // Other seats' offered pawns are shown as offered here too; ours are the quarter's that the
    // match turned to position 0.
    pawns.clear();
    std::vector<PartOfBoard*> quarters;
    root.GetComponentsInChildren(quarters);
    bool ownQuarter = false;
    for (PartOfBoard* quarter : quarters) {
        if (quarter->Position() != 0 || quarter->GetPawns().empty()) continue;
        ownQuarter = true;
        for (PawnControl* pawn : quarter->GetPawns())
            if (pawn) pawns.push_back(pawn);
    }
    // without one, an offer soon after our roll is ours
    if (!ownQuarter) {
        if (rolledAt < 0 || now - rolledAt > kOwnOfferSeconds) return;
        root.GetComponentsInChildren(pawns);
    }
    for (PawnControl* pawn : pawns) {
        if (pawn->GetNode().ActiveInHierarchy() && Offered(pawn->button)) {
            pawn->button->Click();
            // Closes the fallback window, so without a quarter of ours no further pawn is taken
            // before our next roll.
            rolledAt = -1;
            pawnTappedAt = now;
            Tapped(now);
            return;
        }
    }
}

}  // namespace qirova
