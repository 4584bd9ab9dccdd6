/*
 * Opens and closes the local board match. Being enabled hides what an earlier match left on show,
 * then, for a local multiplayer game, pairs the names in GameStaticData with seats and coloured
 * quarters and collects the players in inGamePlayers. The turn engine is switched on last and
 * copies that list, so seating has to be complete by then. Being disabled shuts the debug panel,
 * the sound and the engine.
 */
#include "board/GameController.h"

#include "board/BoardAccess.h"
#include "board/GamePlayController.h"
#include "board/GameResultScreen.h"
#include "board/PartOfBoard.h"
#include "board/PlayerData.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "shell/GameStaticData.h"
#include "shell/SoundManager.h"

namespace qirova {

// The first object created holds the shared pointer; later ones leave it alone, and the destructor
// clears it only for the holder.
GameController::GameController() {
    if (!instance) instance = this;
}

GameController::~GameController() {
    if (instance == this) instance = nullptr;
}

eng::SpriteRef GameController::GetDiceValue(int steps) const {
    if (steps < 1 || steps > int(diceValueSprite.size())) return nullptr;
    return diceValueSprite[steps - 1];
}

void GameController::OnTurnOnDebugMode() {
    // There is no time limit on the taps; only reaching the limit or enabling the screen again
    // restarts the count.
    if (++debugCounter >= kDebugTaps) {
        debugCounter = 0;
        OnDebugModeStart.Invoke(true);
    }
}

void GameController::CloseWinningScreen() {
    if (resultScreen) resultScreen->CloseWinningScreen();
}

void GameController::OnEnable() {
    CloseWinningScreen();
    for (eng::Node* marker : winnerPlace)
        if (marker) marker->SetActive(false);
    for (PartOfBoard* part : boardParts)
        if (part) part->OpenPawns(false, 0, nullptr);
    if (GameStaticData::gamesType == GamesType::LocalMultiplayer) SeatPlayers();
    debugCounter = 0;
}

void GameController::OnDisable() {
    CloseWinningScreen();
    OnDebugModeStart.Invoke(false);
    if (SoundManager* s = Sounds()) s->InGameStartedStop();
    // switched off with the screen, so that the next match switches it on afresh
    if (gamePlayController) gamePlayController->GetNode().SetActive(false);
}

PartOfBoard* GameController::QuarterOfColour(int colorIndex) const {
    for (PartOfBoard* part : boardParts)
        if (part && part->ColorIndex() == colorIndex) return part;
    return nullptr;
}

void GameController::SeatPlayers() {
    for (PlayerData* seat : idealPlayers)
        if (seat) seat->GetNode().SetActive(false);
    inGamePlayers.clear();
    const auto& names = GameStaticData::playersName;

    // Seats one player: k picks the entry in idealPlayers, colorIndex the quarter, and position
    // the side it is turned to. If the player or the quarter is missing, the seat is left out of
    // inGamePlayers and so gets no turns.
    auto seat = [this](int k, const std::string& name, int colorIndex, int position, bool pawnsFirst) {
        PlayerData* player = k < int(idealPlayers.size()) ? idealPlayers[k] : nullptr;
        PartOfBoard* part = QuarterOfColour(colorIndex);
        if (!player || !part) return;
        player->GetNode().SetActive(true);
        player->SetPlayerName(name);
        // The quarter is turned first because SetNewParent records the pawns' world positions,
        // which ResetBoard later returns them to.
        part->SetPartAtPosition(position);
        if (pawnsFirst) part->OpenPawns(true, 0, player);
        part->SetNewParent(pawnsNewParent);
        player->SetPawns(part->GetPawns());
        player->parthighlight = part;
        if (player->playerProfilePicture && colorIndex < int(colourAvatars.size()))
            player->playerProfilePicture->SetSprite(colourAvatars[colorIndex]);
        if (!pawnsFirst) part->OpenPawns(true, 0, player);
        inGamePlayers.push_back(player);
    };

    if (GameStaticData::playerCount == 2) {
        // two players sit opposite each other: yellow at position 0, blue at position 2
        seat(0, names.size() > 0 ? names[0] : std::string(), 0, 0, false);
        seat(2, names.size() > 1 ? names[1] : std::string(), 1, 2, false);
        if (PartOfBoard* blue = QuarterOfColour(1); blue && blue->WinnerPosition)
            blue->WinnerPosition->GetNode().anchoredPosition = {-95.8f, 117};
        // The two unused quarters take the sides left over, so that no two quarters share a side.
        if (PartOfBoard* red = QuarterOfColour(2)) red->SetPartAtPosition(1);
        if (PartOfBoard* green = QuarterOfColour(3)) green->SetPartAtPosition(3);
    } else {
        // Here the number of names, not playerCount, decides how many are seated; player k gets
        // colour k at position k.
        for (int k = 0; k < int(names.size()) && k < int(idealPlayers.size()); ++k)
            seat(k, names[k], k, k, true);
    }

    if (gamePlayController) {
        // Activation has to precede SetupGame: the finishing list and the count of sixes are
        // cleared in the engine's OnEnable, not in SetupGame.
        gamePlayController->GetNode().SetActive(true);
        gamePlayController->SetupGame();
    }
}

}  // namespace qirova
