/*
 * Runs a local match as a chain of events. SetupGame takes the seated players and, after the start
 * animation, begins the first turn. A roll arrives in OnDiceResult, which highlights the pawns;
 * the end of a pawn's move arrives in OnPawnCompletsThePath, which either repeats the turn or
 * passes it on. Players who finish are appended to completePlayer, whose order is the ranking and
 * whose members are skipped. The subscriptions last only while the object is enabled.
 */
#include "board/GamePlayController.h"

#include <algorithm>

#include "board/BoardAccess.h"
#include "board/DiceController.h"
#include "board/GameController.h"
#include "board/GameResultScreen.h"
#include "board/PartOfBoard.h"
#include "board/PathElement.h"
#include "board/PawnControl.h"
#include "board/PlayerData.h"
#include "board/TurnTimer.h"
#include "engine/Animation.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "shell/SoundManager.h"

namespace qirova {

GamePlayController::GamePlayController() {
    if (!instance) instance = this;
}

GamePlayController::~GamePlayController() {
    if (instance == this) instance = nullptr;
}

void GamePlayController::OnEnable() {
    // Cleared here because SetupGame renews only the seat list, the index and gameComplete.
    completePlayer.clear();
    // a match that ended on a six must not count towards the next match's first turn
    counterOf6 = 0;
    currentDiceResult = 0;
    onResult = DiceController::OnResult.Subscribe([this](int r) { OnDiceResult(r); });
    onPathCompletes = PawnControl::OnPawnPathCompletes.Subscribe(
        [this](PathElement* pe, PawnControl* pawn, bool done) { OnPawnCompletsThePath(pe, pawn, done); });
    onGameComplete =
        PlayerData::onPlayerGameComplete.Subscribe([this](PlayerData* d) { OnPlayerCompleteGame(d); });
    onTimer = TurnTimer::onTimerRunsOut.Subscribe([this] { OnTimerRunsOut(); });
}

void GamePlayController::OnDisable() {
    // The events are static and their callbacks hold this object, so a subscription that was kept
    // would go on driving turns here while the engine is switched off.
    onResult.Reset();
    onPathCompletes.Reset();
    onGameComplete.Reset();
    onTimer.Reset();
    if (SoundManager* s = Sounds()) s->InGameStartedStop();
}

PlayerData* GamePlayController::CurrentPlayer() {
    // An index past the end falls back to seat 0. An empty list gives null, which the callers test
    // for.
    if (currentPlayherIndex >= int(gamePlayers.size())) currentPlayherIndex = 0;
    return gamePlayers.empty() ? nullptr : gamePlayers[currentPlayherIndex];
}

bool GamePlayController::HasFinished(const PlayerData* seat) const {
    return std::find(completePlayer.begin(), completePlayer.end(), seat) != completePlayer.end();
}

void GamePlayController::SetupGame() {
    GameController* screen = LocalMatchScreen();
    currentPlayherIndex = 0;
    gamePlayers = screen ? screen->GetGamePlayers() : std::vector<PlayerData*>{};
    gameComplete = false;
    for (PlayerData* seat : gamePlayers)
        if (seat) seat->HighlightPlayer(false);
    eng::Animation* anim = screen ? screen->gameStartAnim : nullptr;
    if (anim) {
        anim->GetNode().SetActive(true);
        anim->Play();
    }
    // A second SetupGame cancels the start still pending from the first, otherwise StartGame would
    // run twice and start the turn timer again.
    StopSequence(startRoutine);
    startRoutine = Invoke(
        [this, anim] {
            if (anim) {
                anim->Stop();
                anim->GetNode().SetActive(false);
            }
            StartGame();
        },
        kStartAnimationTime);
}

void GamePlayController::StartGame() {
    StartTimerForCurrentPlayer();
}

void GamePlayController::StartTimerForCurrentPlayer() {
    PlayerData* current = CurrentPlayer();
    if (!current) return;
    // A pawn that gets home keeps the turn with its player, but if that player is by then in
    // completePlayer, the turn moves on here.
    if (HasFinished(current)) {
        TranspherTurnToNextPlayer();
        return;
    }
    // This has to come before StartTimer, as it covers the current player's dice too.
    DisablDiceOfAllPlayers();
    if (SoundManager* s = Sounds()) s->OpponentTurnSoundOnce();
    current->StartTimer(turnCompleteTime, false);
}

void GamePlayController::TranspherTurnToNextPlayer() {
    // Sixes are counted per turn holder, so the next seat starts from zero. A repeated turn does
    // not pass through here and keeps its count.
    counterOf6 = 0;
    if (PlayerData* current = CurrentPlayer()) current->DisableAllPawns();
    const int n = int(gamePlayers.size());
    if (n == 0) return;
    // every seat finished cannot happen while the match runs; the bound only guards the loop
    for (int tries = 0; tries < n; ++tries) {
        // The index wraps round: with four seats, 3 is followed by 0, and if seat 0 has finished
        // the loop goes on to 1.
        currentPlayherIndex = (currentPlayherIndex + 1) % n;
        if (!HasFinished(gamePlayers[currentPlayherIndex])) break;
    }
    PlayerData* next = CurrentPlayer();
    GameController* screen = LocalMatchScreen();
    if (next && next->die && screen) next->die->SetSprite(screen->defaultDice);
    StartTimerForCurrentPlayer();
}

void GamePlayController::OnDiceResult(int result) {
    PlayerData* current = CurrentPlayer();
    if (!current) return;
    // Rolls of 6, 6, 6 count 1, 2, 3 and lose the turn before pawns are highlighted for the third
    // roll; 6, 6, 4 counts 1, 2, 0 and play goes on.
    counterOf6 = result == 6 ? counterOf6 + 1 : 0;
    currentDiceResult = result;
    if (counterOf6 == 3) {
        current->DisableAllPawns();
        current->StopTimer();
        TranspherTurnToNextPlayer();
        return;
    }
    if (current->parthighlight) current->parthighlight->HighlightBoard(true);
    current->HighlightPawns(result, true);
}

void GamePlayController::DisableEverything() {
    for (PlayerData* seat : gamePlayers) {
        if (!seat) continue;
        seat->DisableAllPawns();
        seat->DisableDice(false, false);
    }
}

void GamePlayController::OnPawnCompletsThePath(PathElement* pe, PawnControl* pawn, bool isComplete) {
    // A move that is reported after the match has ended must not start another turn.
    if (gameComplete) {
        DisableEverything();
        return;
    }
    bool captured = false;
    // Tiles of type immortalLand are not checked for captures; a starred one just plays its sound.
    if (pe && pe->type != ElementType::immortalLand) {
        captured = pe->CheckForKill(pawn);
    } else if (pe && pe->stared) {
        if (SoundManager* s = Sounds()) s->InstarsafeAreaOnce();
    }
    // A 3 that captures or brings a pawn home earns another turn just as a 6 does; a plain 3
    // passes the turn on.
    if (isComplete || captured || currentDiceResult == 6)
        StartTimerForCurrentPlayer();
    else
        TranspherTurnToNextPlayer();
}

void GamePlayController::OnPlayerCompleteGame(PlayerData* data) {
    // A player reported twice would take two ranks, so the repeat is dropped.
    if (!data || HasFinished(data)) return;
    completePlayer.push_back(data);
    // This is the rank just taken: the second player to finish has n = 2 and gets badge entry 1.
    const int n = int(completePlayer.size());
    GameController* screen = LocalMatchScreen();
    if (data->parthighlight && data->parthighlight->WinnerPosition) {
        eng::Image* badge = data->parthighlight->WinnerPosition;
        if (screen && n - 1 < int(screen->winnerPosition.size()))
            badge->SetSprite(screen->winnerPosition[n - 1]);
        badge->GetNode().SetActive(true);
    }
    // The match ends when one player is left: with four seats at the third finisher, with two at
    // the first.
    if (n >= int(gamePlayers.size()) - 1) {
        gameComplete = true;
        if (SoundManager* s = Sounds()) s->WinningSoundOnce();
        // For a local match this call also appends the unfinished seats to completePlayer, so from
        // here on the list no longer tells who really finished.
        if (screen && screen->resultScreen) screen->resultScreen->OpenWinningScreen();
        DisableEverything();
    }
}

void GamePlayController::OnTimerRunsOut() {
    TranspherTurnToNextPlayer();
}

void GamePlayController::DisablDiceOfAllPlayers() {
    for (PlayerData* seat : gamePlayers)
        if (seat) seat->DisableDice(false, false);
}

}  // namespace qirova
