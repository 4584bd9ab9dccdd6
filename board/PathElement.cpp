/*
 * Keeps the pawns standing on one tile, lays them out in a row and settles captures. AddPawn and
 * RemovePawn change the list and the node tree together, then ReAdjustPawns scales the pawns to
 * their number and has PawnRowLayout place them. Adding a pawn captures nothing by itself; that
 * takes a separate call to CheckForKill.
 */
#include "board/PathElement.h"

#include <algorithm>

#include "board/PawnControl.h"
#include "engine/Node.h"

namespace qirova {

void PawnRowLayout::Rebuild() {
    eng::Node& row = GetNode();
    // The row can be centred only once its full width is known, hence two passes, which must skip
    // the same children. Widths 40 and 40 with spacing 10 give 90, so the first child begins at
    // -45 and the second at 5.
    float total = 0;
    int n = 0;
    for (const auto& child : row.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        total += child->RectSize().x + (n ? spacing : 0);
        ++n;
    }
    float x = -total * 0.5f;
    for (const auto& child : row.Children()) {
        if (!child->ActiveSelf() || child->IsDestroyed()) continue;
        float w = child->RectSize().x;
        child->anchorMin = child->anchorMax = {0.5f, 0.5f};
        child->anchoredPosition = {x + w * child->pivot.x, (child->pivot.y - 0.5f) * child->RectSize().y};
        x += w + spacing;
    }
}

// Returns the former parent, which the move replaces. The pawn must not be on the tile already, or
// it would be listed twice and count as a block.
eng::Node* PathElement::AddPawn(PawnControl* pawn) {
    if (!pawn) return nullptr;
    eng::Node& pawnNode = pawn->GetNode();
    eng::Node* previous = pawnNode.Parent();
    pawns.push_back(pawn);
    pawnNode.SetParent(&GetNode(), true);
    ReAdjustPawns();
    return previous;
}

void PathElement::RemovePawn(PawnControl* pawn) {
    auto it = std::find(pawns.begin(), pawns.end(), pawn);
    if (it != pawns.end()) {
        eng::Node& pawnNode = pawn->GetNode();
        if (pawn->parent) pawnNode.SetParent(pawn->parent, true);
        // Undoes the shrinking that a crowded tile applied.
        pawnNode.SetScale(1.0f);
        pawns.erase(it);
    }
    ReAdjustPawns();
}

bool PathElement::CheckForKill(PawnControl* pawn) {
    if (type == ElementType::immortalLand) {
        ReAdjustPawns();
        return false;
    }
    // A lone pawn of another seat is captured; two or more of one seat form a block.
    auto countOf = [this](const PlayerData* seat) {
        int n = 0;
        for (const PawnControl* p : pawns)
            if (p->player == seat) ++n;
        return n;
    };
    // Captures are gathered first, since RemovePawn erases from pawns and would upset both this
    // loop and the counts. If one seat arrives where a second has one pawn and a third has two,
    // only the second seat's pawn is taken.
    PawnControl* captured[16];
    int capturedCount = 0;
    for (PawnControl* other : pawns) {
        if (other == pawn || !pawn || other->player == pawn->player) continue;
        if (countOf(other->player) != 1) continue;
        if (capturedCount < 16) captured[capturedCount++] = other;
    }
    for (int i = 0; i < capturedCount; ++i) {
        captured[i]->Kill();
        captured[i]->GetNode().SetScale(1.0f);
    }
    for (int i = 0; i < capturedCount; ++i) RemovePawn(captured[i]);
    ReAdjustPawns();
    return capturedCount > 0;
}

void PathElement::ClearPawns() {
    // Only the list is emptied; the nodes stay under the tile.
    pawns.clear();
}

void PathElement::ReAdjustPawns() {
    size_t n = pawns.size();
    if (n == 0) {
        if (layoutGroup) {
            GetNode().RemoveComponent(layoutGroup);
            layoutGroup = nullptr;
        }
        return;
    }
    // An emptied tile has dropped its layout, so it is created again here before Rebuild needs it.
    AddHrLayout();
    // 1, 0.9, 0.8, ...; kept visible for the rare crowd of nine or more
    float scale = std::max(0.2f, 1.0f - 0.1f * float(n - 1));
    for (PawnControl* p : pawns) p->GetNode().SetScale(scale);
    layoutGroup->Rebuild();
}

void PathElement::AddHrLayout() {
    if (layoutGroup) return;
    layoutGroup = GetNode().AddComponent<PawnRowLayout>();
    layoutGroup->spacing = kPawnSpacing;
    layoutGroup->Rebuild();
}

}  // namespace qirova
