#pragma once
// One square of the board: its kind, the pawns standing on it (side by side, shrunk to fit),
// and the capture rule for a pawn that lands on it.
#include <vector>

#include "engine/Component.h"
#include "shell/ShellTypes.h"

namespace eng {
class Node;
}  // namespace eng

namespace qirova {

class PawnControl;

// Stands a square's pawns side by side in a centred row. It lays out only when asked: pawns on
// a square never move by themselves, so there is nothing to redo in between.
class PawnRowLayout : public eng::Component {
public:
    float spacing = 0;
    void Rebuild();
};

class PathElement : public eng::Component {
public:
    // Pawns on a square overlap by this much, so four still fit on one square.
    static constexpr float kPawnSpacing = -29.0f;

    PathType startPointOf = PathType::none;
    ElementType type = ElementType::mortalLand;
    bool stared = false;
    bool isHome = false;  // board data only
    std::vector<PawnControl*> pawns;
    PawnRowLayout* layoutGroup = nullptr;  // exists while the square holds pawns

    // Puts the pawn on this square and returns the container it was in before.
    eng::Node* AddPawn(PawnControl* pawn);
    void RemovePawn(PawnControl* pawn);
    // The capture rule for a pawn that has just landed here; true when something was captured.
    bool CheckForKill(PawnControl* pawn);
    void ClearPawns();
    void ReAdjustPawns();
    void AddHrLayout();

protected:
    void OnEnable() override { ClearPawns(); }
    void OnDisable() override { ClearPawns(); }
};

}  // namespace qirova
