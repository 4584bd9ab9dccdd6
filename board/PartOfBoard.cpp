/*
 * Turns a coloured quarter to its side of the board and lends its pawns to another parent for the
 * match. SetNewParent notes where the pawns stand and moves them out; ResetBoard, run when the
 * quarter is disabled, brings them back. SetPartAtPosition has to come before SetNewParent, since
 * the noted places depend on the rotation.
 */
#include "board/PartOfBoard.h"

#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "engine/Animation.h"
#include "engine/Image.h"
#include "engine/Node.h"

namespace qirova {

const std::string PartOfBoard::kHighlightState = "boardLineAnimation";
const std::string PartOfBoard::kIdleState = "Idle";

void PartOfBoard::OnEnable() {
    if (WinnerPosition) WinnerPosition->GetNode().SetActive(false);
    if (PlayerLeftImage) PlayerLeftImage->GetNode().SetActive(false);
}

void PartOfBoard::SetPartAtPosition(int i) {
    // Each step is a quarter turn: from 90, positions 0 to 3 give 90, 0, -90 and -180. The pawns'
    // parent and the badge get the opposite angle to cancel the turn.
    float angle = initialAngle - 90.0f * float(i);
    GetNode().localRotation.z = angle;
    if (pawnsParent) pawnsParent->localRotation.z = -angle;
    if (WinnerPosition) WinnerPosition->GetNode().localRotation.z = -angle;
    position = i;
}

void PartOfBoard::OpenPawns(bool flag, int /*pid*/, PlayerData* pplayers) {
    for (size_t k = 0; k < pawns.size(); ++k) {
        PawnControl* pawn = pawns[k];
        if (!pawn) continue;
        // Pawn k takes entry k of the seat's start positions. Hiding uses no player, so null will
        // do then.
        if (flag) {
            pawn->GetNode().SetActive(true);
            if (pplayers && k < pplayers->pawnsInitPos.size())
                pawn->startPosition = pplayers->pawnsInitPos[k];
        } else {
            pawn->GetNode().SetActive(false);
        }
    }
}

void PartOfBoard::SetNewParent(eng::Node* parent) {
    // Call this while the pawns stand in their yard: a second call replaces the noted places with
    // wherever they are then.
    oldPOsitions.clear();
    for (PawnControl* pawn : pawns) {
        if (!pawn) continue;
        oldPOsitions.push_back(pawn->GetNode().WorldPosition());
        if (parent) pawn->GetNode().SetParent(parent, true);
    }
}

void PartOfBoard::ResetBoard() {
    for (size_t k = 0; k < pawns.size(); ++k) {
        PawnControl* pawn = pawns[k];
        // A pawn still under pawnsParent was not lent out, so it is left as it is.
        if (!pawn || !pawnsParent || pawn->GetNode().Parent() == pawnsParent) continue;
        pawn->GetNode().SetParent(pawnsParent, true);
        pawn->ResetPawn(k < oldPOsitions.size() ? oldPOsitions[k] : pawn->GetNode().WorldPosition());
    }
    // undo the badge move of the two-player layout
    if (colorIndex == 1 && WinnerPosition) WinnerPosition->GetNode().anchoredPosition = {-57, 153};
}

void PartOfBoard::HighlightBoard(bool open) {
    if (highlightPartobj) highlightPartobj->Play(open ? kHighlightState : kIdleState);
}

}  // namespace qirova
