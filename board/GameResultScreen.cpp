/*
 * Shows how a match ended. OpenWinningScreen chooses by game type between the online result and
 * the local table. For the table it first fills the rows, either from the turn engine's finishing
 * order or with the fixed pair used against the computer, and then shows it. Rows and tokens are
 * matched by index, and in a local match row 0 is first place.
 */
#include "board/GameResultScreen.h"

#include <algorithm>

#include "board/BoardAccess.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/PartOfBoard.h"
#include "board/PlayerData.h"
#include "engine/Image.h"
#include "engine/Node.h"
#include "engine/Text.h"
#include "shell/GameStaticData.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

namespace {
void Show(eng::Node* n, bool on) {
    if (n) n->SetActive(on);
}
}  // namespace

void GameResultScreen::OpenWinningScreen() {
    // A losing screen shown earlier leaves container hidden and loseScreen visible, so both are
    // set back here.
    Show(container, true);
    Show(loseScreen, false);
    switch (GameStaticData::gamesType) {
        case GamesType::Tournament:
        case GamesType::QuickPlay:
            OpenOnlineGameResult();
            break;
        case GamesType::LocalMultiplayer:
        case GamesType::Private:
            SetPlayerCount();
            OpenLocalGameResult();
            break;
        case GamesType::WithComputer:
            SetComputerPlayers();
            OpenLocalGameResult();
            break;
        default:
            break;
    }
}

void GameResultScreen::OpenOnlineGameResult() {
    Show(onlineGameResult, true);
    Show(offlineGameResult, false);
    GetNode().SetActive(true);
}

void GameResultScreen::OpenLocalGameResult() {
    Show(offlineGameResult, true);
    Show(onlineGameResult, false);
    GetNode().SetActive(true);
}

void GameResultScreen::SetRowName(size_t row, const std::string& name) {
    if (row >= players.size() || !players[row]) return;
    eng::Node* label = players[row]->Child(1);
    if (eng::Text* t = label ? label->GetComponent<eng::Text>() : nullptr) t->SetText(name);
}

void GameResultScreen::SetRowColour(size_t row, int colour) {
    if (row >= colourChips.size() || !colourChips[row]) return;
    // A negative colour is ruled out before the cast to size_t. With -1 the token is hidden, so
    // the row does not keep the colour of an earlier match.
    const bool known = colour >= 0 && colour < int(colourTokens.size()) && colourTokens[size_t(colour)];
    if (known) colourChips[row]->SetSprite(colourTokens[size_t(colour)]);
    colourChips[row]->GetNode().SetActive(known);
}

void GameResultScreen::SetPlayerCount() {
    GameController* screen = LocalMatchScreen();
    // The engine of the match screen is preferred; the shared instance serves when that screen or
    // its engine is not there.
    GamePlayController* engine =
        screen && screen->gamePlayController ? screen->gamePlayController : GamePlayController::instance;
    // This points at the engine's own list, so the seats added below stay in completePlayer and
    // HasFinished is then true for them. With seats 0, 1, 2 and a finishing order of 2, 0, the
    // list becomes 2, 0, 1.
    std::vector<PlayerData*>* order = engine ? &engine->completePlayer : nullptr;
    if (engine && order) {
        // the seats that did not finish come last, in turn order
        for (PlayerData* seat : engine->gamePlayers)
            if (seat && std::find(order->begin(), order->end(), seat) == order->end()) order->push_back(seat);
    }
    for (size_t k = 0; k < players.size(); ++k) {
        Show(players[k], false);
        // Rows past playerCount stay hidden; a row within it that has no seat is shown with an
        // empty name and no token.
        if (int(k) < GameStaticData::playerCount) {
            Show(players[k], true);
            PlayerData* seat = order && k < order->size() ? (*order)[k] : nullptr;
            SetRowName(k, seat ? seat->GetPlayerName() : std::string());
            SetRowColour(k, seat && seat->parthighlight ? seat->parthighlight->ColorIndex() : -1);
        }
    }
}

void GameResultScreen::SetComputerPlayers() {
    // A match against the computer has two sides, so rows from 2 up are hidden whatever an earlier
    // match left.
    for (size_t k = 0; k < players.size(); ++k) Show(players[k], k < 2);
    SetRowName(0, "You");
    SetRowName(1, "Computer");
    // which colour each side played is not known here
    SetRowColour(0, -1);
    SetRowColour(1, -1);
}

void GameResultScreen::OpenLosingScreen() {
    Show(container, false);
    Show(loseScreen, true);
    GetNode().SetActive(true);
}

void GameResultScreen::CloseWinningScreen() {
    GetNode().SetActive(false);
}

void GameResultScreen::BackToMenuScreen() {
    GameStaticData::commingBackFromGame = true;
    CloseWinningScreen();
    MyExtension::Close(LocalMatchScreen());
    // The online screen is hidden whichever kind of match ended, since this screen serves both.
    // Without a UIManager no menu is brought up.
    if (UIManager* registry = GetUIManager()) {
        registry->HideOnlineMatchScreen();
        registry->ShowHomeScreen();
    }
}

}  // namespace qirova
