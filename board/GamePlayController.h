#pragma once
// The turn engine of the pass-and-play match: starts the match after the start animation,
// hands the turn from seat to seat, reacts to rolls and to the end of pawn moves, applies the
// extra-turn and three-sixes rules, records the finishing order and ends the match.
#include <vector>

#include "engine/Event.h"
#include "shell/MonoTemplate.h"

namespace qirova {

class PathElement;
class PawnControl;
class PlayerData;

class GamePlayController : public MonoTemplate {
public:
    static inline GamePlayController* instance = nullptr;

    static constexpr double kStartAnimationTime = 3.5;

    GamePlayController();
    ~GamePlayController() override;

    float turnCompleteTime = 30;
    std::vector<PlayerData*> gamePlayers;
    std::vector<PlayerData*> completePlayer;
    int currentPlayherIndex = 0;
    int currentDiceResult = 0;
    int counterOf6 = 0;
    bool gameComplete = false;

    PlayerData* CurrentPlayer();

    void SetupGame();
    void StartGame();
    void StartTimerForCurrentPlayer();
    void TranspherTurnToNextPlayer();
    void OnDiceResult(int result);
    void OnPawnCompletsThePath(PathElement* pe, PawnControl* pawn, bool isComplete);
    void OnPlayerCompleteGame(PlayerData* data);
    void OnTimerRunsOut();
    void DisablDiceOfAllPlayers();

    bool HasFinished(const PlayerData* seat) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DisableEverything();

    eng::Subscription onResult, onPathCompletes, onGameComplete, onTimer;
    eng::SequenceHandle startRoutine;
};

}  // namespace qirova
