#include "app/AppScene.h"
#include "app/ScreenGallery.h"
#include "board/GameController.h"
#include "board/GamePlayController.h"
#include "board/GameResultScreen.h"
#include "board/LocalGamePlayPanel.h"
#include "board/PlayerData.h"
#include "engine/Animation.h"
#include "engine/Node.h"
#include "shell/MyExtension.h"
#include "shell/UIManager.h"

namespace qirova {

std::vector<GalleryEntry> BoardGallery() {
    return {
        {"localGamePlay", "two players", [](AppScene& a) { MyExtension::Open(a.Registry().localGamePlay); }},
        {"LocalGameScreen", "four players", [](AppScene& a) { a.StartLocalMatch(4); }},
        {"LocalGameScreen", "two players", [](AppScene& a) { a.StartLocalMatch(2); }},
        {"LocalGameScreen", "result",
         [](AppScene& a) {
             a.StartLocalMatch(4);
             GameController* match = a.Registry().LocalGameScreen;
             GamePlayController* engine = match ? match->gamePlayController : nullptr;
             if (!engine || !match->resultScreen) return;
             // the match is over: no more turns. Meera finished first, then Asha; the others
             // follow in turn order
             engine->GetNode().SetActive(false);
             if (match->gameStartAnim) match->gameStartAnim->GetNode().SetActive(false);
             engine->completePlayer.clear();
             for (int seat : {2, 0})
                 if (seat < int(engine->gamePlayers.size()))
                     engine->completePlayer.push_back(engine->gamePlayers[seat]);
             match->resultScreen->OpenWinningScreen();
             // the rows are filled; a turn engine started later by the match's opening must not
             // find every seat finished
             engine->completePlayer.clear();
         }},
    };
}

}  // namespace qirova
