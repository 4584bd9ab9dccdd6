#pragma once
// A tappable pawn: where it is (yard, square, home), whether it is offered, and its moves:
// out of the yard, along its seat's path, and back to the yard when captured.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Event.h"
#include "engine/Math.h"
#include "shell/MonoTemplate.h"

namespace eng {
class Animation;
class Button;
class Image;
class Node;
}  // namespace eng

namespace qirova {

class PathElement;
class PlayerData;

// How the online protocol names a pawn that may move; only "id" is used.
struct PawnData {
    int id = 0;
    int startPos = 0;
    int currentPos = 0;
    int distance = 0;
    int inAtTurn = 0;
    std::string color;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("startPos", startPos);
        v("currentPos", currentPos);
        v("distance", distance);
        v("inAtTurn", inAtTurn);
        v("color", color);
    }

    // Reads the record by field name; a missing key or a value of the wrong type keeps the
    // default and logs one line.
    static PawnData FromJson(const nlohmann::json& j);
};

class PawnControl : public MonoTemplate {
public:
    // Raised when a forward move of a local pawn ends on lastElement; isComplete when that is home.
    static inline eng::Event<PathElement*, PawnControl*, bool> OnPawnPathCompletes;
    // Answers whether the online match screen is shown; installed by the online match.
    static inline std::function<bool()> onlineMatchShown;

    static constexpr float kStepTime = 0.2f;       // per square of a forward move
    static constexpr float kKillStepTime = 0.02f;  // per square of the walk back after a capture
    static constexpr float kHopTime = 0.2f;        // out of the yard, and back into it
    static constexpr float kOnlineOfferDelay = 0.5f;

    PlayerData* player = nullptr;
    eng::Node* parent = nullptr;  // where the pawn goes when it leaves a square
    int pathIndex = 0;            // 0 in the yard, k on path index k - 1
    PathElement* lastPathElement = nullptr;
    bool inStartingPosition = true;
    bool inHome = false;
    eng::Node* startPosition = nullptr;  // the yard slot
    std::vector<PathElement*> elements;
    eng::Button* button = nullptr;
    eng::Image* imgButton = nullptr;
    eng::Image* imgPawn = nullptr;
    eng::Node* highlightAnim = nullptr;
    int currentDistance = 0;
    eng::Animation* StarAnim = nullptr;

    int Index() const { return index; }
    void SetIndex(int i) { index = i; }
    int PathIndex() const { return pathIndex; }

    // ---- local match ----
    void MovePawn();
    bool CheckForRemainingSteps(int steps) const;
    void SendPawnToStartPosition(float StepTime, const std::vector<PathElement*>* Arr);
    void SendToFirstStep();
    void SetPawnOnPath(const std::vector<PathElement*>& elements);
    void SetPawnPathVariables();

    // ---- local and online ----
    PawnControl* HighlightPawn(bool all, int steps);
    void HighlightAndActiveButton();
    void OpenHighLightAnimation(float delay);
    void DeactivatePawn();
    void Kill(const std::vector<PathElement*>* Repath = nullptr);
    void SetData(eng::Node* startPosition, bool flag);
    void ResetPawn(eng::Vec2 position);
    void ResetPawn();
    void AddPawnToPathElement(PathElement* pe, bool isSoundCall);
    void RemovePawnFromPathElement();
    // The write-only RayCastTarget property: tap hit-testing of both images.
    void SetRayCastTarget(bool value);

    bool IsMoving() const { return IsSequenceRunning(motion); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartMotion(eng::Sequence sequence);
    void ActivateOffer();
    void FinishWalk();
    eng::Sequence WalkBack(std::vector<PathElement*> squares);

    eng::SequenceHandle motion;
    eng::SequenceHandle offer;
    int index = 0;
};

}  // namespace qirova
