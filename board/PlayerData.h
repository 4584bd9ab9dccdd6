#pragma once
// One local seat: its name, die, pawns, path and highlights, and the choice of which pawns may
// move for a roll, including the automatic move when the choice is forced.
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Texture.h"
#include "shell/MonoTemplate.h"
#include "shell/ShellTypes.h"

namespace eng {
class Animation;
class Image;
class Node;
class Text;
}  // namespace eng

namespace qirova {

class DiceController;
class PartOfBoard;
class PathElement;
class PawnControl;
class TurnTimer;

class PlayerData : public MonoTemplate {
public:
    // Raised when this seat's fourth pawn reaches home.
    static inline eng::Event<PlayerData*> onPlayerGameComplete;

    std::vector<PathElement*> path;
    PartOfBoard* parthighlight = nullptr;
    std::vector<eng::Node*> pawnsInitPos;  // the yard slots, one per pawn
    eng::Animation* ProfileHighlightAnim = nullptr;
    eng::Animation* starAnimation = nullptr;
    eng::Text* txtPlayerName = nullptr;
    TurnTimer* turnTimer = nullptr;
    eng::Node* arrow = nullptr;
    std::vector<PawnControl*> pawns;
    DiceController* die = nullptr;
    PathType gamePathType = PathType::bottomLeft;
    int maxSteps = 6;
    int steps = 0;
    float timeToComplete = 0;
    int pawnCompleted = 0;
    std::string id;
    eng::Image* playerProfilePicture = nullptr;
    eng::SpriteRef defaultUserSprite;

    static constexpr float kStarBurstTime = 1.2f;

    TurnTimer* GetTurnTimer() const { return turnTimer; }
    PathElement* FirstStepPath() const { return path.empty() ? nullptr : path[0]; }
    int PathLength() const { return int(path.size()); }
    std::string GetPlayerName() const;
    PathType GetPathType() const { return gamePathType; }
    void SetPawns(const std::vector<PawnControl*>& value);
    void SetPlayerName(const std::string& value);

    void StartTimer(float timerToComplete, bool OnTimer);
    void DisableDice(bool b, bool border);
    void HighlightPlayer(bool open);
    void HighlightPawns(int steps, bool onTimer);
    void DisableAllPawns();
    void StopTimer();
    void AddPawnInHome(PawnControl* pawn);
    std::vector<PathElement*> GetPathElements(int currentPos) const;
    std::vector<PathElement*> reversePath(int currentPos) const;
    void CLearPath();
    void StartStarAnimation();

    bool ProfileHighlighted() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<PawnControl*> movable;  // reused for every offer
    eng::SequenceHandle starHide;
};

}  // namespace qirova
