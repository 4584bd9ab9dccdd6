/*
 * Runs a local seat's turn. StartTimer opens the die; HighlightPawns takes the roll, collects the
 * pawns that can use it, and then passes the turn, moves a pawn itself or waits for a tap. Pawns
 * come back for their squares through GetPathElements, which depends on the roll stored in steps,
 * and report through AddPawnInHome when they finish. The path must be set before pawns can move.
 */
#include "board/PlayerData.h"

#include <string>

#include "board/BoardAccess.h"
#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/PartOfBoard.h"
#include "board/PathElement.h"
#include "board/PawnControl.h"
#include "board/TurnTimer.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/SoundManager.h"
#include "shell/TextLimits.h"

namespace qirova {

std::string PlayerData::GetPlayerName() const {
    return txtPlayerName ? txtPlayerName->GetText() : std::string();
}

void PlayerData::SetPawns(const std::vector<PawnControl*>& value) {
    // An empty list is ignored and the seat keeps its present pawns.
    if (value.empty()) return;
    pawns = value;
    for (PawnControl* p : pawns)
        if (p) p->player = this;
}

void PlayerData::SetPlayerName(const std::string& value) {
    if (txtPlayerName) txtPlayerName->SetText(eng::CutText(value, limits::kName));
}

void PlayerData::OnEnable() {
    HighlightPlayer(false);
    if (die) {
        if (GameController* screen = LocalMatchScreen()) die->SetSprite(screen->DiceDefaultImage());
        die->SetPlayer(this);
    }
    if (arrow) arrow->SetActive(false);
    pawnCompleted = 0;
}

void PlayerData::OnDisable() {
    pawnCompleted = 0;
}

void PlayerData::Update() {
    // the quarter's line animation follows the seat's turn highlight
    if (parthighlight) parthighlight->HighlightBoard(ProfileHighlighted());
}

bool PlayerData::ProfileHighlighted() const {
    return ProfileHighlightAnim && ProfileHighlightAnim->GetNode().ActiveSelf();
}

void PlayerData::StartTimer(float timerToComplete, bool OnTimer) {
    HighlightPlayer(true);
    timeToComplete = timerToComplete;
    DisableDice(true, true);
    if (OnTimer && turnTimer) turnTimer->StartTimer(timerToComplete);
}

void PlayerData::DisableDice(bool b, bool border) {
    if (parthighlight) parthighlight->HighlightBoard(border);
    if (arrow) arrow->SetActive(b);
    // Despite the method's name, true makes the die tappable and false locks it.
    if (die && die->button) die->button->interactable = b;
    HighlightPlayer(b);
}

void PlayerData::HighlightPlayer(bool open) {
    if (!ProfileHighlightAnim) return;
    if (open) {
        ProfileHighlightAnim->GetNode().SetActive(true);
        ProfileHighlightAnim->Play();
    } else {
        ProfileHighlightAnim->Stop();
        ProfileHighlightAnim->GetNode().SetActive(false);
    }
}

void PlayerData::HighlightPawns(int rolled, bool onTimer) {
    // Stored before any pawn is asked to move, because GetPathElements reads it for the length of
    // the move.
    steps = rolled;
    StopTimer();
    DisableDice(false, true);
    movable.clear();
    for (PawnControl* p : pawns)
        if (p && p->HighlightPawn(rolled == maxSteps, rolled)) movable.push_back(p);
    // DisableDice(false, true) above has also switched the profile highlight off; the seat is
    // still choosing, so it comes back on.
    HighlightPlayer(true);
    if (parthighlight) parthighlight->HighlightBoard(true);

    if (movable.size() == 1) {
        // A forced move needs no tap. MovePawn withdraws the offer that HighlightPawn has just
        // made.
        movable[0]->MovePawn();
        return;
    }
    if (movable.empty()) {
        HighlightPlayer(false);
        if (parthighlight) parthighlight->HighlightBoard(false);
        if (GamePlayController::instance) GamePlayController::instance->TranspherTurnToNextPlayer();
        return;
    }
    // several choices: when they all stand together on one square the choice makes no difference
    bool together = true;
    // At least two pawns are left here, so the first element exists.
    PathElement* square = movable[0]->lastPathElement;
    // A yard pawn always breaks the tie: two pawns on one square plus one in the yard, on a roll
    // of maxSteps, leave the choice to the player.
    for (PawnControl* p : movable)
        if (p->inStartingPosition || !p->lastPathElement || p->lastPathElement != square) together = false;
    if (together) movable[0]->MovePawn();
    if (onTimer && parthighlight) parthighlight->HighlightBoard(true);
}

void PlayerData::DisableAllPawns() {
    for (PawnControl* p : pawns)
        if (p) p->DeactivatePawn();
}

void PlayerData::StopTimer() {
    if (turnTimer) turnTimer->StopTimer();
}

void PlayerData::AddPawnInHome(PawnControl* /*pawn*/) {
    if (SoundManager* s = Sounds()) s->InHomeSoundOnce();
    ++pawnCompleted;
    StartStarAnimation();
    // If another pawn gets home within 1.2 seconds, the earlier hide is cancelled and the star
    // stays for the full time again.
    StopSequence(starHide);
    starHide = Invoke(
        [this] {
            if (starAnimation) starAnimation->GetNode().SetActive(false);
        },
        kStarBurstTime);
    if (pawnCompleted >= 4) {
        // Handlers still see a count of 4; it returns to 0 only afterwards.
        onPlayerGameComplete.Invoke(this);
        pawnCompleted = 0;
    }
}

std::vector<PathElement*> PlayerData::GetPathElements(int currentPos) const {
    std::vector<PathElement*> out;
    if (currentPos < 0) return out;
    // Stops at the end of the path: from 50 with 6 steps on 54 squares it yields 50 to 53, four
    // squares.
    for (int i = currentPos; i < currentPos + steps && i < int(path.size()); ++i) out.push_back(path[i]);
    return out;
}

std::vector<PathElement*> PlayerData::reversePath(int currentPos) const {
    std::vector<PathElement*> out;
    // Begins with the square the pawn stands on: a pathIndex of 3 gives path[2], path[1], path[0].
    for (int i = std::min(currentPos, int(path.size())) - 1; i >= 0; --i) out.push_back(path[i]);
    return out;
}

void PlayerData::CLearPath() {
    for (PathElement* pe : path)
        if (pe) pe->ClearPawns();
}

void PlayerData::StartStarAnimation() {
    if (!starAnimation) return;
    starAnimation->GetNode().SetActive(true);
    starAnimation->Play();
}

}  // namespace qirova
