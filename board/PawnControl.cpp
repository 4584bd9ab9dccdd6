/*
 * Carries a pawn through its offer, its move and its capture. A local move takes the squares ahead
 * from the seat, withdraws all offers, leaves the old square and starts an animation; the landing
 * callback then puts the pawn on its new square and raises OnPawnPathCompletes. The member
 * pathIndex ties it together: it counts squares already walked, so it is also the index of the
 * next square in the seat's path. Animations share one handle, and delayed offers have another.
 */
#include "board/PawnControl.h"

#include <nlohmann/json.hpp>

#include "board/BoardAccess.h"
#include "board/PathElement.h"
#include "board/PlayerData.h"
#include "board/Utility.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "platform/log/DebugLog.h"
#include "shell/SoundManager.h"

namespace qirova {

PawnData PawnData::FromJson(const nlohmann::json& j) {
    PawnData d;
    if (!j.is_object()) {
        platform::Log::Warning("PawnData: not an object: " + j.dump());
        return d;
    }
    // A missing key is skipped silently, while a value of another type logs a warning. A number
    // written as 2.0 is not an integer here and leaves the default.
    auto readInt = [&j](const char* key, int& out) {
        auto it = j.find(key);
        if (it == j.end()) return;
        if (it->is_number_integer())
            out = it->get<int>();
        else
            platform::Log::Warning(std::string("PawnData: \"") + key + "\" is not an integer");
    };
    readInt("id", d.id);
    readInt("startPos", d.startPos);
    readInt("currentPos", d.currentPos);
    readInt("distance", d.distance);
    readInt("inAtTurn", d.inAtTurn);
    if (auto it = j.find("color"); it != j.end()) {
        if (it->is_string())
            d.color = it->get<std::string>();
        else
            platform::Log::Warning("PawnData: \"color\" is not a string");
    }
    return d;
}

void PawnControl::Awake() {
    if (!imgButton) imgButton = GetNode().GetComponent<eng::Image>();
}

void PawnControl::OnEnable() {
    button = GetNode().GetComponent<eng::Button>();
    if (button) button->interactable = false;
    if (highlightAnim) highlightAnim->SetActive(false);
    SetRayCastTarget(false);
}

void PawnControl::OnDisable() {
    ResetPawn();
}

void PawnControl::StartMotion(eng::Sequence sequence) {
    // One motion at a time: two running together would both set the node's position and scale.
    StopSequence(motion);
    motion = StartSequence(std::move(sequence));
}

// ---- local match ----

void PawnControl::MovePawn() {
    if (!player) return;
    // With pathIndex 5 and a roll of 3 this takes path[5] to path[7]; FinishWalk then makes
    // pathIndex 8. A pawn still in the yard does not use the list.
    elements = player->GetPathElements(pathIndex);
    // Comes before SetPawnPathVariables, since DeactivatePawn has each pawn's current square
    // readjusted through lastPathElement.
    player->DisableAllPawns();
    SetPawnPathVariables();
    if (inStartingPosition)
        SendToFirstStep();
    else
        SetPawnOnPath(elements);
}

bool PawnControl::CheckForRemainingSteps(int steps) const {
    // An exact finish is allowed: on a path of 57 squares, a pawn at pathIndex 54 may move 3 but
    // not 4. Without a seat there is no limit.
    return !player || player->PathLength() >= steps + pathIndex;
}

void PawnControl::SetPawnPathVariables() {
    if (lastPathElement) {
        lastPathElement->RemovePawn(this);
        if (parent) GetNode().SetParent(parent, true);
    }
    // Holds the first square only for the duration of a walk; FinishWalk replaces it with the
    // square reached.
    lastPathElement = player ? player->FirstStepPath() : nullptr;
    if (player) player->StopTimer();
}

void PawnControl::SendToFirstStep() {
    PathElement* first = player ? player->FirstStepPath() : nullptr;
    if (!first) return;
    // Leaving the yard costs the whole roll and advances one square. The index changes at once,
    // but inStartingPosition is cleared only on landing.
    pathIndex += 1;
    StartMotion(
        Utility::MoveFromPositionToPositionXY(false, kHopTime, &GetNode(), &first->GetNode(), [this, first] {
            parent = first->AddPawn(this);
            inStartingPosition = false;
            OnPawnPathCompletes.Invoke(first, this, false);
        }));
}

void PawnControl::SetPawnOnPath(const std::vector<PathElement*>& squares) {
    // MovePawn passes the member elements itself; assigning a vector to itself leaves it
    // unchanged.
    elements = squares;
    StartMotion(Utility::MoveToPath(
        &GetNode(), elements, kStepTime,
        [] {
            if (SoundManager* s = Sounds()) s->TokenMoveSoundOnce();
        },
        [this] { FinishWalk(); }));
}

void PawnControl::FinishWalk() {
    PathElement* last = nullptr;
    if (!elements.empty())
        last = elements.back();
    else if (player && pathIndex > 0 && pathIndex <= player->PathLength())
        last = player->path[pathIndex - 1];  // a move of no squares stays where it was
    pathIndex += int(elements.size());
    lastPathElement = last;
    // Full size is restored before AddPawn, so that any scaling done by the square is not
    // overwritten.
    GetNode().SetScale(1.0f);
    if (last) parent = last->AddPawn(this);
    // The seat counts the pawn before the event goes out, so for a fourth pawn
    // onPlayerGameComplete is raised ahead of OnPawnPathCompletes.
    if (player && pathIndex >= player->PathLength()) {
        inHome = true;
        player->AddPawnInHome(this);
    }
    OnPawnPathCompletes.Invoke(lastPathElement, this, inHome);
}

void PawnControl::SendPawnToStartPosition(float /*StepTime*/, const std::vector<PathElement*>* Arr) {
    if (SoundManager* s = Sounds()) s->TokenMoveSoundOnce();
    std::vector<PathElement*> squares;
    // A given list replaces the seat's own way back. The StepTime argument has no effect, as
    // WalkBack uses kKillStepTime.
    if (Arr)
        squares = *Arr;
    else if (player)
        squares = player->reversePath(pathIndex);
    StartMotion(WalkBack(std::move(squares)));
}

eng::Sequence PawnControl::WalkBack(std::vector<PathElement*> squares) {
    // The coroutine owns its list by value, so the squares outlive the caller. The hop to the yard
    // slot starts only when the last square is done.
    co_await Utility::MoveToPath(&GetNode(), std::move(squares), kKillStepTime, nullptr, nullptr);
    co_await Utility::MoveFromPositionToPositionXY(false, kHopTime, &GetNode(), startPosition, nullptr);
}

// ---- local and online ----

PawnControl* PawnControl::HighlightPawn(bool all, int steps) {
    if (!CheckForRemainingSteps(steps)) return nullptr;
    if (inHome) return nullptr;
    // PlayerData passes all as true only when the roll equals maxSteps, so with the default of 6 a
    // roll of 4 never offers a yard pawn.
    if (!all && inStartingPosition) return nullptr;
    HighlightAndActiveButton();
    return this;
}

void PawnControl::HighlightAndActiveButton() {
    GetNode().SetScale(1.0f);
    // The online screen is asked first and gets the delayed offer. With neither screen shown
    // nothing lights up, yet HighlightPawn still reports the pawn as movable.
    if (onlineMatchShown && onlineMatchShown())
        OpenHighLightAnimation(kOnlineOfferDelay);
    else if (LocalMatchShown())
        OpenHighLightAnimation(0);
}

void PawnControl::OpenHighLightAnimation(float delay) {
    StopSequence(offer);
    if (delay > 0)
        offer = Invoke([this] { ActivateOffer(); }, delay);
    else
        ActivateOffer();
}

void PawnControl::ActivateOffer() {
    if (button) button->interactable = true;
    if (highlightAnim) highlightAnim->SetActive(true);
    SetRayCastTarget(true);
}

void PawnControl::DeactivatePawn() {
    // A delayed offer still waiting would otherwise make the pawn tappable again after this call.
    StopSequence(offer);
    if (button) button->interactable = false;
    if (highlightAnim) highlightAnim->SetActive(false);
    SetRayCastTarget(false);
    if (lastPathElement) lastPathElement->ReAdjustPawns();
}

void PawnControl::Kill(const std::vector<PathElement*>* Repath) {
    if (SoundManager* s = Sounds()) s->TokenKillSoundOnce();
    // Has to run before pathIndex is cleared: reversePath reads it, and 0 would give an empty way
    // back.
    SendPawnToStartPosition(kKillStepTime, Repath);
    pathIndex = 0;
    lastPathElement = nullptr;
    inStartingPosition = true;
}

void PawnControl::SetData(eng::Node* slot, bool flag) {
    startPosition = slot;
    if (flag) {
        GetNode().SetActive(true);
    } else {
        GetNode().SetActive(false);
        if (slot) GetNode().SetWorldPosition(slot->WorldPosition());
    }
}

void PawnControl::ResetPawn(eng::Vec2 position) {
    // A motion left running would carry the pawn away from the position set below.
    StopSequence(motion);
    pathIndex = 0;
    lastPathElement = nullptr;
    inStartingPosition = true;
    inHome = false;
    GetNode().SetWorldPosition(position);
    GetNode().SetScale(1.0f);
}

void PawnControl::ResetPawn() {
    // Disabling the pawn comes through here and resets only its size; progress and home state are
    // cleared by the overload that takes a position.
    GetNode().SetScale(1.0f);
}

void PawnControl::AddPawnToPathElement(PathElement* pe, bool isSoundCall) {
    if (!pe) return;
    lastPathElement = pe;
    parent = pe->AddPawn(this);
    if (pe->stared && isSoundCall)
        if (SoundManager* s = Sounds()) s->InstarsafeAreaOnce();
}

void PawnControl::RemovePawnFromPathElement() {
    // lastPathElement is left pointing at the square after the pawn has gone from it.
    if (lastPathElement) lastPathElement->RemovePawn(this);
    if (parent) GetNode().SetParent(parent, true);
}

void PawnControl::SetRayCastTarget(bool value) {
    if (imgButton)
        imgButton->raycastTarget = value;
    else
        platform::Log::Error("Custom Error: imgButton not found");
    if (imgPawn)
        imgPawn->raycastTarget = value;
    else
        platform::Log::Error("Custom Error: imgPawn not found");
}

}  // namespace qirova
