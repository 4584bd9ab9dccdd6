/*
 * Runs one seat of the online match: its die, pawns, turn clock, chat bubble, profile and badges.
 * A turn goes from a tap on the die to a request, then the roll is shown, the movable pawns are
 * offered, a tap on a pawn is sent, and the move that arrives is walked along the path. The rolled
 * steps, the path and the running walks are shared between these stages. Repeated rolls and moves
 * are recognised by what they carry. Delayed work is kept as sequences that a newer event can
 * stop, and answers to the profile request reach the seat through a weak handle.
 */
#include "match/LudoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

#include "board/BoardAccess.h"
#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/PartOfBoard.h"
#include "board/PathElement.h"
#include "board/PathManager.h"
#include "board/PawnControl.h"
#include "board/Utility.h"
#include "engine/Animation.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "match/GamePlayScreen.h"
#include "match/skipStepScreen.h"
#include "platform/log/DebugLog.h"
#include "platform/log/Masking.h"
#include "protocol/EventResponse.h"
#include "protocol/Ludo.h"
#include "protocol/SocketGameManager.h"
#include "shell/MessagePanel.h"
#include "shell/SoundManager.h"
#include "shell/TextLimits.h"

namespace qirova {

using platform::Log;

namespace {

// The arguments are masked before they go to the log; without an answer, the kind of failure is
// logged instead.
void LogAnswer(const char* prefix, const net::AckReply& reply) {
    if (reply.Answered())
        Log::Debug(prefix + platform::MaskSecrets(reply.args));
    else
        Log::Debug(std::string(prefix) + "no answer (" + net::Describe(reply.failure) + ")");
}

}  // namespace

// Where the badge stands relative to its anchor. Positions 1 and 2 lie below the anchor and the
// rest above it; an unknown position is treated like 0. The builder subtracts the same values when
// it places the anchor, so both must use this table.
eng::Vec2 LudoPlayer::RankBadgePlace(int position) {
    switch (position) {
        case 1:
            return {7, -420};
        case 2:
            return {2, -420};
        case 3:
            return {2, 429};
        default:
            return {7, 429};
    }
}

// An hour before anything: the first tap is always taken.
LudoPlayer::LudoPlayer() : lastRollDiceRequestTime(-3600), self(std::make_shared<LudoPlayer*>(this)) {}

LudoPlayer::~LudoPlayer() {
    *self = nullptr;
}

GamePlayScreen* LudoPlayer::Screen() const {
    return screen ? screen : GetGamePlayScreen();
}

// The ring is the node to show and hide. Without a separate one, the clock's own image takes that
// part.
eng::Node* LudoPlayer::RingNode() const {
    if (turnRing) return turnRing;
    return turnTimer ? &turnTimer->GetNode() : nullptr;
}

// ---- properties ----

void LudoPlayer::PlayerName(const std::string& value) {
    if (txtPlayerName) txtPlayerName->SetText(eng::CutText(value, limits::kName));
}

void LudoPlayer::Playerphone(const std::string& value) {
    if (txtPlayerphnenumber) txtPlayerphnenumber->SetText(eng::CutText(value, limits::kName));
}

void LudoPlayer::SetPawns(const std::vector<PawnControl*>& value) {
    // An empty list is ignored and leaves the old pawns in place. The walks are renewed together
    // with the pawns, because walks[i] belongs to pawns[i].
    if (value.empty()) return;
    pawns = value;
    walks.assign(pawns.size(), {});
}

std::string LudoPlayer::BoardId() const {
    return Ludo::boardId;
}

bool LudoPlayer::IsOwnSeat() const {
    const std::string own = GamePlayScreen::OwnPlayerId();
    // The check for an empty id matters: with nobody signed in, a seat without a player would
    // otherwise count as one's own.
    return !own.empty() && PlayerId == own;
}

// ---- lifecycle ----

void LudoPlayer::OnEnable() {
    // Puts the seat into its resting state whenever it is shown, so nothing of an earlier match
    // stays visible.
    if (die) {
        // the layout's plain face, else the board's default die
        GameController* local = LocalMatchScreen();
        die->SetSprite(die->DefaultSprite ? die->DefaultSprite : local ? local->DiceDefaultImage() : nullptr);
    }
    if (arrow) arrow->SetActive(false);
    if (skipStepPopup) skipStepPopup->GetNode().SetActive(false);
    if (turnTimer) turnTimer->SetFillAmount(0);
    if (eng::Node* ring = RingNode()) ring->SetActive(false);
    if (WinnerRankPosition) WinnerRankPosition->GetNode().SetActive(false);
    if (PlayerLeftImg) PlayerLeftImg->SetActive(false);
    // The subscription lasts until OnDisable. A path finished while the seat is hidden is picked
    // up later by the methods that find their path empty.
    pathSetUp = PathManager::onPathCompleteSetup.Subscribe([this] { OnPathSetUpComplete(); });
    // Forgets the cached profile, so the first tap after a reopening asks the server again.
    playerProfileInfo.clear();
    playerProfileInfoId.clear();
}

void LudoPlayer::OnDisable() {
    if (turnTimer) turnTimer->SetFillAmount(0);
    if (eng::Node* ring = RingNode()) ring->SetActive(false);
    timer = 0;
    pathSetUp.Reset();
    // The pending closing goes together with the bubble, so it cannot fire into a bubble of the
    // next match.
    StopSequence(chatBubbleClosing);
    if (chatBubble) chatBubble->SetActive(false);
}

void LudoPlayer::Update() {
    // A timer of 0 means both stopped and run out. The frame that reaches 0 still paints a full
    // ring, and later frames leave it alone.
    if (timer <= 0 || maxTimer <= 0) return;
    timer = std::max(0.0f, timer - DeltaTime());
    if (!turnTimer) return;
    // The timer holds the time left, and the fill shows the time used. With 30 seconds in all and
    // 12 left the fill is 0.6; the colour changes once fewer than 10 are left.
    turnTimer->SetFillAmount(std::clamp(1.0f - timer / maxTimer, 0.0f, 1.0f));
    turnTimer->SetColor(timer < maxTimer / 3 ? redHighlightColor : whiteHighlightColor);
}

// ---- dice ----

void LudoPlayer::RollDice() {
    if (!IsOwnSeat()) return;
    CallRollDice();
    DisableDice(false);
}

void LudoPlayer::CallRollDice() {
    eng::Scene* scene = GetNode().GetScene();
    const double now = scene ? scene->Time() : 0;
    // Scene time is used here, so a change of the system clock does not affect the guard. The time
    // is noted before anything is sent, so an attempt without a request emitter counts as well.
    if (now - lastRollDiceRequestTime < kRollGuardSeconds) {
        Log::Debug("RollDice: a second tap within a second; nothing sent");
        return;
    }
    lastRollDiceRequestTime = now;
    using namespace std::chrono;
    // The key is the wall clock in whole seconds, written as text. It travels with both messages
    // below, and callingRollDice uses it to tell a repeated start from a new one.
    const std::string diceKey =
        std::to_string(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    GamePlayScreen* s = Screen();
    const std::string diceValue = s ? s->ChosenDiceValue() : std::string();
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"RollDice\" not sent: no request emitter");
        return;
    }
    Log::Debug("roll tap: seat " + PlayerId + " key " + diceKey + " (wall " +
               std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count()) +
               ")");
    requests->RollDice(BoardId(), diceValue, diceKey,
                       [](const net::AckReply& reply) { LogAnswer("RollDice Response: ", reply); });
    net::Socket* root = requests->GetRootSocket();
    // The same roll is also passed on over a second channel, but just while the root socket is
    // connected. The request itself has gone out by then.
    if (!root || !root->IsConnected() || !s || !s->sendPhotonMessageRollDice) return;
    // A failure of the second message is logged and goes no further, so RollDice still closes the
    // die after this call.
    try {
        s->sendPhotonMessageRollDice(diceKey, "");
    } catch (const std::exception& e) {
        Log::Error(std::string("CallRollDice ") + e.what());
    }
}

