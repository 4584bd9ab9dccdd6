#pragma once
// One coloured quarter of the board: its four pawns and yard, turned to a seat position, with
// the finishing-rank badge and the highlight of the quarter whose turn it is.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Animator;
class Image;
class Node;
}  // namespace eng

namespace qirova {

class PawnControl;
class PlayerData;

class PartOfBoard : public MonoTemplate {
public:
    static const std::string kHighlightState;  // "boardLineAnimation"
    static const std::string kIdleState;       // "Idle"

    eng::Image* WinnerPosition = nullptr;
    eng::Image* PlayerLeftImage = nullptr;
    std::vector<PawnControl*> pawns;
    eng::Node* highlightPart = nullptr;
    eng::Animator* highlightPartobj = nullptr;
    eng::Node* pawnsParent = nullptr;
    int colorIndex = 0;
    int position = 0;
    float initialAngle = 90;
    std::vector<eng::Vec2> oldPOsitions;

    int ColorIndex() const { return colorIndex; }
    int Position() const { return position; }
    const std::vector<PawnControl*>& GetPawns() const { return pawns; }

    void SetPartAtPosition(int i);
    void OpenPawns(bool flag, int pid, PlayerData* pplayers);
    void SetNewParent(eng::Node* parent);
    void ResetBoard();
    void HighlightBoard(bool open);

protected:
    void OnEnable() override;
    void OnDisable() override { ResetBoard(); }
};

}  // namespace qirova