void LudoPlayer::callingRollDice(const std::string& diceKey, const char* source) {
    eng::Scene* scene = GetNode().GetScene();
    const double now = scene ? scene->Time() : 0;
    using namespace std::chrono;
    const std::string wallMs =
        std::to_string(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    // the die ignores the second arrival of a key; say by how much the first one led
    if (die && !diceKey.empty() && diceKey == die->previousDiceKey) {
        // With a start noted at 12.00 seconds and the repeat at 12.08, the line says "led by 80
        // ms".
        Log::Debug("roll repeat: seat " + PlayerId + " key " + diceKey + " from " + source + " ignored; " +
                   rollStartSource + " led by " + std::to_string(std::lround((now - rollStartTime) * 1000)) +
                   " ms (wall " + wallMs + ")");
    } else {
        rollStartSource = source;
        rollStartTime = now;
        Log::Debug("roll start: seat " + PlayerId + " key " + diceKey + " from " + source + " (wall " +
                   wallMs + ")");
    }
    // Called for a repeat too; the die compares the key itself. The comparison above is for the
    // log and must come first, while previousDiceKey is still the earlier one.
    if (die) die->StartRollingSequence(diceKey);
}

void LudoPlayer::SetDiceData(const RollDiceDetails& diceDetails) {
    // The steps are kept beyond the display: GetPathElements uses them to measure a walk.
    steps = diceDetails.diceValue;
    if (die) {
        die->diceValue = steps;
        die->SetDiceResult(steps);
    }
    for (const PawnData& ready : diceDetails.readyToMove) {
        PawnControl* pawn = GetPawnFromId(ready.id);
        // An unknown id is reported and skipped, and the other pawns are still offered.
        if (!pawn) {
            Log::Warning("rollDiceDetails: no pawn " + std::to_string(ready.id) + " on seat \"" + PlayerId +
                         "\"");
            continue;
        }
        pawn->HighlightPawn(true, steps);
    }
    if (parthighlight) parthighlight->HighlightBoard(true);
}

void LudoPlayer::StopRollingDice(const RollDiceDetails& diceDetails) {
    // A result still waiting is replaced, so two quick answers do not both play out.
    StopSequence(stopRolling);
    // The details are captured by value, because the caller's reference may be gone when the delay
    // is over.
    stopRolling = Invoke(
        [this, diceDetails] {
            if (die) die->StopRollingSequence();
            SetDiceData(diceDetails);
        },
        kStopRollDelay);
}

// ---- pawns ----

void LudoPlayer::OnPawnClick(int id) {
    // every device sees the offer; only the owner may take it
    if (!IsOwnSeat()) {
        Log::Debug("OnPawnClick: pawn " + std::to_string(id) + " is not the signed-in player's");
        return;
    }
    CallPlayerAction(id);
}

void LudoPlayer::CallPlayerAction(int id) {
    SocketGameManager* requests = GetSocketManager();
    if (!requests) {
        Log::Error("Custom Error: \"PlayerAction\" not sent: no request emitter");
        return;
    }
    requests->PlayerAction(GamePlayScreen::OwnPlayerId(), id,
                           [](const net::AckReply& reply) { LogAnswer("PlayerAction Response: ", reply); });
}

void LudoPlayer::MovePawnFromPlayerAction(const PlayerActionDetails& details) {
    MovePawnFromPlayerAction(details.tokenId, details.currentDistance, details.stepsToMove);
}

void LudoPlayer::MovePawnFromPlayerAction(int tokenId, int currentDistance, int stepsToMove) {
    // Compares with the last move that was accepted. The triple is stored further down, after the
    // checks, so a move refused for a missing pawn or a bad distance can arrive again and be
    // taken.
    if (IsPreviousAndCurrentTokenTurnDataMatched(tokenId, currentDistance, stepsToMove)) {
        Log::Debug("playerActionDetails: the move arrived twice; the second is dropped");
        return;
    }
    // The path may have been completed while the seat was not listening, so it is fetched now.
    if (path.empty()) OnPathSetUpComplete();
    PawnControl* pawn = GetPawnFromId(tokenId);
    if (!pawn) {
        Log::Warning("playerActionDetails: no pawn " + std::to_string(tokenId) + " on seat \"" + PlayerId +
                     "\"");
        return;
    }
    // A distance of 0 is the yard and 1 is the first square of the path, so PathLength() is the
    // last one. Checking here keeps the indexing below in range.
    if (currentDistance < 0 || currentDistance > PathLength() || stepsToMove < 0) {
        Log::Warning("playerActionDetails: distance " + std::to_string(currentDistance) + " and steps " +
                     std::to_string(stepsToMove) + " do not fit a path of " + std::to_string(PathLength()));
        return;
    }
    previousDataTokenId = tokenId;
    previousDataCurrentDistance = currentDistance;
    previousDataStepsToMove = stepsToMove;
    DisableAllPawns();
    if (IsSequenceRunning(stopRolling)) {
        // the roll's delayed second showing would offer the pawns again after this move
        StopSequence(stopRolling);
        // The delayed call that was just stopped would have halted the die, so it is halted here
        // on the value it already holds.
        if (die) {
            die->StopRollingSequence();
            die->SetDiceResult(die->diceValue);
        }
    }
    // Must be set before GetPathElements, which reads the steps from this field.
    steps = stepsToMove;
    StopWalk(pawn);
    // The pawn was found in the list, so the slot is not -1, and StopWalk has just made the list
    // of walks long enough for it.
    const int slot = PawnSlot(pawn);
    if (currentDistance != 0) {
        // The distance is where the pawn stands before the move. From 5 with 3 steps the squares
        // are path[5], path[6] and path[7], which are distances 6, 7 and 8.
        std::vector<PathElement*> squares = GetPathElements(currentDistance);
        if (squares.empty()) squares.push_back(path[size_t(currentDistance - 1)]);  // a move of no squares
        if (pawn->lastPathElement) pawn->RemovePawnFromPathElement();
        walks[size_t(slot)] = StartSequence(Walk(pawn, std::move(squares)));
    } else if (PathElement* first = FirstStepPath()) {
        if (pawn->lastPathElement) pawn->RemovePawnFromPathElement();
        // Leaving the yard takes the pawn to the first square, whatever number of steps came with
        // the move.
        walks[size_t(slot)] = StartSequence(Utility::MoveFromPositionToPositionXY(
            true, timeForOneStep, &pawn->GetNode(), &first->GetNode(), [pawn, first] {
                pawn->AddPawnToPathElement(first, true);
                if (SoundManager* s = Sounds()) s->TokenMoveSoundOnce();
            }));
    }
    // The move ends the turn's input: the die is closed and the clock cleared while the pawn is
    // still walking.
    DisableDice(false);
    StopTimer();
}

// The squares are taken by value so that they live in the coroutine's frame for the whole walk.
// The list must not be empty, since the pawn is entered on its last square at the end; the squares
// passed on the way do not get it.
eng::Sequence LudoPlayer::Walk(PawnControl* pawn, std::vector<PathElement*> squares) {
    co_await Utility::MoveToPath(
        &pawn->GetNode(), squares, timeForOneStep,
        [] {
            if (SoundManager* s = Sounds()) s->TokenMoveSoundOnce();
        },
        nullptr);
    pawn->AddPawnToPathElement(squares.back(), true);
}

int LudoPlayer::PawnSlot(const PawnControl* pawn) const {
    auto it = std::find(pawns.begin(), pawns.end(), pawn);
    return it == pawns.end() ? -1 : int(it - pawns.begin());
}

void LudoPlayer::StopWalk(const PawnControl* pawn) {
    const int slot = PawnSlot(pawn);
    if (slot < 0) return;
    // Grows the list if it is shorter than the pawns, which also makes room for the walk that a
    // caller stores next.
    if (walks.size() < pawns.size()) walks.resize(pawns.size());
    StopSequence(walks[size_t(slot)]);
}

bool LudoPlayer::IsWalking(const PawnControl* pawn) const {
    const int slot = PawnSlot(pawn);
    return slot >= 0 && size_t(slot) < walks.size() && IsSequenceRunning(walks[size_t(slot)]);
}

int LudoPlayer::ShownDistance(const PawnControl* pawn) const {
    // -1 stands for no settled place: no pawn, a pawn of another seat, or one still moving. It
    // must not be mixed up with 0, the answer for a pawn on none of the path's squares.
    if (!pawn || PawnSlot(pawn) < 0 || IsWalking(pawn) || pawn->IsMoving()) return -1;
    // a pawn on a square is the square's child
    const eng::Node* square = pawn->GetNode().Parent();
    // The index is turned into a distance by adding one, so a pawn that is a child of path[7]
    // stands at 8.
    for (size_t i = 0; i < path.size(); ++i)
        if (path[i] && square == &path[i]->GetNode()) return int(i) + 1;
    return 0;
}

void LudoPlayer::KillpawnBytokenId(const KilledPlayer& killed) {
    if (path.empty()) OnPathSetUpComplete();
    PawnControl* pawn = GetPawnFromId(killed.tokenId);
    if (!pawn) {
        Log::Warning("PlayerKill: no pawn " + std::to_string(killed.tokenId) + " on seat \"" + PlayerId +
                     "\"");
        return;
    }
    if (killed.currentDistance < 0 || killed.currentDistance > PathLength()) {
        Log::Warning("PlayerKill: distance " + std::to_string(killed.currentDistance) + " is off a path of " +
                     std::to_string(PathLength()));
        return;
    }
    // the pawn may leave its yard again with the very move it made before
    ClearPreviousTokenData();
    // A walk still running would carry the pawn forward while it is being sent back.
    StopWalk(pawn);
    pawn->GetNode().SetScale(1.0f);
    pawn->RemovePawnFromPathElement();
    // The way back begins with the square the pawn stands on: a distance of 3 gives path[2],
    // path[1], path[0]. A distance of 0 gives an empty way.
    std::vector<PathElement*> back = reversePath(killed.currentDistance);
    std::string squares;
    for (PathElement* square : back) squares += (squares.empty() ? "" : " ") + square->GetNode().Name();
    Log::Debug("KillpawnBytokenId reversed path: " + squares);
    pawn->Kill(&back);
}

// Puts the pawns where a list of tokens says, without walking. Tokens and pawns are matched by
// their place in the list, and the token's id is then given to the pawn, which is what later makes
// GetPawnFromId find it. Surplus tokens are ignored.
void LudoPlayer::SetPawnsData(const std::vector<TokensItem>& items) {
    if (path.empty()) OnPathSetUpComplete();
    if (items.size() < pawns.size())
        Log::Warning("playerInfoList: " + std::to_string(items.size()) + " tokens for " +
                     std::to_string(pawns.size()) + " pawns on seat \"" + PlayerId +
                     "\"; the rest stay as they are");
    GamePlayScreen* s = Screen();
    eng::Node* container = s ? s->pawnsContainer : nullptr;
    for (size_t i = 0; i < pawns.size() && i < items.size(); ++i) {
        PawnControl* pawn = pawns[i];
        if (!pawn) continue;
        const TokensItem& token = items[i];
        pawn->SetIndex(token.id);
        if (pawn->button) {
            // The list can arrive more than once. Without clearing, an old listener would stay and
            // one tap would send several requests, perhaps with an outdated id.
            pawn->button->RemoveAllListeners();
            std::weak_ptr<LudoPlayer*> weak = self;
            const int id = token.id;
            pawn->button->AddListener([weak, id] {
                auto alive = weak.lock();
                if (alive && *alive) (*alive)->OnPawnClick(id);
            });
        }
        // A token off the path keeps its new id and listener, but its pawn stays where it is.
        if (token.distance > PathLength()) {
            Log::Warning("playerInfoList: token " + std::to_string(token.id) + " at distance " +
                         std::to_string(token.distance) + " is off a path of " +
                         std::to_string(PathLength()));
            continue;
        }
        StopWalk(pawn);
        pawn->RemovePawnFromPathElement();
        if (token.distance <= 0) {
            // The yard place is chosen in order: the position remembered by the board part, else
            // the slot made by the builder, else where the pawn is now.
            eng::Vec2 yard = pawn->GetNode().WorldPosition();
            if (parthighlight && i < parthighlight->oldPOsitions.size())
                yard = parthighlight->oldPOsitions[i];
            else if (i < pawnsInitPos.size() && pawnsInitPos[i])
                yard = pawnsInitPos[i]->WorldPosition();
            if (parthighlight && parthighlight->pawnsParent)
                pawn->GetNode().SetParent(parthighlight->pawnsParent, true);
            pawn->ResetPawn(yard);
            pawn->parent = container;
            if (container) pawn->GetNode().SetParent(container, true);
        } else {
            // Distances count from 1, so a token at 8 stands on path[7]. The check above has ruled
            // out an index past the end.
            PathElement* square = path[size_t(token.distance - 1)];
            pawn->ResetPawn(pawn->GetNode().WorldPosition());  // ends a walk back still under way
            pawn->GetNode().SetScale(1.0f);
            pawn->GetNode().SetWorldPosition(square->GetNode().WorldPosition());
            pawn->AddPawnToPathElement(square, false);
            pawn->parent = container;
        }
    }
}

void LudoPlayer::OpenPawns(bool flag) {
    // A pawn without a slot of its own gets a null one.
    for (size_t i = 0; i < pawns.size(); ++i)
        if (pawns[i]) pawns[i]->SetData(i < pawnsInitPos.size() ? pawnsInitPos[i] : nullptr, flag);
}

void LudoPlayer::DisableAllPawns() {
    // an offer pending its half-second delay is called off with it
    for (PawnControl* pawn : pawns)
        if (pawn) pawn->DeactivatePawn();
}

void LudoPlayer::ResetSizeAllPawns() {
    for (PawnControl* pawn : pawns)
        if (pawn) pawn->ResetPawn();
}

// Searches by the id set in SetPawnsData, not by the place in the list. Null means no such pawn,
// and the callers log that and carry on.
PawnControl* LudoPlayer::GetPawnFromId(int id) const {
    for (PawnControl* pawn : pawns)
        if (pawn && pawn->Index() == id) return pawn;
    return nullptr;
}

// Needed after a kill. If token 2 left the yard with a 6, was killed and leaves with a 6 again,
// the triple is (2, 0, 6) both times, and the second move would be dropped as a repeat.
void LudoPlayer::ClearPreviousTokenData() {
    previousDataTokenId = 0;
    previousDataCurrentDistance = 0;
    previousDataStepsToMove = 0;
}

bool LudoPlayer::IsPreviousAndCurrentTokenTurnDataMatched(int tokenId, int currentDistance,
                                                          int StepsToMove) const {
    // All three must agree. Token 2 going from 5 by 3 matches its own repeat, but its next move
    // starts at 8 and passes.
    return tokenId == previousDataTokenId && currentDistance == previousDataCurrentDistance &&
           StepsToMove == previousDataStepsToMove;
}

// ---- turn display ----

void LudoPlayer::ResetPlayerForTurn(bool Timer, bool diceStatus) {
    DisableDice(diceStatus);
    // Shows or hides the ring as it is; how far it is filled is set by SetTimerValue.
    if (eng::Node* ring = RingNode()) ring->SetActive(Timer);
}

// Takes the time left, not the time used. With 20 of 30 seconds left a third of the ring is
// covered, and Update goes on from there.
void LudoPlayer::SetTimerValue(float currentTIme, float totalTime) {
    maxTimer = totalTime;
    if (totalTime <= 0) {
        // no length to measure against: an empty ring, nothing to warn about
        timer = 0;
        if (turnTimer) turnTimer->SetFillAmount(0);
        return;
    }
    timer = std::clamp(currentTIme, 0.0f, totalTime);
    GamePlayScreen* s = Screen();
    const std::string own = GamePlayScreen::OwnPlayerId();
    // Warns with a sound when a sixth of the time or less is left, for 30 seconds at 5. This holds
    // for the signed-in player and in a match with a prize.
    if (currentTIme <= totalTime / 6 && !own.empty() && playerInfo.id == own && s && s->HasPrize())
        if (SoundManager* sound = Sounds()) sound->AttentionSoundOnce();
    if (turnTimer) {
        turnTimer->SetFillAmount(1.0f - timer / maxTimer);
        turnTimer->SetColor(timer < maxTimer / 3 ? redHighlightColor : whiteHighlightColor);
    }
}

// The argument is the state wanted: true opens the die and false closes it. The arrow and the glow
// follow it on any seat, so all devices show whose turn it is, while the button opens on the
// player's own seat alone.
void LudoPlayer::DisableDice(bool b) {
    if (die && die->button) die->button->interactable = b && IsOwnSeat();
    if (arrow) arrow->SetActive(b);
    HighlightPlayer(b);
    if (b && die) die->SetDiceValueToDefault();
}

// Clearing the timer first keeps Update from painting the ring again. The die's button is not
// touched here, so whoever ends a turn also calls DisableDice.
void LudoPlayer::StopTimer() {
    timer = 0;
    if (turnTimer) turnTimer->SetFillAmount(0);
    if (eng::Node* ring = RingNode()) ring->SetActive(false);
    if (arrow) arrow->SetActive(false);
    HighlightPlayer(false);
    if (parthighlight) parthighlight->HighlightBoard(false);
}

void LudoPlayer::HighlightPlayer(bool open) {
    if (!ProfileHighlightAnim) return;
    if (open) {
        ProfileHighlightAnim->GetNode().SetActive(true);
        ProfileHighlightAnim->Play();
    } else {
        ProfileHighlightAnim->Stop();
        ProfileHighlightAnim->GetNode().SetActive(false);
    }
}

// ---- path ----

void LudoPlayer::OnPathSetUpComplete() {
    GamePlayScreen* s = Screen();
    // Without a screen or a path manager the old path is kept, so it can still be empty
    // afterwards.
    if (s && s->pathManager) path = s->pathManager->GetPathForPawns(gamePathType);
}

std::vector<PathElement*> LudoPlayer::GetPathElements(int currentPos) const {
    std::vector<PathElement*> out;
    if (currentPos < 0) return out;
    // Lists the squares after currentPos and stops at the end of the path. On a path of 57,
    // position 55 with 4 steps gives two squares, path[55] and path[56].
    for (int i = currentPos; i < currentPos + steps && i < PathLength(); ++i) out.push_back(path[size_t(i)]);
    return out;
}

std::vector<PathElement*> LudoPlayer::reversePath(int currentPos) const {
    std::vector<PathElement*> out;
    // The upper bound is cut to the path's length, so a distance that is too large starts at the
    // last square.
    for (int i = std::min(currentPos, PathLength()) - 1; i >= 0; --i) out.push_back(path[size_t(i)]);
    return out;
}

// ---- social ----

void LudoPlayer::showChatBubble(const std::string& playerId, const std::string& message) {
    // A message can be offered to any seat; the one whose player sent it shows it.
    if (message.empty() || playerId.empty() || playerId != PlayerId) return;
    if (txtChat) txtChat->SetText(eng::CutText(message, limits::kQuickMessage));
    // The text is already set, but a hidden seat starts neither sound nor closing timer.
    if (!IsActiveAndEnabled()) return;
    StopSequence(chatBubbleClosing);
    // Switched off and on again, so a message that arrives while the bubble is open appears as a
    // new one, with its full display time.
    if (chatBubble) chatBubble->SetActive(false);
    if (SoundManager* s = Sounds()) s->BubbleClickSound();
    if (chatBubble) chatBubble->SetActive(true);
    chatBubbleClosing = Invoke([this] { CloseChatBubble(); }, CHAT_BUBBLE_DISPLAY_TIMER);
}

void LudoPlayer::CloseChatBubble() {
    StopSequence(chatBubbleClosing);
    if (chatBubble) chatBubble->SetActive(false);
}

void LudoPlayer::openProfileButtonTap() {
    GamePlayScreen* s = Screen();
    if (PlayerId.empty()) return;
    eng::SpriteRef picture = playerProfilePicture ? playerProfilePicture->GetSprite() : nullptr;
    // The stored profile counts for the player it was fetched for. If the seat has changed hands,
    // it is asked for anew.
    if (!playerProfileInfo.empty() && playerProfileInfoId == PlayerId) {
        if (s && s->openPlayerDetails) s->openPlayerDetails(PlayerId, playerProfileInfo, picture);
        return;
    }
    if (profileOut) return;  // asked already; the answer opens the popup
    SocketGameManager* requests = GetSocketManager();
    UIManager* ui = GetUIManager();
    if (!requests || !ui) {
        Log::Error("Custom Error: \"PlayerProfileInfo\" not sent: no request emitter");
        return;
    }
    profileOut = true;
    ui->OpenLoader(true, "");
    std::weak_ptr<LudoPlayer*> weak = self;
    AnswerWait wait;
    // Undoes the two things set just above, the flag and the loader. Otherwise the seat would
    // refuse further taps under an open loader.
    wait.stop = [weak] {
        auto alive = weak.lock();
        if (!alive || !*alive) return;
        (*alive)->profileOut = false;
        if (UIManager* u = GetUIManager()) u->OpenLoader(false, "");
    };
    // Copied now, because the seat may belong to someone else when the answer comes; the response
    // compares the two ids.
    const std::string asked = PlayerId;
    requests->playerProfileInfo(asked, BoardId(),
                                ui->AwaitAnswer(
                                    [weak, asked](const net::AckReply& reply) {
                                        auto alive = weak.lock();
                                        if (alive && *alive)
                                            (*alive)->ResponseOfPlayerProfileInfo(asked, reply);
                                    },
                                    std::move(wait)));
}

void LudoPlayer::ResponseOfPlayerProfileInfo(const std::string& playerId, const net::AckReply& reply) {
    // The flag and the loader are reset before any of the early returns, so a failed answer leaves
    // the button usable.
    profileOut = false;
    if (UIManager* ui = GetUIManager()) ui->OpenLoader(false, "");
    if (!reply.Answered()) return;
    Log::Debug("PlayerProfileInfo Response: " + platform::MaskSecrets(reply.args));
    auto response = EventResponse<nlohmann::json>::FromPacket(reply.args);
    if (!response || !response->IsSuccess() || !response->result.is_object()) {
        // A refusal by the server is shown to the player in its own words; an answer that cannot
        // be used is just logged.
        if (response && !response->IsSuccess()) {
            if (MessagePanel* panel = GetMessagePanel()) panel->DisplayMessage(response->message);
        } else {
            Log::Warning("PlayerProfileInfo: no profile in the answer; nothing opened");
        }
        return;
    }
    // the seat went to someone else or the match closed meanwhile: nothing to show for it
    if (playerId != PlayerId || !IsActiveAndEnabled()) return;
    playerProfileInfo = response->result.dump();
    playerProfileInfoId = playerId;
    GamePlayScreen* s = Screen();
    if (s && s->openPlayerDetails)
        s->openPlayerDetails(playerId, playerProfileInfo,
                             playerProfilePicture ? playerProfilePicture->GetSprite() : nullptr);
}

// ---- notices ----

void LudoPlayer::checkIbuttonTap() {
    if (GamePlayScreen* s = Screen())
        for (LudoPlayer* seat : s->GamePlayers)
            if (seat && seat->skipStepPopup && seat->skipStepPopup->GetNode().ActiveInHierarchy())
                seat->skipStepPopup->closeButtonTap();
    if (skipStepPopup) skipStepPopup->SetData(PlayerId, Ludo::boardId);
}

void LudoPlayer::WinnerObjDisplay(const eng::SpriteRef& WinnerObj, const std::string& playerId) {
    GamePlayScreen* s = Screen();
    LudoPlayer* seat = s ? s->GetPlayerFromID(playerId) : nullptr;
    // If no seat has this player id, the badge goes to the seat that was called.
    if (!seat) seat = this;
    if (!seat->WinnerRankPosition) return;
    // The position comes from the board part and is 0 without one. It can differ from the one used
    // by the builder, so the badge is placed again before it is shown.
    const int position = seat->parthighlight ? seat->parthighlight->Position() : 0;
    seat->WinnerRankPosition->GetNode().anchoredPosition = RankBadgePlace(position);
    seat->WinnerRankPosition->SetSprite(WinnerObj);
    seat->WinnerRankPosition->GetNode().SetActive(true);
}

void LudoPlayer::PlayerLeftObjDisplay(const eng::SpriteRef& /*WinSet*/, const std::string& /*playerId*/) {
    // Both arguments are ignored: the notice is for the seat it is called on.
    if (GamePlayScreen* s = Screen(); s && parthighlight) s->TurnDeparturePicture(*parthighlight);
    if (PlayerLeftImg) PlayerLeftImg->SetActive(true);
}

void LudoPlayer::AddPawnInHome() {
    if (SoundManager* s = Sounds()) s->InHomeSoundOnce();
    if (starAnimation) {
        starAnimation->GetNode().SetActive(true);
        starAnimation->Play();
    }
    StopStartAnimationAfterComplete();
}

void LudoPlayer::StopStartAnimationAfterComplete() {
    // A second pawn getting home during the delay starts the count again; otherwise the first
    // hiding would cut the new burst short.
    StopSequence(starHide);
    starHide = Invoke(
        [this] {
            if (starAnimation) starAnimation->GetNode().SetActive(false);
        },
        kStarHideDelay);
}

void LudoPlayer::VibratePlayer() {
    if (SoundManager* s = Sounds()) s->Vibrate();
}

}  // namespace qirova
